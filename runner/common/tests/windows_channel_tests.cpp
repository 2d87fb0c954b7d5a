/*
 * Drives the runner's Windows method-channel handler through a local messenger pair, with fake
 * native services and a fake edge host recording every effect. Each test sets fields on the fakes,
 * invokes a method from the application side and checks the single reply together with what the
 * fakes recorded. Covered are argument validation, failure of the native call, text conversion of
 * paths and names, and the edge monitor's start, stop and trigger messages.
 */
#include "runner/common/windows_channel.h"

#include "platform/channel/local_messenger.h"
#include "runner/common/runner_messages.h"
#include "runner/common/testing/fake_edge_host.h"
#include "runner/common/testing/fake_native_services.h"
#include "runner/common/windows_settings.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellicor::runner {
namespace {

using channel::EncodableList;
using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodResponse;

// The runner's handler on one side of a local channel, the application on the other.
class WindowsChannelTest : public ::testing::Test {
 protected:
  // Runs after every member is built, so the handler is installed on the runner side with the
  // fakes and monitor already in place.
  WindowsChannelTest() { installWindowsChannelHandler(runner, services, monitor); }

  // Calls the method and checks that it was answered exactly once.
  MethodResponse call(const std::string& method, EncodableValue arguments = {}) {
    std::vector<MethodResponse> responses;
    app.invokeMethod(method, std::move(arguments),
                     [&](MethodResponse r) { responses.push_back(std::move(r)); });
    EXPECT_EQ(responses.size(), 1u) << method;
    // With no reply the failed expectation above is reported, and a not-implemented response lets
    // the test go on.
    return responses.empty() ? MethodResponse::notImplemented() : responses.front();
  }

  EncodableValue success(const std::string& method, EncodableValue arguments = {}) {
    const MethodResponse response = call(method, std::move(arguments));
    EXPECT_TRUE(response.isSuccess()) << method;
    return response.value;
  }

  testing::FakeNativeServices services;
  testing::FakeEdgeHost host;
  // Declared after host, so host is constructed first; monitor is built from it.
  EdgeMonitor monitor{host};
  channel::LocalMessengerPair pair;
  // Both channels share one name on the two ends of the pair, which must be declared before them.
  channel::MethodChannel runner{pair.first(), kWindowsChannelName};
  channel::MethodChannel app{pair.second(), kWindowsChannelName};
};

TEST_F(WindowsChannelTest, UnknownMethodIsNotImplemented) {
  EXPECT_TRUE(call("copyimage").isNotImplemented());  // names match exactly
  // edgeTrigger travels from the runner to the application; the runner's side does not handle it.
  EXPECT_TRUE(call("edgeTrigger").isNotImplemented());
  EXPECT_TRUE(call("").isNotImplemented());
}

TEST_F(WindowsChannelTest, WindowMethodsAnswerFalseOrZeroWithoutWindow) {
  // With no window every window method still succeeds as a call but answers false or 0, and the
  // checks below confirm no fake was touched.
  services.window = false;
  EXPECT_EQ(success("centerWindow"), EncodableValue(false));
  EXPECT_EQ(success("getDwmBounds"), EncodableValue(0));
  EXPECT_EQ(success("moveWindowNA", EncodableMap{{"x", 1.0}, {"y", 1.0}, {"scaleFactor", 1.0}}),
            EncodableValue(false));
  EXPECT_EQ(success("setDmwBorderColor", EncodableMap{{"color", 5}}), EncodableValue(false));
  EXPECT_EQ(success("showActivate"), EncodableValue(false));
  EXPECT_EQ(success("setFrameChanged"), EncodableValue(false));
  EXPECT_TRUE(services.moves.empty());
  EXPECT_TRUE(services.borderColors.empty());
  EXPECT_EQ(services.activations, 0);
  EXPECT_EQ(services.frameChanges, 0);
}

TEST_F(WindowsChannelTest, GetDwmBoundsPacksTheInvisibleBorders) {
  struct Case {
    const char* name;
    std::optional<Rect> window;
    std::optional<Rect> frame;
    EncodableValue reply;
  };
  // Without a frame the window rect stands for both, so every difference is 0; without a window
  // rect the window counts as empty, so the frame's own values 1, 2, 3 and 4 become the bytes;
  // |-300 - 0| = 300 leaves 44 in the low byte.
  const Case cases[] = {
      {"borders 7, 0, 7, 7", Rect{100, 50, 614, 707}, Rect{107, 50, 607, 700},
       EncodableValue(0x07070007)},
      {"DWM fails: the window itself", Rect{100, 50, 614, 707}, std::nullopt, EncodableValue(0)},
      {"window rect fails: empty", std::nullopt, Rect{1, 2, 3, 4}, EncodableValue(0x04030201)},
      // Byte 3 of 0x80 or more no longer fits a 32-bit integer: sent as 64-bit, non-negative.
      {"bottom 200", Rect{0, 0, 100, 300}, Rect{0, 0, 100, 100},
       EncodableValue(std::int64_t{0xC8000000})},
      {"each byte modulo 256", Rect{0, 0, 1000, 1000}, Rect{-300, 0, 1000, 1000},
       EncodableValue(300 % 256)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services.rect = c.window;
    services.frame = c.frame;
    EXPECT_EQ(success("getDwmBounds"), c.reply);
  }
}

TEST_F(WindowsChannelTest, CenterWindowInTheWorkArea) {
  services.rect = Rect{10, 10, 511, 611};  // 501 x 601
  EXPECT_EQ(success("centerWindow"), EncodableValue(true));
  services.work = std::nullopt;  // falls back to the whole primary screen
  services.screen = Size{1280, 720};
  EXPECT_EQ(success("centerWindow"), EncodableValue(true));
  // The second element of each recorded move is true for centering and false for moveWindowNA.
  ASSERT_EQ(services.moves.size(), 2u);
  EXPECT_EQ(services.moves[0], std::pair(Point{709, 219}, true));  // (1920-501)/2, (1040-601)/2
  // (1280 - 501) / 2 = 389 and (720 - 601) / 2 = 59.
  EXPECT_EQ(services.moves[1], std::pair(Point{389, 59}, true));
  services.rect = std::nullopt;
  // A failed window rect and a failed move both answer false.
  EXPECT_EQ(success("centerWindow"), EncodableValue(false));
  services.rect = Rect{0, 0, 10, 10};
  services.moveWorks = false;
  EXPECT_EQ(success("centerWindow"), EncodableValue(false));
}

TEST_F(WindowsChannelTest, MoveWindowNAScalesAndTruncates) {
  // 100.7 * 1.5 and 20.2 * 1.5 truncate to 151 and 30; in the next call y given as the integer 3
  // is accepted as a number.
  EXPECT_EQ(success("moveWindowNA", EncodableMap{{"x", 100.7}, {"y", 20.2}, {"scaleFactor", 1.5}}),
            EncodableValue(true));
  EXPECT_EQ(success("moveWindowNA", EncodableMap{{"x", -10.5}, {"y", 3}, {"scaleFactor", 1.0}}),
            EncodableValue(true));
  ASSERT_EQ(services.moves.size(), 2u);
  EXPECT_EQ(services.moves[0], std::pair(Point{151, 30}, false));  // never activates
  EXPECT_EQ(services.moves[1], std::pair(Point{-10, 3}, false));   // toward zero
}

TEST_F(WindowsChannelTest, MoveWindowNARefusesBadArgumentsWithFalse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each case fails a different check: no arguments, a missing scaleFactor, text for x, NaN, a
  // value beyond 32 bits, and a list instead of a map.
  const EncodableValue cases[] = {
      EncodableValue(),
      EncodableMap{{"x", 1.0}, {"y", 1.0}},
      EncodableMap{{"x", "1"}, {"y", 1.0}, {"scaleFactor", 1.0}},
      EncodableMap{{"x", nan}, {"y", 1.0}, {"scaleFactor", 1.0}},
      EncodableMap{{"x", 1e10}, {"y", 1.0}, {"scaleFactor", 1.0}},
      EncodableList{1.0, 1.0, 1.0},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(channel::describe(arguments));
    EXPECT_EQ(success("moveWindowNA", arguments), EncodableValue(false));
  }
  EXPECT_TRUE(services.moves.empty());
  // Valid arguments with a failing move also answer false.
  services.moveWorks = false;
  EXPECT_EQ(success("moveWindowNA", EncodableMap{{"x", 1.0}, {"y", 1.0}, {"scaleFactor", 1.0}}),
            EncodableValue(false));
}

TEST_F(WindowsChannelTest, IsDarkTaskbarOnlyWhenTheLightThemeValueIsZero) {
  // Only a stored value of exactly 0 counts as dark; a missing value or 1 does not.
  const std::pair key{std::u16string(kPersonalizeKey), std::u16string(u"SystemUsesLightTheme")};
  EXPECT_EQ(success("isDarkTaskbar"), EncodableValue(false));  // missing
  services.dwords[key] = 0;
  EXPECT_EQ(success("isDarkTaskbar"), EncodableValue(true));
  services.dwords[key] = 1;
  EXPECT_EQ(success("isDarkTaskbar"), EncodableValue(false));
}

TEST_F(WindowsChannelTest, IsNotificationsEnabled) {
  const std::pair toast{std::u16string(kPushNotificationsKey), std::u16string(u"ToastEnabled")};
  // The per-application key is the settings key with the id appended.
  const std::pair app{std::u16string(kNotificationSettingsKey) + u"vellicor.desktop",
                      std::u16string(u"Enabled")};
  const EncodableMap withId{{"appUserModelId", "vellicor.desktop"}};

  // Without arguments only the global switch is read.
  EXPECT_EQ(success("isNotificationsEnabled"), EncodableValue(true));
  // Missing values count as enabled, and the reads go in order: the global switch first, then the
  // application's own key.
  EXPECT_EQ(services.dwordReads, std::vector{toast});
  services.dwordReads.clear();
  EXPECT_EQ(success("isNotificationsEnabled", withId), EncodableValue(true));
  EXPECT_EQ(services.dwordReads, (std::vector{toast, app}));

  services.dwords[app] = 0;
  EXPECT_EQ(success("isNotificationsEnabled", withId), EncodableValue(false));
  EXPECT_EQ(success("isNotificationsEnabled", EncodableMap{{"appUserModelId", 7}}),
            EncodableValue(true));  // not text: no id
  services.dwords[app] = 1;
  services.dwords[toast] = 0;
  // Either switch at 0 disables; any other value, such as 2, enables.
  EXPECT_EQ(success("isNotificationsEnabled", withId), EncodableValue(false));
  services.dwords[toast] = 2;
  EXPECT_EQ(success("isNotificationsEnabled", withId), EncodableValue(true));
}

TEST_F(WindowsChannelTest, GetFrontAppNameAnswersUtf8Once) {
  services.appName = u"Caf\u00e9 \U0001F600";
  // The UTF-16 name is sent as UTF-8, with é as two bytes and the emoji as four.
  EXPECT_EQ(success("getFrontAppName"), EncodableValue("Caf\xc3\xa9 \xf0\x9f\x98\x80"));
  services.appName = u"";
  EXPECT_EQ(success("getFrontAppName"), EncodableValue(""));
  services.appName = std::u16string(u"a") + char16_t{0xD800};  // a lone surrogate
  // The conversion here is lenient: a lone surrogate becomes U+FFFD, encoded as EF BF BD, instead
  // of the reply being refused.
  EXPECT_EQ(success("getFrontAppName"), EncodableValue("a\xef\xbf\xbd"));
  // The native service is asked once for each call.
  EXPECT_EQ(services.frontAppNameCalls, 3);
}

TEST_F(WindowsChannelTest, SimpleServiceMethods) {
  services.highContrast = true;
  EXPECT_EQ(success("isHighContrast"), EncodableValue(true));
  services.highContrast = false;
  EXPECT_EQ(success("isHighContrast"), EncodableValue(false));

  EXPECT_EQ(success("showActivate"), EncodableValue(true));
  EXPECT_EQ(services.activations, 1);

  EXPECT_EQ(success("setFrameChanged"), EncodableValue(true));
  services.frameChangeWorks = false;
  EXPECT_EQ(success("setFrameChanged"), EncodableValue(false));
}

TEST_F(WindowsChannelTest, SetDmwBorderColorSendsTheColorRef) {
  // Without a color argument 0 is sent.
  EXPECT_EQ(success("setDmwBorderColor"), EncodableValue(true));
  EXPECT_EQ(success("setDmwBorderColor", EncodableMap{{"color", 0x00302010}}),
            EncodableValue(true));
  // -1 reaches the service as the 32-bit value 0xFFFFFFFF.
  EXPECT_EQ(success("setDmwBorderColor", EncodableMap{{"color", -1}}), EncodableValue(true));
  EXPECT_EQ(services.borderColors, (std::vector<std::uint32_t>{0, 0x00302010, 0xFFFFFFFF}));
  services.borderColorWorks = false;
  EXPECT_EQ(success("setDmwBorderColor", EncodableMap{{"color", 1}}), EncodableValue(false));
}

TEST_F(WindowsChannelTest, SimulatePasteAnswersWhetherEveryInputWentIn) {
  EXPECT_EQ(success("simulatePaste"), EncodableValue(true));
  ASSERT_EQ(services.sentInputs.size(), 1u);
  EXPECT_EQ(services.sentInputs[0].size(), 4u);  // nothing held: Ctrl down, V down, V up, Ctrl up
  // When the fake inserts fewer inputs than were sent, the reply is false.
  services.insertedLimit = 3;
  EXPECT_EQ(success("simulatePaste"), EncodableValue(false));
}

TEST_F(WindowsChannelTest, CopyImageConvertsThePath) {
  EXPECT_EQ(success("copyImage", EncodableMap{{"imagePath", "C:\\images\\\xc3\xa9.png"}}),
            EncodableValue(true));
  // The UTF-8 path arrives at the clipboard service as UTF-16.
  EXPECT_EQ(services.copiedPaths, std::vector<std::u16string>{u"C:\\images\\\u00e9.png"});
  services.copyWorks = false;
  EXPECT_EQ(success("copyImage", EncodableMap{{"imagePath", "x.png"}}), EncodableValue(false));
  // Nothing to convert, or no text: false without touching the clipboard.
  EXPECT_EQ(success("copyImage", EncodableMap{{"imagePath", ""}}), EncodableValue(false));
  EXPECT_EQ(success("copyImage", EncodableMap{{"imagePath", 3}}), EncodableValue(false));
  EXPECT_EQ(success("copyImage"), EncodableValue(false));
  // Only the first two calls reached the service; the failing copy is still recorded.
  EXPECT_EQ(services.copiedPaths.size(), 2u);
}

TEST_F(WindowsChannelTest, StartEdgeMonitorReadsItsSettingsWithDefaults) {
  EXPECT_EQ(success("startEdgeMonitor"), EncodableValue(true));
  // With no arguments the defaults are true, 4, 120 and 800.
  EXPECT_EQ(monitor.settings(), (EdgeSettings{true, 4, 120, 800}));
  EXPECT_TRUE(monitor.active());

  EXPECT_EQ(
      success("startEdgeMonitor",
              EncodableMap{
                  {"onRight", false}, {"threshold", 1}, {"dwellMs", 200}, {"cooldownMs", 800}}),
      EncodableValue(true));
  EXPECT_EQ(monitor.settings(), (EdgeSettings{false, 1, 200, 800}));

  EXPECT_EQ(
      success("startEdgeMonitor", EncodableMap{{"onRight", 0},
                                               {"threshold", std::int64_t{1} << 40},
                                               {"dwellMs", std::int64_t{-(std::int64_t{1} << 40)}},
                                               {"cooldownMs", 2.5}}),
      EncodableValue(true));
  // Integers beyond 32 bits are clamped, while a non-bool onRight and a double cooldownMs fall
  // back to their defaults.
  EXPECT_EQ(monitor.settings(), (EdgeSettings{true, std::numeric_limits<std::int32_t>::max(),
                                              std::numeric_limits<std::int32_t>::min(), 800}));
  EXPECT_EQ(host.hookInstalls, 1);  // later starts keep the hook
}

TEST_F(WindowsChannelTest, StartEdgeMonitorAnswersFalseWhenTheHookFails) {
  host.hookWorks = false;
  EXPECT_EQ(success("startEdgeMonitor"), EncodableValue(false));
  EXPECT_TRUE(monitor.active());  // settings and window stay set
  host.hookWorks = true;
  EXPECT_EQ(success("startEdgeMonitor"), EncodableValue(true));
  // The failed install left no hook, so the next start installs again.
  EXPECT_EQ(host.hookInstalls, 2);
}

TEST_F(WindowsChannelTest, StopEdgeMonitorRemovesTheHook) {
  success("startEdgeMonitor");
  EXPECT_EQ(success("stopEdgeMonitor"), EncodableValue(true));
  EXPECT_FALSE(monitor.active());
  EXPECT_EQ(host.hookRemovals, 1);
  EXPECT_EQ(success("stopEdgeMonitor"), EncodableValue(true));  // again: nothing to remove
  EXPECT_EQ(host.hookRemovals, 1);
}

TEST_F(WindowsChannelTest, EdgeTriggerReachesTheApplication) {
  std::vector<channel::MethodCall> received;
  // The application side answers success and records each call it receives.
  app.setMethodCallHandler([&](const channel::MethodCall& c, channel::MethodResult result) {
    received.push_back(c);
    result.success();
  });
  sendEdgeTrigger(runner, false);
  ASSERT_EQ(received.size(), 1u);
  // The call carries only the onRight flag given to sendEdgeTrigger.
  EXPECT_EQ(received[0], (channel::MethodCall{"edgeTrigger", EncodableMap{{"onRight", false}}}));
}

}  // namespace
}  // namespace vellicor::runner
