#pragma once

#include "core/clipboard/clipboard_platform.h"
#include "core/clipboard/clipboard_state_notifier.h"
#include "core/clock/clock.h"
#include "core/filter/filter_notifier.h"
#include "core/filter/history_views.h"
#include "core/filter/search_text_cache.h"
#include "core/history/history_notifier.h"
#include "core/history/image_store.h"
#include "core/paste/copy_back.h"
#include "core/paste/paste_hotkeys.h"
#include "core/persistence/persistence_service.h"
#include "core/runner_api/runner_api.h"
#include "core/settings/argb_color.h"
#include "core/settings/settings_notifier.h"
#include "core/state/notifier.h"
#include "core/storedimages/stored_images.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace vellicor::app {

// The three values start-up puts into the state container, in this order.
struct StateOverrides {
  std::shared_ptr<persistence::PersistenceService> persistence;
  QStringList arguments;
  std::optional<settings::ArgbColor> accentColor;
};

// The services outside the state that the providers call. Each must outlive the container.
struct StateServices {
  clipboard::ClipboardPlatform& clipboard;
  runner_api::RunnerApi& runner;
  clock::Clock& clock;
  settings::SettingsNotifier::SideEffects settingsSideEffects;
  QString version;
  // Whether the views are still up (capture and paste act only then).
  std::function<bool()> isMounted = [] { return true; };
  // The new-entry notification, when the notification service is ready.
  std::function<history::NotifyNewEntry()> newEntryNotifier = [] {
    return history::NotifyNewEntry();
  };
  std::function<void(const QString& message)> showErrorSnackBar = [](const QString&) {};
  // The image files at rest (encrypted while history encryption is on); none: written and
  // read as plain files.
  storedimages::StoredImages* storedImages = nullptr;
  // Called right before the runner is asked for the paste keystroke (Ctrl+V).
  std::function<void()> beforePasteKeystroke = [] {};
};

// The single owner of the application's state: one notifier per provider, built from the
// start-up overrides, with no observers. Capture reads the clipboard and watches it from
// startCapture() on (or from the container's building when the views are already up). UI
// thread only.
class AppState {
 public:
  AppState(StateOverrides overrides, StateServices services);
  ~AppState();
  AppState(const AppState&) = delete;
  AppState& operator=(const AppState&) = delete;

  // Starts reporting clipboard changes to the clipboard-state notifier and captures what the
  // clipboard holds now.
  void startCapture();
  // Finishes once a first clipboard read made while building has been handled (never fails;
  // at once when the views are not up yet).
  QFuture<void> initialized() const;

  persistence::PersistenceService& persistenceProvider() const { return *persistence_; }
  const QStringList& argumentsProvider() const { return arguments_; }
  state::Notifier<std::optional<settings::ArgbColor>>& accentColorProvider() {
    return accentColor_;
  }
  const QString& versionProvider() const { return version_; }

  settings::SettingsNotifier& settingsProvider() { return settings_; }
  history::HistoryNotifier& historyProvider() { return history_; }
  filter::FilterNotifier& filterProvider() { return filter_; }
  state::Notifier<filter::FilteredHistory>& filteredHistoryProvider() {
    return views_.filteredHistory();
  }
  state::Notifier<QStringList>& appNamesProvider() { return views_.appNames(); }
  clipboard::ClipboardStateNotifier& clipboardStateProvider() { return *clipboardState_; }

  paste::PasteHotkeys& pasteHotkeys() { return *pasteHotkeys_; }
  // True while a clipboard change or a history change is still on its way to the store.
  bool hasPendingWrites() const;
  // Puts an entry back on the clipboard (copyEntryToClipboard); true once it is there.
  QFuture<bool> copyEntry(const records::ClipboardEntry& entry);

 private:
  StateServices services_;
  std::shared_ptr<persistence::PersistenceService> persistence_;
  QStringList arguments_;
  state::Notifier<std::optional<settings::ArgbColor>> accentColor_;
  QString version_;

  settings::SettingsNotifier settings_;
  history::HistoryNotifier history_;
  filter::SearchTextCache searchCache_;
  filter::FilterNotifier filter_;
  filter::HistoryViews views_;
  history::ImageStore images_;
  paste::CopyBackServices copyBack_;
  std::unique_ptr<clipboard::ClipboardStateNotifier> clipboardState_;
  std::unique_ptr<paste::PasteHotkeys> pasteHotkeys_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // copies in flight check it
};

}  // namespace vellicor::app
