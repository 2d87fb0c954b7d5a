// The tray icon without widgets on X11: without a notification area, with trayer (XEmbed)
// started before and after the icon and restarted, and its menu's keys, clicks and direction.
#include "core/assets/asset_path.h"
#include "core/logging/logger.h"
#include "core/tray/testing/fake_desktop.h"
#include "core/tray/tray_service.h"
#include "i18n/translation_registry.h"
#include "testing/wait_until.h"
#include "tray/tray_icon_window.h"
#include "tray/tray_menu_window.h"
#include "tray/tray_tooltip_window.h"
#include "tray/xcb_handles.h"
#include "tray/xembed_tray_icon.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <xcb/xcb.h>

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace vellicor::platform::linux_desktop {
namespace {

using testing::spin;
using testing::waitUntil;

constexpr int kWait = 15000;

void xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

void moveTo(QPoint point) {
  xdotool({"mousemove", QString::number(point.x()), QString::number(point.y())});
}

void clickAt(QPoint point, int button = 1) {
  moveTo(point);
  xdotool({"click", QString::number(button)});
}

void key(const QString& name) {
  xdotool({"key", name});
}

QString asset(bool dark) {
  return assets::assetFilePath(tray::TrayService::iconAsset(dark));
}

// A notification area at the top right of the screen, 120 x 32; ended when the object goes.
class Trayer {
 public:
  Trayer() {
    process_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                              "--width", "120", "--height", "32", "--SetDockType", "true"});
    started_ = process_.waitForStarted();
  }
  ~Trayer() { stop(); }
  bool started() const { return started_; }
  void stop() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      process_.waitForFinished(3000);
    }
  }

 private:
  QProcess process_;
  bool started_ = false;
};

// The X server's view of a window, over a connection of the test's own.
class ServerView {
 public:
  bool viewable(xcb_window_t window) const {
    XcbReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        x_.get(), xcb_get_window_attributes(x_.get(), window), nullptr));
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
  }
  xcb_window_t parent(xcb_window_t window) const {
    XcbReply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(x_.get(), xcb_query_tree(x_.get(), window), nullptr));
    return reply ? reply->parent : 0;
  }
  xcb_window_t root() const { return x_.screen()->root; }
  // The notification area's manager: the owner of the screen's tray selection.
  xcb_window_t trayManager() const {
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(x_.screenNumber());
    const xcb_atom_t selection = atom(name);
    XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        x_.get(), xcb_get_selection_owner(x_.get(), selection), nullptr));
    return reply ? reply->owner : 0;
  }
  // Announces the tray's icon colour as a manager does (_NET_SYSTEM_TRAY_COLORS: normal,
  // error, warning, success).
  void setTrayColours(xcb_window_t manager, QColor normal) const {
    std::array<std::uint32_t, 12> values{};
    for (int i = 0; i < 4; ++i) {
      values[3 * i] = static_cast<std::uint32_t>(normal.red()) * 0x101;
      values[3 * i + 1] = static_cast<std::uint32_t>(normal.green()) * 0x101;
      values[3 * i + 2] = static_cast<std::uint32_t>(normal.blue()) * 0x101;
    }
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, manager, atom("_NET_SYSTEM_TRAY_COLORS"),
                        XCB_ATOM_CARDINAL, 32, values.size(), values.data());
    xcb_flush(x_.get());
  }
  // How many of the window's pixels are exactly `rgb`.
  int pixelsOf(xcb_window_t window, QSize size, std::uint32_t rgb) const {
    XcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(x_.get(),
                            xcb_get_image(x_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<std::uint16_t>(size.width()),
                                          static_cast<std::uint16_t>(size.height()), ~0u),
                            nullptr));
    if (!image) {
      return 0;
    }
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    int count = 0;
    for (int i = 0; i < xcb_get_image_data_length(image.get()) / 4; ++i) {
      count += (pixels[i] & 0xFFFFFF) == rgb ? 1 : 0;
    }
    return count;
  }
  // The distinct pixel values in the window (the icon drawn: more than one).
  int colours(xcb_window_t window, QSize size) const {
    XcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(x_.get(),
                            xcb_get_image(x_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<std::uint16_t>(size.width()),
                                          static_cast<std::uint16_t>(size.height()), ~0u),
                            nullptr));
    if (!image) {
      return 0;
    }
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
    QSet<std::uint32_t> seen;
    for (int i = 0; i < xcb_get_image_data_length(image.get()) / 4; ++i) {
      seen.insert(pixels[i] & 0xFFFFFF);
    }
    return static_cast<int>(seen.size());
  }

 private:
  xcb_atom_t atom(const std::string& name) const {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        x_.get(),
        xcb_intern_atom(x_.get(), 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  XcbConnection x_;
};

struct TrayDesktopTest : ::testing::Test {
  XEmbedTrayIcon icon;
  ServerView server;
  tray::FakeRunnerSystemApi system;
  tray::FakePopupWindowControl window;
  i18n::TranslationRegistry registry;
  std::optional<int> exitCode;
  QList<logging::LogRecord> records;
  logging::ScopedRecordListener listener{
      [this](const logging::LogRecord& r) { records.append(r); }};
  tray::TrayService service{
      {icon, system, window,
       [this]() -> const i18n::Translations& { return registry.currentTranslations(); },
       [](const QString& path) { return assets::assetFilePath(path); }, [] { return false; },
       [this](int code) { exitCode = code; }}};

  // The icon's window once the tray has embedded it and it stays put for half a second (the
  // tray may move it while it settles).
  bool waitDocked() {
    return waitUntil(
        [&] {
          TrayIconWindow* w = icon.iconWindow();
          if (w == nullptr || !server.viewable(w->id()) ||
              server.parent(w->id()) == server.root()) {
            return false;
          }
          const QRect first = w->screenGeometry();
          spin(500);
          return icon.iconWindow() == w && !first.isEmpty() && w->screenGeometry() == first;
        },
        kWait);
  }
  QPoint iconCentre() { return icon.iconWindow()->screenGeometry().center(); }
};

// Runs first: the display has no notification area yet.
TEST_F(TrayDesktopTest, WithoutANotificationAreaOneWarningAndNothingOnScreen) {
  ASSERT_FALSE(icon.hostAvailable());
  service.initTray().waitForFinished();
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].message, "Failed to init tray");
  EXPECT_EQ(icon.iconWindow(), nullptr);  // no stray window on the root while there is no tray
  EXPECT_EQ(icon.toolTip(), "Vellicor");
  ASSERT_EQ(icon.menuItems().size(), 2);
  EXPECT_EQ(icon.menuItems()[1].label, "Quit");
}

TEST_F(TrayDesktopTest, WithTrayerTheIconEmbedsAndItsClicksAndMenuWork) {
  Trayer trayer;
  ASSERT_TRUE(trayer.started());
  ASSERT_TRUE(waitUntil([&] { return icon.hostAvailable(); }, kWait));

  system.darkTaskbar = true;
  service.initTray().waitForFinished();
  EXPECT_TRUE(records.isEmpty());
  ASSERT_TRUE(waitDocked());
  const QRect box = icon.iconWindow()->screenGeometry();
  EXPECT_GT(box.left(), QGuiApplication::primaryScreen()->geometry().width() - 130) << box.x();
  EXPECT_LT(box.bottom(), 40) << box.y();
  // The size asked for in WM_NORMAL_HINTS: without it a GTK tray gives one pixel of width.
  EXPECT_GE(box.width(), 20);
  EXPECT_GE(box.height(), 20);
  EXPECT_GT(server.colours(icon.iconWindow()->id(), box.size()), 1) << "the icon is not drawn";

  clickAt(iconCentre(), 1);
  ASSERT_TRUE(waitUntil([this] { return window.calls == QStringList({"toggle"}); }));

  clickAt(iconCentre(), 3);
  ASSERT_TRUE(waitUntil([this] { return icon.menuWindow() && icon.menuWindow()->holdsInput(); }));
  TrayMenuWindow& menu = *icon.menuWindow();
  EXPECT_TRUE(menu.isVisible());
  ASSERT_EQ(icon.menuItems().size(), 2);
  EXPECT_EQ(icon.menuItems()[0].label, "Show Vellicor");
  EXPECT_EQ(icon.menuItems()[1].label, "Quit");
  // Kept on the screen's available area, at the pointer or as near as that allows.
  EXPECT_TRUE(menu.screen()->availableGeometry().contains(menu.geometry()));
  clickAt(menu.mapToGlobal(menu.itemGeometry(1).center()));
  ASSERT_TRUE(waitUntil([this] { return exitCode.has_value(); }));
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(icon.iconWindow(), nullptr);  // removed before the end
  EXPECT_EQ(window.calls, QStringList({"toggle"}));
}

// The glyph stands out from the tray whatever the desktop's dark preference chose: against
// the background it shows through, then in the tone of the icon colour the tray announces,
// followed as the tray changes it.
TEST_F(TrayDesktopTest, TheGlyphFollowsTheIconColourTheTrayAnnounces) {
  Trayer trayer;
  ASSERT_TRUE(trayer.started());
  ASSERT_TRUE(waitUntil([&] { return icon.hostAvailable(); }, kWait));
  const xcb_window_t manager = server.trayManager();
  ASSERT_NE(manager, 0u);
  system.darkTaskbar = true;  // the desktop prefers dark: the white picture
  service.initTray().waitForFinished();
  ASSERT_TRUE(waitDocked());
  const QSize size = icon.iconWindow()->size();
  const xcb_window_t id = icon.iconWindow()->id();
  // The glyph's solid pixels are pure white or pure black, which trayer's background is not.
  const auto tone = [&] {
    const int white = server.pixelsOf(id, size, 0xFFFFFF);
    const int black = server.pixelsOf(id, size, 0x000000);
    return white >= 8 && black == 0   ? QStringLiteral("white")
           : black >= 8 && white == 0 ? QStringLiteral("black")
                                      : QStringLiteral("%1 white, %2 black").arg(white).arg(black);
  };
  // Before the tray names a colour: black, against trayer's light background.
  EXPECT_TRUE(waitUntil([&] { return tone() == "black"; })) << tone().toStdString();
  server.setTrayColours(manager, QColor(0xEE, 0xEE, 0xEC));  // a dark panel's light icons
  EXPECT_TRUE(waitUntil([&] { return tone() == "white"; })) << tone().toStdString();
  server.setTrayColours(manager, QColor(0x2E, 0x34, 0x36));  // a light panel's dark icons
  EXPECT_TRUE(waitUntil([&] { return tone() == "black"; })) << tone().toStdString();
}

TEST_F(TrayDesktopTest, TheIconDocksInATrayStartedAfterItAndAgainWhenTheTrayRestarts) {
  int leftPresses = 0;
  icon.setEvents({[&] { ++leftPresses; }, {}, {}});
  icon.setIcon(asset(false));
  icon.setToolTip("Vellicor");
  EXPECT_FALSE(icon.hostAvailable());
  EXPECT_EQ(icon.iconWindow(), nullptr);

  auto trayer = std::make_unique<Trayer>();
  ASSERT_TRUE(trayer->started());
  ASSERT_TRUE(waitDocked()) << "not docked in a tray started later";
  EXPECT_TRUE(icon.hostAvailable());
  const xcb_window_t first = icon.iconWindow()->id();

  trayer.reset();
  ASSERT_TRUE(waitUntil([&] { return icon.iconWindow() == nullptr; }, kWait));
  EXPECT_FALSE(icon.hostAvailable());
  // The server put the docked window back on the root; it went with the tray, not left there.
  EXPECT_FALSE(server.viewable(first));

  trayer = std::make_unique<Trayer>();
  ASSERT_TRUE(waitDocked()) << "not docked again after the restart";
  EXPECT_GT(server.colours(icon.iconWindow()->id(), icon.iconWindow()->size()), 1);
  clickAt(iconCentre(), 1);
  EXPECT_TRUE(waitUntil([&] { return leftPresses == 1; }));

  // The tooltip: after resting on the icon, below it; a press takes it away.
  moveTo(iconCentre() + QPoint(0, 100));
  moveTo(iconCentre());  // the press above hid it until the pointer leaves and comes back
  EXPECT_TRUE(waitUntil(
      [&] { return icon.toolTipWindow() != nullptr && icon.toolTipWindow()->isVisible(); }));
  if (TrayToolTipWindow* tip = icon.toolTipWindow()) {
    EXPECT_EQ(tip->text(), "Vellicor");
    EXPECT_GE(tip->geometry().top(), icon.iconWindow()->screenGeometry().bottom());
  }
  clickAt(iconCentre(), 1);
  EXPECT_TRUE(waitUntil(
      [&] { return icon.toolTipWindow() == nullptr || !icon.toolTipWindow()->isVisible(); }));
}

// The menu alone (no tray needed): opened at the pointer as the service does on a right press.
struct TrayMenuTest : TrayDesktopTest {
  QStringList clicked;
  bool openAtClick = false;

  void SetUp() override {
    icon.setEvents({{}, {}, [this](const QString& key) {
                      clicked.append(key);
                      openAtClick = icon.menuWindow()->isVisible();
                    }});
    icon.setContextMenu({{1, "first", "First", true},
                         {2, "disabled", "Disabled", false},
                         {3, "third", "Third", true}});
  }
  void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

  TrayMenuWindow* openAt(QPoint pointer) {
    moveTo(pointer);
    icon.popUpContextMenu();
    EXPECT_TRUE(waitUntil([&] { return icon.menuWindow()->holdsInput(); }));
    return icon.menuWindow();
  }
  bool closed() {
    return waitUntil([&] { return !icon.menuWindow()->isVisible(); });
  }
  QPoint itemCentre(int index) {
    TrayMenuWindow* menu = icon.menuWindow();
    return menu->mapToGlobal(menu->itemGeometry(index).center());
  }
};

TEST_F(TrayMenuTest, KeysSkipTheDisabledItemEnterChoosesAfterTheMenuClosedEscapeCloses) {
  TrayMenuWindow* menu = openAt({400, 300});
  EXPECT_EQ(menu->geometry().topLeft(), QPoint(400, 300));
  const struct {
    const char* key;
    int highlighted;
  } steps[] = {{"Down", 0}, {"Down", 2}, {"Down", 0}, {"Up", 2}, {"Home", 0}, {"End", 2}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    key(step.key);
    EXPECT_TRUE(waitUntil([&] { return menu->highlighted() == step.highlighted; }))
        << menu->highlighted().value_or(-1);
  }
  key("Return");
  ASSERT_TRUE(waitUntil([&] { return clicked.size() == 1; }));
  EXPECT_EQ(clicked, QStringList({"third"}));
  EXPECT_FALSE(openAtClick);

  openAt({400, 300});
  EXPECT_FALSE(menu->highlighted().has_value());  // a fresh menu starts without highlight
  key("Escape");
  EXPECT_TRUE(closed());
  spin(100);
  EXPECT_EQ(clicked.size(), 1);
}

TEST_F(TrayMenuTest, APressOutsideClosesItTheDisabledItemTakesNoClickTheHoverHighlights) {
  openAt({400, 300});
  clickAt({100, 100});
  EXPECT_TRUE(closed());

  TrayMenuWindow* menu = openAt({400, 300});
  moveTo(itemCentre(2));
  EXPECT_TRUE(waitUntil([&] { return menu->highlighted() == 2; }));
  moveTo(itemCentre(1));
  EXPECT_TRUE(waitUntil([&] { return !menu->highlighted().has_value(); }));
  clickAt(itemCentre(1));
  spin(300);
  EXPECT_TRUE(menu->isVisible()) << "a click on a disabled item closed the menu";
  EXPECT_TRUE(clicked.isEmpty());
  clickAt(itemCentre(0));
  ASSERT_TRUE(waitUntil([&] { return clicked.size() == 1; }));
  EXPECT_EQ(clicked, QStringList({"first"}));
  EXPECT_FALSE(menu->isVisible());
}

TEST_F(TrayMenuTest, RightToLeftItOpensLeftOfThePointerWithTheLabelsOnTheRight) {
  // The columns of a label's ink in the item's box (x of the first and the last).
  const auto inkOf = [](TrayMenuWindow& menu, int index) {
    const QImage picture = menu.picture();
    const QRect item = menu.itemGeometry(index);
    const QRgb ground = picture.pixel(item.left() + 1, item.top() + 1);
    int first = -1;
    int last = -1;
    for (int x = item.left(); x <= item.right(); ++x) {
      for (int y = item.top(); y <= item.bottom(); ++y) {
        if (picture.pixel(x, y) != ground) {
          first = first < 0 ? x : first;
          last = x;
          break;
        }
      }
    }
    return std::pair{first - item.left(), item.right() - last};  // room left, room right
  };

  TrayMenuWindow* menu = openAt({800, 300});
  EXPECT_EQ(menu->geometry().left(), 800);
  const auto [leftToRightStart, leftToRightEnd] = inkOf(*menu, 0);
  key("Escape");
  ASSERT_TRUE(closed());

  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  openAt({800, 300});
  EXPECT_EQ(menu->geometry().right(), 800);
  EXPECT_EQ(menu->geometry().top(), 300);
  const auto [rightToLeftStart, rightToLeftEnd] = inkOf(*menu, 0);
  EXPECT_LT(leftToRightStart, leftToRightEnd);  // "First" hugs the left side...
  EXPECT_GT(rightToLeftStart, rightToLeftEnd);  // ...and the right side when mirrored
  // The items keep their order from the top.
  EXPECT_LT(menu->itemGeometry(0).top(), menu->itemGeometry(2).top());
  key("Escape");
  ASSERT_TRUE(closed());

  // In the corner: still on screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  openAt(screen.bottomRight() - QPoint(2, 2));
  EXPECT_TRUE(screen.contains(menu->geometry()))
      << menu->geometry().x() << "," << menu->geometry().y();
  key("Escape");
  EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
