#pragma once

#include "core/clipboard/capture_settings.h"
#include "core/clipboard/clipboard_platform.h"
#include "core/clock/clock.h"
#include "core/history/future_utils.h"
#include "core/history/history_notifier.h"
#include "core/history/image_store.h"
#include "core/records/clipboard_state.h"
#include "core/runner_api/runner_api.h"
#include "core/state/reducing_notifier.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

namespace vellicor::clipboard {

// Re-read the clipboard. force skips the unchanged test; appName, when given, is used as the
// source application instead of asking the runner.
struct ReadClipboardAction {
  bool force = false;
  std::optional<QString> appName{};
};

// What capture needs from the rest of the application. Every reference must outlive the
// notifier; the functions are called on the UI thread.
struct CaptureServices {
  ClipboardPlatform& clipboard;
  history::HistoryNotifier& history;
  history::HistoryPersistence& persistence;
  history::ImageStore& images;
  runner_api::RunnerApi& runner;
  // Retry waits and the capture time (the entry's timestamp and image file name).
  clock::Clock& clock;
  std::function<CaptureSettings()> settings;
  // Whether the application's views are still up; when not, a change is not added.
  std::function<bool()> isMounted = [] { return true; };
  // The new-entry notification when the notification service is ready, else empty.
  std::function<history::NotifyNewEntry()> newEntryNotifier = [] {
    return history::NotifyNewEntry();
  };
};

// Adds a snapshot to the history with the capture settings applied; gives the new entry's id
// once the history has taken it, or none when nothing was added (an empty snapshot, an image
// or files the settings ignore). Fails when the id, the image or the history write fails.
// The result is delivered on the UI thread while the owner of alive exists.
// `hash`, when given, is recorded in place of the snapshot's content hash.
QFuture<std::optional<std::int64_t>> addToHistory(CaptureServices& services,
                                                  const records::ClipboardState& state,
                                                  const std::optional<QString>& appName,
                                                  std::weak_ptr<void> alive,
                                                  std::optional<std::int64_t> hash = {});

// The last clipboard snapshot. Each ReadClipboardAction re-reads the clipboard without waiting
// on its owner (up to four reads, 100, 200 and 400 ms apart on the clock, while reads fail or
// the owner does not answer; an owner that never answers costs one WARNING), keeps the state
// when the content is unchanged, and otherwise adds the content to the history and publishes
// the snapshot with the new entry's historyId. While the views are not mounted nothing is
// added and the state stays as it was. An image that this program put back on the clipboard
// is recorded under its entry's hash, so its entry moves to the top. Actions run one at a time
// in dispatch order. The first action is dispatched by the constructor when the views are
// mounted, else by startWatching(). UI thread only.
class ClipboardStateNotifier
    : public state::ReducingNotifier<records::ClipboardState, ReadClipboardAction> {
 public:
  explicit ClipboardStateNotifier(CaptureServices services);
  ~ClipboardStateNotifier() override;

  // Starts reporting clipboard changes to onClipboardChanged (and reads the clipboard when the
  // constructor did not).
  void startWatching();
  QFuture<records::ClipboardState> onClipboardChanged();

  // The first read, once it was dispatched.
  bool initialReadDispatched() const { return initialReadDispatched_; }
  const QFuture<records::ClipboardState>& initialRead() const { return initialRead_; }

  static bool isUnchanged(const records::ClipboardState& next,
                          const records::ClipboardState& current);

 private:
  class Run;
  QFuture<records::ClipboardState> handleClipboardChange(const records::ClipboardState& current,
                                                         const ReadClipboardAction& action);

  CaptureServices services_;
  history::Lifetime lifetime_;
  QFuture<records::ClipboardState> initialRead_;
  bool initialReadDispatched_ = false;
};

}  // namespace vellicor::clipboard
