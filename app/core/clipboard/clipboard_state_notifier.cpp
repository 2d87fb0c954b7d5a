/*
 * Keeps the last clipboard snapshot as reducer state. Each dispatched ReadClipboardAction becomes
 * a Run, which reads the clipboard asynchronously, retries on failure, compares the result with
 * the current state, asks the runner for the front application when needed, adds the content to
 * the history and publishes the snapshot. A Run keeps itself alive through shared_from_this
 * captures, and every callback is bound to lifetime_'s token. The constructor or startWatching()
 * dispatches the first read, only once.
 */
#include "core/clipboard/clipboard_state_notifier.h"

#include "core/clipboard/clipboard_content.h"
#include "core/clipboard/read_clipboard.h"
#include "core/history/future_utils.h"
#include "core/logging/logger.h"

#include <array>

namespace vellicor::clipboard {

using records::ClipboardState;

namespace {

// These are the waits before retries one to three; the size, 3, bounds the retries, which gives at
// most four reads.
constexpr std::array<int, 3> kRetryWaitsMs = {100, 200, 400};

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("ClipboardInfo"));
}

}  // namespace

// One ReadClipboardAction in flight: read (with retries), compare, name the source, add.
class ClipboardStateNotifier::Run : public std::enable_shared_from_this<Run> {
 public:
  Run(ClipboardStateNotifier& owner, ClipboardState current, ReadClipboardAction action)
      : owner_(owner), current_(std::move(current)), action_(std::move(action)) {
    // Started here so start() can return its future before any read completes.
    promise_.start();
  }

  QFuture<ClipboardState> start() {
    read(0);
    return promise_.future();
  }

 private:
  // One read of at most four. A failing read logs its error at once; an owner that did not
  // answer is retried quietly and costs one WARNING when the last read fails too.
  void read(std::size_t retries) {
    // self keeps the Run alive until this read's callback has run.
    auto self = shared_from_this();
    history::whenFinished(owner_.services_.clipboard.readAsync(), owner_.lifetime_.token(),
                          [self, retries](QFuture<std::shared_ptr<ClipboardReader>> done) {
                            std::optional<ClipboardState> snapshot;
                            std::optional<QString> unanswered;
                            try {
                              const std::shared_ptr<ClipboardReader> reader =
                                  history::takeResult(done);
                              snapshot = readClipboardFrom(*reader);
                              // The own image file and oversize list come from the latest read
                              // that succeeded.
                              self->ownImageFile_ = reader->ownImageFile();
                              self->oversize_ = reader->oversizeValues();
                            } catch (const ClipboardNotAnswered& error) {
                              // A missing answer is kept silent and is logged only if the last
                              // attempt also fails; other errors are logged at once.
                              unanswered = QString::fromStdString(error.what());
                            } catch (const std::exception& error) {
                              log().warning(QStringLiteral("Failed to read clipboard: ") +
                                            QString::fromStdString(error.what()));
                            }
                            self->afterAttempt(std::move(snapshot), unanswered, retries);
                          });
  }

  void afterAttempt(std::optional<ClipboardState> snapshot,
                    const std::optional<QString>& unanswered, std::size_t retries) {
    // Trace: retries is 0 on the first read; after three retries it equals 3, the array size, so a
    // fourth failure gives up and goes on with an empty ClipboardState.
    if (snapshot || retries >= kRetryWaitsMs.size()) {
      if (!snapshot && unanswered) {
        log().warning(QStringLiteral("Failed to read clipboard: ") + *unanswered);
      }
      afterRead(snapshot.value_or(ClipboardState{}));
      return;
    }
    auto self = shared_from_this();
    // Waits kRetryWaitsMs[retries]: 100 ms before the second read, 200 ms before the third, 400 ms
    // before the fourth.
    history::whenFinished(owner_.services_.clock.delay(kRetryWaitsMs[retries]),
                          owner_.lifetime_.token(),
                          [self, retries](QFuture<void>) { self->read(retries + 1); });
  }

  void afterRead(ClipboardState snapshot) {
    // force skips this test, so unchanged content is still added.
    if (!action_.force && isUnchanged(snapshot, current_)) {
      finish(current_);
      return;
    }
    // Oversize values are logged only for content that changed.
    for (const OversizeValue& value : oversize_) {
      log().warning(QStringLiteral("Clipboard %1 of at least %2 bytes is too large: %3")
                        .arg(value.format)
                        .arg(value.size)
                        .arg(value.kept
                                 ? QStringLiteral("only its first %1 characters are recorded")
                                       .arg(records::kMaxEntryTextLength)
                                 : QStringLiteral("it is not recorded")));
    }
    log().info(QStringLiteral("Clipboard state: ") + snapshot.logString());
    if (!snapshot.files.isEmpty()) {
      log().log(logging::Level::all,
                QStringLiteral("Clipboard files: ") + snapshot.filesLogString());
    }
    // An empty clipboard becomes the state without a history entry.
    if (snapshot.isClipboardEmpty()) {
      finish(snapshot);
      return;
    }
    snapshot_ = std::move(snapshot);
    // A given appName saves the call to the runner.
    if (action_.appName) {
      add(action_.appName);
      return;
    }
    auto self = shared_from_this();
    history::whenFinished(owner_.services_.runner.getFrontAppName(), owner_.lifetime_.token(),
                          [self](QFuture<QString> name) {
                            std::optional<QString> appName;
                            try {
                              appName = history::takeResult(name);
                            } catch (...) {
                              appName.reset();  // a failed or refused call: unknown source
                            }
                            self->add(appName);
                          });
  }

  void add(const std::optional<QString>& appName) {
    if (!owner_.services_.isMounted()) {
      // Nothing is remembered, so the content is examined again once the views are up.
      finish(current_);
      return;
    }
    auto self = shared_from_this();
    QFuture<std::optional<std::int64_t>> added =
        addToHistory(owner_.services_, snapshot_, appName, owner_.lifetime_.token(), ownHash());
    history::whenFinished(
        added, owner_.lifetime_.token(), [self](QFuture<std::optional<std::int64_t>> done) {
          try {
            const std::optional<std::int64_t> id = history::takeResult(done);
            // With an id, the published snapshot carries it; with none (nothing was added), the
            // snapshot is published as read.
            self->finish(id ? self->snapshot_.copyWith({.historyId = *id}) : self->snapshot_);
          } catch (...) {
            // A failed add fails this action's future instead of publishing a state.
            self->promise_.setException(std::current_exception());
            self->promise_.finish();
          }
        });
  }

  // When this program put one of its entries' images on the clipboard, that entry's hash: the
  // image offered back is re-encoded and would not hash like the bytes first captured.
  std::optional<std::int64_t> ownHash() const {
    // Applies only to an image-only snapshot whose reader named one of this program's own image
    // files.
    if (!ownImageFile_ || !snapshot_.image || !snapshot_.files.isEmpty()) {
      return std::nullopt;
    }
    // Searches the current history list; the first entry with the same image file gives the hash.
    for (const records::ClipboardEntry& entry : owner_.services_.history.value()) {
      if (entry.imageFile == ownImageFile_) {
        return entry.hash;
      }
    }
    return std::nullopt;
  }

  void finish(const ClipboardState& result) {
    // Guards against delivering a second result.
    if (promise_.future().isFinished()) {
      return;
    }
    promise_.addResult(result);
    promise_.finish();
  }

  ClipboardStateNotifier& owner_;
  ClipboardState current_;
  ReadClipboardAction action_;
  // Set only for changed, non-empty content; add() and ownHash() read it.
  ClipboardState snapshot_;
  std::optional<QString> ownImageFile_;
  QList<OversizeValue> oversize_;
  QPromise<ClipboardState> promise_;
};

ClipboardStateNotifier::ClipboardStateNotifier(CaptureServices services)
    : ReducingNotifier(ClipboardState{},
                       [this](const ClipboardState& current, const ReadClipboardAction& action) {
                         return handleClipboardChange(current, action);
                       }),
      services_(std::move(services)) {
  // When the views are mounted, the first read starts now; otherwise startWatching() starts it.
  if (services_.isMounted()) {
    initialReadDispatched_ = true;
    initialRead_ = dispatch(ReadClipboardAction{});
  }
}

ClipboardStateNotifier::~ClipboardStateNotifier() {
  // Clears the listener, since the listener set in startWatching() captures this.
  services_.clipboard.setChangeListener({});
}

void ClipboardStateNotifier::startWatching() {
  services_.clipboard.setChangeListener([this] { onClipboardChanged(); });
  if (!initialReadDispatched_) {
    initialReadDispatched_ = true;
    initialRead_ = dispatch(ReadClipboardAction{});
  }
}

QFuture<ClipboardState> ClipboardStateNotifier::onClipboardChanged() {
  return dispatch(ReadClipboardAction{});
}

bool ClipboardStateNotifier::isUnchanged(const ClipboardState& next,
                                         const ClipboardState& current) {
  // historyId is not compared, so a published state that carries an id still matches a fresh read
  // of the same content.
  return next.text == current.text && next.html == current.html && next.image == current.image &&
         next.files == current.files;
}

QFuture<ClipboardState> ClipboardStateNotifier::handleClipboardChange(
    const ClipboardState& current, const ReadClipboardAction& action) {
  // A new Run for each action; after this returns, it lives on through its own callbacks'
  // captures.
  auto run = std::make_shared<Run>(*this, current, action);
  return run->start();
}

}  // namespace vellicor::clipboard
