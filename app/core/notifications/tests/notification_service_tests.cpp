/*
 * Tests NotificationService against in-memory fakes. The fake platform records the identity and
 * every toast, the fake runner answers permission queries, and Popup records window calls. The
 * fixture builds one service whose callbacks read and write fixture fields. Each test steers
 * behaviour by changing those fields (sound, mounted, clipboardId, history) and then inspects what
 * the fakes and the events list captured. The dialog callback returns an unfinished future that
 * answerDialog completes later, so a test can watch the service while a dialog is still open.
 */
#include "core/notifications/notification_service.h"
#include "core/notifications/testing/fake_notifications.h"
#include "core/notifications/testing/fake_runner_system_api.h"

#include <QCoreApplication>
#include <QPromise>

#include <gtest/gtest.h>

#include <vector>

namespace vellicor::notifications {
namespace {

using records::ClipboardEntry;
using records::ClipboardEntryFile;

// One QCoreApplication for the whole test binary, created on the first call. The statics keep argc
// and argv alive as long as the application, which QCoreApplication requires.
QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "notification_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

// Pumps the event loop a fixed five times so queued continuations on already finished futures get
// to run. It does not wait for a future that is still pending.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
  }
}

// Records the name of each window call and finishes it at once. It always reports that no window
// transition is in progress.
class Popup : public window::PopupWindowControl {
 public:
  QStringList calls;
  QFuture<void> showOrFocusWindow() override { return record("showOrFocus"); }
  QFuture<void> hideWindow() override { return record("hide"); }
  QFuture<void> toggleWindow() override { return record("toggle"); }
  bool windowTransitionBusy() const override { return false; }

 private:
  QFuture<void> record(const QString& call) {
    calls.append(call);
    return history::readyFuture();
  }
};

// A text entry with the given id and the current UTC time; every other field keeps its default.
ClipboardEntry textEntry(std::int64_t id, const QString& text) {
  ClipboardEntry e;
  e.id = id;
  e.text = text;
  e.timestamp = QDateTime::currentDateTimeUtc();
  return e;
}

struct NotificationServiceTest : ::testing::Test {
  // Makes sure the shared application exists before the test body runs.
  NotificationServiceTest() { app(); }

  FakeNotificationPlatform platform;
  FakeRunnerSystemApi system;
  Popup popup;
  bool sound = true;
  bool mounted = true;
  std::optional<std::int64_t> clipboardId;
  // Newest first: id 3 is on top, so a payload of "1" names the third-newest entry.
  QList<ClipboardEntry> history = {textEntry(3, "C"), textEntry(2, "B"), textEntry(1, "A")};
  QList<std::int64_t> copied;
  QStringList events;  // scroll, dialog, launch <uri>
  std::shared_ptr<QPromise<std::optional<bool>>> dialog;
  QStringList describedImages;

  // Each lambda feeds one service need: asset paths under a bundle prefix, the current sound flag,
  // the images directory, a text summary plus an image describer, the clipboard's entry id, lookup
  // by id, the mounted flag, copying, scrolling, opening the dialog and launching a URI.
  NotificationService service{{
      platform,
      system,
      popup,
      [](const QString& asset) { return "/app/data/bundle/" + asset; },
      [this] { return sound; },
      [] { return QString("/images"); },
      {[](const ClipboardEntry& e) { return e.text->simplified(); },
       [this](const QString& path) {
         // Records each image path it is asked about and describes every image with the same fixed
         // text. The image test expects that text as the toast body.
         describedImages.append(path);
         return history::readyFuture(QString("PNG image, 4 x 3"));
       }},
      [this] { return clipboardId; },
      [this](std::int64_t id) -> std::optional<ClipboardEntry> {
        // Looks the id up in the fixture history. An id that is not there gives none, which is how
        // the tap test plays an entry deleted meanwhile.
        for (const ClipboardEntry& e : history) {
          if (e.id == id) {
            return e;
          }
        }
        return std::nullopt;
      },
      [this] { return mounted; },
      [this](const ClipboardEntry& e) {
        // Records the copied id and reports success at once, so a tap's copy completes without
        // pumping events.
        copied.append(e.id);
        return history::readyFuture(true);
      },
      [this] { events.append("scroll"); },
      [this] {
        events.append("dialog");
        // Makes a fresh promise for every dialog and leaves it unfinished, so the dialog counts as
        // open until answerDialog resolves it.
        dialog = std::make_shared<QPromise<std::optional<bool>>>();
        dialog->start();
        return dialog->future();
      },
      [this](const QString& uri) { events.append("launch " + uri); },
  }};

  // Requires that a dialog was opened first. Resolves the dialog with the answer, then pumps
  // events so the service's continuation on it runs.
  void answerDialog(std::optional<bool> answer) {
    dialog->addResult(answer);
    dialog->finish();
    settle();
  }
};

// The icon path is the resolver's prefix joined to the asset name, so the service must resolve its
// icon through that callback. The second initNotifications must not call the platform again.
TEST_F(NotificationServiceTest, InitialisesOnceWithTheApplicationsIdentity) {
  service.initNotifications().waitForFinished();
  EXPECT_TRUE(service.notificationsReady());
  EXPECT_EQ(platform.identity.appName, "Vellicor");
  EXPECT_EQ(platform.identity.appUserModelId, "vellicor.desktop");
  EXPECT_EQ(platform.identity.iconPath, "/app/data/bundle/assets/img/app_icon-256.png");
  EXPECT_EQ(platform.identity.categoryIdentifier, "clipboard_history");
  EXPECT_FALSE(platform.identity.toastActivatorGuid.isNull());
  EXPECT_TRUE(service.newEntryNotifier());
  service.initNotifications().waitForFinished();
  EXPECT_EQ(platform.initializeCalls, 1);
}

TEST_F(NotificationServiceTest, AFailedOrRefusedInitialisationRequestsNoToasts) {
  // Both a platform that answers false and one whose future fails (the empty optional) must leave
  // the service not ready and without a new-entry notifier.
  for (std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
    FakeNotificationPlatform failing;
    failing.initAnswer = answer;
    // A separate service is needed because the fixture's platform accepts initialisation. Only the
    // first six callbacks are given; the rest are empty.
    NotificationService other{{failing,
                               system,
                               popup,
                               [](const QString& a) { return a; },
                               [] { return true; },
                               [] { return QString(); },
                               {},
                               {},
                               {},
                               {},
                               {},
                               {},
                               {},
                               {}}};
    other.initNotifications().waitForFinished();
    EXPECT_FALSE(other.notificationsReady());
    EXPECT_FALSE(other.newEntryNotifier());
  }
}

TEST_F(NotificationServiceTest, ToastsHaveNoTitleTheEntrysTextAndItsId) {
  // The summary callback collapses the run of spaces, so "two   words" becomes the body "two
  // words".
  service.notifyNewEntry(textEntry(7, "two   words"));
  // The flag is turned off between the two toasts, which checks that it is read again for each
  // toast.
  sound = false;
  service.notifyNewEntry(textEntry(8, "quiet"));
  ASSERT_EQ(platform.shown.size(), 2);
  Toast expected;
  expected.body = "two words";
  expected.payload = "7";
  // Compared with a default Toast that carries only body and payload, so every other field must
  // keep its default value; the next lines pin some of those defaults.
  EXPECT_EQ(platform.shown[0], expected);
  EXPECT_EQ(platform.shown[0].id, 0);
  EXPECT_TRUE(platform.shown[0].title.isEmpty());
  EXPECT_EQ(platform.shown[0].sound, "ms-winsoundevent:Notification.Default");
  EXPECT_FALSE(platform.shown[0].silent);
  EXPECT_TRUE(platform.shown[1].silent);
  EXPECT_EQ(platform.shown[1].payload, "8");
}

// Each file shows its base name on its own line, for backslash and slash paths alike, and a
// directory's trailing slash is dropped. An image is described through the describer, which is
// given its path under the images directory.
TEST_F(NotificationServiceTest, FilesShowTheirNamesAndImagesTheirDescription) {
  ClipboardEntry files = textEntry(4, "ignored");
  files.text.reset();
  files.files = {ClipboardEntryFile{"C:\\a\\x.txt", false},
                 ClipboardEntryFile{"C:\\b\\y.png", false}, ClipboardEntryFile{"/a/x.txt", false},
                 ClipboardEntryFile{"/home/u/dir/", true}};
  service.notifyNewEntry(files);
  ClipboardEntry image = textEntry(5, "ignored");
  image.text.reset();
  image.imageFile = "Vellicor_2025-03-07_09.05.02.png";
  service.notifyNewEntry(image);
  // Lets any continuation on the description future run before the toasts are counted.
  settle();
  ASSERT_EQ(platform.shown.size(), 2);
  EXPECT_EQ(platform.shown[0].body, "x.txt\ny.png\nx.txt\ndir");
  EXPECT_EQ(platform.shown[1].body, "PNG image, 4 x 3");
  EXPECT_EQ(describedImages, QStringList({"/images/Vellicor_2025-03-07_09.05.02.png"}));
}

// A throwing show must not escape notifyNewEntry; the toast is simply not recorded.
TEST_F(NotificationServiceTest, AToastThatCannotBeShownIsDropped) {
  platform.failShow = true;
  service.notifyNewEntry(textEntry(7, "x"));
  EXPECT_TRUE(platform.shown.isEmpty());
}

TEST_F(NotificationServiceTest, ATapShowsThePopupCopiesTheEntryAndScrolls) {
  service.initNotifications().waitForFinished();
  clipboardId = 3;
  // Each case plays one tap. The popup is always shown and the list always scrolled. The entry is
  // copied only when the payload is an id in the history, is not the clipboard's entry (3), and
  // the view is mounted.
  const struct {
    std::optional<QString> payload;
    bool mounted;
    QList<std::int64_t> copied;
  } cases[] = {
      {"1", true, {1}},          // the third-newest entry
      {"3", true, {}},           // already on the clipboard
      {"99", true, {}},          // deleted meanwhile
      {std::nullopt, true, {}},  // no payload
      {"x1", true, {}},          // not an id
      {"", true, {}},            //
      {"2", false, {}},          // the page is gone
  };
  for (const auto& c : cases) {
    // Labels failures with the payload, or with "none" when there is no payload.
    SCOPED_TRACE(c.payload.value_or("none").toStdString());
    popup.calls.clear();
    events.clear();
    copied.clear();
    mounted = c.mounted;
    platform.tap(c.payload);
    EXPECT_EQ(popup.calls, QStringList({"showOrFocus"}));
    // As vectors: Qt 6.4 compares two empty lists with memcmp on a null pointer (UB).
    EXPECT_EQ(std::vector<qint64>(copied.begin(), copied.end()),
              std::vector<qint64>(c.copied.begin(), c.copied.end()));
    EXPECT_EQ(events, QStringList({"scroll"}));
  }
}

// A disabled answer finishes at once with false and opens the settings dialog. While that dialog
// is pending, a second check opens none. A yes launches the settings and closes the dialog, while
// no or none only close it. Unmounted, no dialog is opened at all.
TEST_F(NotificationServiceTest, DisabledNotificationsOfferTheSettingsOnce) {
  system.notificationsEnabled = false;
  QFuture<bool> first = service.checkNotificationsEnabled();
  ASSERT_TRUE(first.isFinished());
  EXPECT_FALSE(first.result());
  // The permission query must use the same app user model id that initialisation registers.
  EXPECT_EQ(system.askedIds, QStringList({"vellicor.desktop"}));
  EXPECT_TRUE(service.notificationsDialogOpen());
  EXPECT_FALSE(service.checkNotificationsEnabled().result());
  EXPECT_EQ(events, QStringList({"dialog"}));  // no second dialog while one is open
  answerDialog(true);
  EXPECT_EQ(events, QStringList({"dialog", "launch ms-settings:notifications"}));
  EXPECT_FALSE(service.notificationsDialogOpen());

  events.clear();
  service.checkNotificationsEnabled();
  answerDialog(false);
  service.checkNotificationsEnabled();
  answerDialog(std::nullopt);
  EXPECT_EQ(events, QStringList({"dialog", "dialog"}));

  events.clear();
  mounted = false;
  EXPECT_FALSE(service.checkNotificationsEnabled().result());
  EXPECT_TRUE(events.isEmpty());
}

// A true answer and a failed query both finish at once with true, and neither opens a dialog.
TEST_F(NotificationServiceTest, AFailedPermissionQueryCountsAsAllowed) {
  for (std::optional<bool> answer : {std::optional<bool>(true), std::optional<bool>()}) {
    system.notificationsEnabled = answer;
    QFuture<bool> result = service.checkNotificationsEnabled();
    ASSERT_TRUE(result.isFinished());
    EXPECT_TRUE(result.result());
  }
  EXPECT_TRUE(events.isEmpty());
}

}  // namespace
}  // namespace vellicor::notifications
