#pragma once

#include "core/history/future_utils.h"
#include "core/history/history_actions.h"
#include "core/notifications/notification_platform.h"
#include "core/records/clipboard_entry.h"
#include "core/runner_api/runner_api.h"
#include "core/window/popup_window_control.h"

#include <QFuture>

#include <cstdint>
#include <functional>
#include <optional>

namespace vellicor::notifications {

// The new-entry notifications, a click on one of them, and the check that the desktop lets
// the application show them. UI thread only; every reference must outlive the service.
class NotificationService {
 public:
  static constexpr char kAppIconAsset[] = "assets/img/app_icon-256.png";
  static constexpr char kNotificationSettingsUri[] = "ms-settings:notifications";

  struct Services {
    NotificationPlatform& platform;
    runner_api::RunnerSystemApi& system;
    window::PopupWindowControl& window;
    std::function<QString(const QString& assetPath)> assetFilePath;
    std::function<bool()> notificationSound;
    std::function<QString()> imagesDir;
    records::ClipboardEntry::NotificationTexts texts;
    // The historyId of the current clipboard snapshot.
    std::function<std::optional<std::int64_t>()> clipboardHistoryId;
    std::function<std::optional<records::ClipboardEntry>(std::int64_t id)> findEntry;
    std::function<bool()> historyPageMounted;
    std::function<QFuture<bool>(const records::ClipboardEntry&)> copyEntry;
    std::function<void()> scrollHistoryToTop;
    // Shows the notifications-disabled dialog; true: open the system's settings, none:
    // dismissed.
    std::function<QFuture<std::optional<bool>>()> showDisabledDialog;
    std::function<void(const QString& uri)> launchUri;
  };

  explicit NotificationService(Services services);

  // Initialises the platform once with the application's identity and handleNotificationTap;
  // notificationsReady is its answer (none or a failure: false). Never fails.
  QFuture<void> initNotifications();
  bool notificationsReady() const { return ready_; }
  // notifyNewEntry while ready, else empty (the capture then asks for no notification).
  history::NotifyNewEntry newEntryNotifier();

  // Shows the toast of a new or re-copied entry: no title, the entry's notification text,
  // payload its id, the default sound unless notification sound is off. A toast that cannot
  // be shown is dropped.
  void notifyNewEntry(const records::ClipboardEntry& entry);
  // Shows a toast with a message of the application's own (toast id 1, no payload, silent):
  // a problem the user must know of while the pop-up is hidden. False when it cannot be shown
  // (not ready, or the platform refused it).
  bool notifyMessage(const QString& message);
  // Shows the pop-up; for the payload of an entry that is still in the history and not the
  // clipboard's own, puts that entry on the clipboard; then scrolls the list to the top.
  void handleNotificationTap(const std::optional<QString>& payload);
  // Asks the runner whether notifications are allowed (an error or no reply: allowed); when
  // not and the page is mounted, offers the system's settings. Answers the result.
  QFuture<bool> checkNotificationsEnabled();
  // Shows the dialog unless it is open already; true opens the system's settings.
  QFuture<void> showNotificationsDisabledDialog();
  void openNotificationSettings();
  // Withdraws every toast shown (notifications turned off).
  void cancelAll();

  bool notificationsDialogOpen() const { return dialogOpen_; }

 private:
  Services services_;
  bool initialized_ = false;
  bool ready_ = false;
  bool dialogOpen_ = false;
  history::Lifetime lifetime_;
};

}  // namespace vellicor::notifications
