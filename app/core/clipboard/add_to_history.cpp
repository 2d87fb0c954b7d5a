/*
 * Turns a clipboard snapshot into an AddEntryAction and dispatches it to the history, answering
 * with the new entry's id. The settings are read once per call. Empty snapshots, and content the
 * settings ignore, end at once with no id. The action carries a deferred image save, the clamped
 * history depth and, when notifications are on, the notifier. The id is allocated before dispatch
 * so it can be returned whether the history finishes at once or later.
 */
#include "core/clipboard/clipboard_state_notifier.h"
#include "core/history/future_utils.h"
#include "core/settings/history_depth.h"

namespace vellicor::clipboard {

using history::AddEntryAction;
using records::ClipboardState;

namespace {

// The first kMaxEntryTextLength code units, one fewer when the cut would split a surrogate
// pair.
QString capText(const QString& text) {
  // Called only when the text is longer than kMaxEntryTextLength, so at(length) is in range. If
  // the unit at length-1 is a high surrogate and the next is a low one, the cut moves back by one
  // to keep the pair whole.
  qsizetype length = records::kMaxEntryTextLength;
  if (text.at(length - 1).isHighSurrogate() && text.at(length).isLowSurrogate()) {
    --length;
  }
  return text.left(length);
}

}  // namespace

QFuture<std::optional<std::int64_t>> addToHistory(CaptureServices& services,
                                                  const ClipboardState& state,
                                                  const std::optional<QString>& appName,
                                                  std::weak_ptr<void> alive,
                                                  std::optional<std::int64_t> hash) {
  using Result = std::optional<std::int64_t>;
  if (state.isClipboardEmpty()) {
    return history::readyFuture<Result>(std::nullopt);
  }
  const CaptureSettings settings = services.settings();
  const QString imagesDir = services.persistence.imagesDir();
  const bool hasImage = state.image && !state.image->isEmpty();
  if ((settings.ignoreImages && hasImage) || (settings.ignoreFiles && !state.files.isEmpty())) {
    return history::readyFuture<Result>(std::nullopt);
  }

  AddEntryAction action;
  try {
    action.id = services.persistence.nextEntryId();
  } catch (...) {
    // A failed id allocation fails the returned future instead of throwing to the caller.
    return history::failedFuture<Result>(std::current_exception());
  }
  const QDateTime now = services.clock.now();
  action.timestamp = now.toUTC();
  action.hash = hash.value_or(state.contentHash());
  action.text = state.text;
  action.html = settings.preserveFormatting ? state.html : std::nullopt;
  // Over-long text is cut and its HTML dropped, because the HTML would no longer match the kept
  // text.
  if (action.text && action.text->size() > records::kMaxEntryTextLength) {
    action.text = capText(*action.text);
    action.html.reset();
  }
  action.maxEntries = static_cast<int>(settings::clampHistoryDepth(settings.historyDepth));
  if (settings.showNotifications) {
    action.notify = services.newEntryNotifier();
  }
  if (hasImage) {
    history::ImageStore* images = &services.images;
    // The lambda copies state, imagesDir and now, so the save can run after this call returns,
    // with the same capture time as the entry.
    action.saveImage = [images, state, imagesDir, now] {
      return images->saveClipboardImage(state, imagesDir, now);
    };
  }
  action.files = state.files;
  action.appName = appName.value_or(QString());

  const std::int64_t id = action.id;
  QFuture<history::HistoryList> added = services.history.dispatch(std::move(action));
  // A history that finished synchronously is answered with a ready future, and no promise is made.
  if (added.isFinished()) {
    try {
      history::takeResult(added);
      return history::readyFuture<Result>(id);
    } catch (...) {
      return history::failedFuture<Result>(std::current_exception());
    }
  }
  auto promise = std::make_shared<QPromise<Result>>();
  promise->start();
  // Passing alive ties delivery of the result to its owner's lifetime.
  history::whenFinished(added, std::move(alive), [promise, id](QFuture<history::HistoryList> f) {
    try {
      history::takeResult(f);
      promise->addResult(id);
    } catch (...) {
      promise->setException(std::current_exception());
    }
    promise->finish();
  });
  return promise->future();
}

}  // namespace vellicor::clipboard
