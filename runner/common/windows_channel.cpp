/*
 * Dispatches calls on the Windows method channel by name to small helpers that read typed
 * arguments, ask NativeServices and reduce each outcome to a plain success value. Argument readers
 * turn a missing or mistyped key into none or null, and the helpers answer false without calling
 * the service when a window or argument is absent. Window positions come from the pure functions
 * of window_geometry before setWindowPosition is called.
 */
#include "runner/common/windows_channel.h"

#include "runner/common/channel_arguments.h"
#include "runner/common/paste_keys.h"
#include "runner/common/text_conversion.h"
#include "runner/common/window_geometry.h"
#include "runner/common/windows_settings.h"

#include <limits>
#include <optional>
#include <string_view>

namespace vellicor::runner {
namespace {

using channel::EncodableValue;

// Accepts a double as it is, or whatever integer() yields widened to double, so 3 and 3.0 both
// give 3.0; an absent key or any other kind gives none.
std::optional<double> numberArgument(const EncodableValue& arguments, std::string_view key) {
  const auto* value = arguments.find(key);
  if (value == nullptr) {
    return std::nullopt;
  }
  if (const auto* d = value->getIf<double>()) {
    return *d;
  }
  if (const auto i = value->integer()) {
    return static_cast<double>(*i);
  }
  return std::nullopt;
}

const std::string* textArgument(const EncodableValue& arguments, std::string_view key) {
  const auto* value = arguments.find(key);
  return value ? value->getIf<std::string>() : nullptr;
}

bool copyImage(const EncodableValue& arguments, NativeServices& services) {
  const auto* path = textArgument(arguments, "imagePath");
  if (path == nullptr) {
    return false;
  }
  const std::u16string widePath = toUtf16(*path);
  // An empty conversion result is rejected before the clipboard service is asked, so an empty path
  // answers false.
  return !widePath.empty() && services.copyImageToClipboard(widePath);
}

bool centerWindow(NativeServices& services) {
  if (!services.hasWindow()) {
    return false;
  }
  const auto window = services.windowRect();
  if (!window) {
    return false;
  }
  const auto work = services.workArea();
  const Size screen = services.primaryScreenSize();
  // Without a work area, the whole primary screen placed at 0,0 is the area to centre in.
  const Rect area = work.value_or(Rect{0, 0, screen.width, screen.height});
  return services.setWindowPosition(centeredOrigin(area, *window), true);
}

EncodableValue dwmBounds(NativeServices& services) {
  if (!services.hasWindow()) {
    return dwmBoundsReply(0);
  }
  const Rect window = services.windowRect().value_or(Rect{});
  // A missing frame is taken as the window itself, which packs to all-zero borders instead of
  // failing the call.
  const Rect frame = services.extendedFrameBounds().value_or(window);
  return dwmBoundsReply(packDwmBounds(window, frame));
}

bool moveWindowNA(const EncodableValue& arguments, NativeServices& services) {
  if (!services.hasWindow()) {
    return false;
  }
  const auto x = numberArgument(arguments, "x");
  const auto y = numberArgument(arguments, "y");
  const auto scale = numberArgument(arguments, "scaleFactor");
  // All three numbers must be present; scaledWindowOrigin then truncates, e.g. x 100.7 with scale
  // 1.5 gives 151, and rejects a NaN or out-of-range product.
  if (!x || !y || !scale) {
    return false;
  }
  const auto origin = scaledWindowOrigin(*x, *y, *scale);
  return origin && services.setWindowPosition(*origin, false);
}

bool startEdgeMonitor(const EncodableValue& arguments, EdgeMonitor& edgeMonitor) {
  // Each key missing from the arguments keeps the value of a default-constructed EdgeSettings.
  const EdgeSettings defaults;
  EdgeSettings settings;
  settings.onRight = readBoolArgument(arguments, "onRight", defaults.onRight);
  settings.threshold = readIntArgument(arguments, "threshold", defaults.threshold);
  settings.dwellMs = readIntArgument(arguments, "dwellMs", defaults.dwellMs);
  settings.cooldownMs = readIntArgument(arguments, "cooldownMs", defaults.cooldownMs);
  return edgeMonitor.start(settings);
}

}  // namespace

EncodableValue dwmBoundsReply(std::uint32_t packed) {
  // Values up to INT32_MAX go out as 32-bit integers; e.g. 0x80000001, whose bottom byte is 0x80,
  // exceeds it and is sent as a 64-bit integer, so it stays non-negative.
  if (packed <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) {
    return static_cast<std::int32_t>(packed);
  }
  return static_cast<std::int64_t>(packed);
}

void handleWindowsChannelCall(const channel::MethodCall& call, channel::MethodResult result,
                              NativeServices& services, EdgeMonitor& edgeMonitor) {
  const std::string& method = call.method;
  const EncodableValue& arguments = call.arguments;
  if (method == "copyImage") {
    result.success(copyImage(arguments, services));
  } else if (method == "centerWindow") {
    result.success(centerWindow(services));
  } else if (method == "getDwmBounds") {
    result.success(dwmBounds(services));
  } else if (method == "isDarkTaskbar") {
    result.success(isDarkTaskbar(services));
  } else if (method == "isNotificationsEnabled") {
    const auto* id = textArgument(arguments, "appUserModelId");
    // A missing or non-string appUserModelId becomes the empty id, which makes
    // notificationsEnabledFor check only the global toast switch.
    result.success(notificationsEnabledFor(services, id ? toUtf16(*id) : std::u16string()));
  } else if (method == "getFrontAppName") {
    result.success(toUtf8Lenient(services.frontAppName()));
  } else if (method == "moveWindowNA") {
    result.success(moveWindowNA(arguments, services));
  } else if (method == "isHighContrast") {
    result.success(services.isHighContrast());
  } else if (method == "setDmwBorderColor") {
    // The colour defaults to 0 when absent; the cast converts the read integer modulo 2^32.
    const auto color = static_cast<std::uint32_t>(readIntArgument(arguments, "color", 0));
    result.success(services.hasWindow() && services.setBorderColor(color));
  } else if (method == "simulatePaste") {
    result.success(simulatePasteKeys(services));
  } else if (method == "showActivate") {
    const bool hasWindow = services.hasWindow();
    if (hasWindow) {
      // Any result of showAndActivate is not consulted; the answer reports only whether a window
      // existed.
      services.showAndActivate();
    }
    result.success(hasWindow);
  } else if (method == "setFrameChanged") {
    result.success(services.hasWindow() && services.notifyFrameChanged());
  } else if (method == "startEdgeMonitor") {
    result.success(startEdgeMonitor(arguments, edgeMonitor));
  } else if (method == "stopEdgeMonitor") {
    edgeMonitor.stop();
    // Stopping answers true unconditionally.
    result.success(true);
  } else {
    result.notImplemented();
  }
}

void installWindowsChannelHandler(channel::MethodChannel& channel, NativeServices& services,
                                  EdgeMonitor& edgeMonitor) {
  channel.setMethodCallHandler(
      [&services, &edgeMonitor](const channel::MethodCall& call, channel::MethodResult result) {
        handleWindowsChannelCall(call, std::move(result), services, edgeMonitor);
      });
}

void sendEdgeTrigger(channel::MethodChannel& channel, bool onRight) {
  channel.invokeMethod("edgeTrigger", channel::EncodableMap{{"onRight", onRight}});
}

}  // namespace vellicor::runner
