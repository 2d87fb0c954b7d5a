/*
 * Implements the two paste hotkeys. Paste previous picks the entry behind the clipboard's one.
 * Paste sequential walks the history one entry per press, remembering the last pasted content hash
 * and the next entry id between presses. Both put the entry back through copyEntry, and the runner
 * is asked for the keystroke only when that copy gives true and the views are still mounted. Every
 * continuation is registered with lifetime_'s token.
 */
#include "core/paste/paste_hotkeys.h"

#include "core/logging/logger.h"

#include <stdexcept>

namespace vellicor::paste {

using records::ClipboardEntry;
using records::ClipboardEntryType;
using records::ClipboardState;

namespace {

// Files take precedence over an image, and an empty image counts as text. Sequential matching
// compares this kind as well as the hash, so only an entry of the clipboard's kind is matched.
ClipboardEntryType contentType(const ClipboardState& state) {
  if (!state.files.isEmpty()) {
    return ClipboardEntryType::files;
  }
  return state.image && !state.image->isEmpty() ? ClipboardEntryType::image
                                                : ClipboardEntryType::text;
}

// Turns an index one past the end back into 0; callers pass values no larger than size.
qsizetype wrapped(qsizetype position, qsizetype size) {
  return position < size ? position : 0;
}

}  // namespace

PasteCandidate pickPreviousEntry(const history::HistoryList& history,
                                 std::optional<std::int64_t> clipboardId) {
  if (history.isEmpty()) {
    throw std::invalid_argument("pickPreviousEntry needs a history");
  }
  // A one-entry history has nothing older, so that entry itself is pasted.
  if (history.size() == 1) {
    return {history[0]};
  }
  for (qsizetype k = 0; clipboardId && k < history.size(); ++k) {
    if (history[k].id == *clipboardId) {
      // Takes the entry just older than the clipboard's. From the last entry the pick wraps to
      // index 1, not 0: with ids 3, 2, 1 and clipboard id 1, this gives id 2.
      return {history[k + 1 < history.size() ? k + 1 : 1]};
    }
  }
  // No clipboard id, or an id not in the history: the second entry, so 99 gives id 2 in the same
  // list.
  return {history[1]};
}

PasteHotkeys::PasteHotkeys(Services services) : services_(std::move(services)) {}

template <typename Then>
QFuture<void> PasteHotkeys::copyThen(const ClipboardEntry& entry, Then then) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  history::whenFinished(services_.copyEntry(entry), lifetime_.token(),
                        [this, promise, then](QFuture<bool> copied) {
                          bool ok = false;
                          try {
                            // A failed copy counts as false, so then() does not run and nothing is
                            // pasted.
                            ok = history::takeResult(copied);
                          } catch (...) {
                            ok = false;
                          }
                          if (ok && services_.isMounted()) {
                            // then() runs before the keystroke is requested, so the sequential
                            // state moves on only after a copy succeeded.
                            then();
                            history::whenFinished(requestSimulatePaste(), lifetime_.token(),
                                                  [promise](QFuture<void>) { promise->finish(); });
                          } else {
                            promise->finish();
                          }
                        });
  return promise->future();
}

QFuture<void> PasteHotkeys::handlePastePreviousHotkey() {
  if (!services_.isMounted()) {
    return history::readyFuture();
  }
  const history::HistoryList& list = services_.history.value();
  if (list.isEmpty()) {
    return history::readyFuture();
  }
  const PasteCandidate candidate =
      pickPreviousEntry(list, services_.clipboardState.value().historyId);
  return copyThen(candidate.entry, [] {});
}

QFuture<void> PasteHotkeys::handlePasteSequentialHotkey() {
  if (!services_.isMounted()) {
    return history::readyFuture();
  }
  const history::HistoryList list = services_.history.value();
  const ClipboardState& snapshot = services_.clipboardState.value();
  const std::optional<std::int64_t> h =
      snapshot.isClipboardEmpty() ? std::nullopt : std::optional(snapshot.contentHash());
  // A press continues the run only while the clipboard still holds what the run last pasted;
  // anything copied in between starts a new run.
  const bool continues = h && sequenceHash_ && sequenceNextId_ && *h == *sequenceHash_;

  auto forget = [this] {
    sequenceHash_.reset();
    sequenceNextId_.reset();
    return history::readyFuture();
  };

  qsizetype pastePosition = 0;
  qsizetype nextPosition = 0;
  // A new run on a non-empty clipboard writes nothing and only sends the keystroke. The next id is
  // taken from behind the first entry whose hash and kind match, or is the newest entry when none
  // matches. With A, B, C and A on the clipboard, the next is B.
  if (!continues && h) {
    // A new run pastes what the clipboard already holds, and continues behind its entry.
    if (list.isEmpty()) {
      sequenceNextId_.reset();
    } else {
      qsizetype next = 0;
      const ClipboardEntryType type = contentType(snapshot);
      for (qsizetype k = 0; k < list.size(); ++k) {
        if (list[k].hash == *h && list[k].entryType() == type) {
          next = wrapped(k + 1, list.size());
          break;
        }
      }
      sequenceNextId_ = list[next].id;
    }
    sequenceHash_ = h;
    return requestSimulatePaste();
  }
  // Only a continued run or an empty clipboard gets here; with no history there is nothing to
  // paste, so the run is forgotten.
  if (list.isEmpty()) {
    return forget();
  }
  std::optional<qsizetype> found;
  if (continues) {
    for (qsizetype k = 0; k < list.size(); ++k) {
      if (list[k].id == *sequenceNextId_) {
        found = k;
        break;
      }
    }
  }
  if (found) {
    pastePosition = *found;
    nextPosition = wrapped(*found + 1, list.size());
  } else {
    pastePosition = 0;  // an empty clipboard, or the remembered entry is gone
    // With a single entry this wraps to 0, so the same entry comes next.
    nextPosition = wrapped(1, list.size());
  }
  const ClipboardEntry entry = list[pastePosition];
  const std::int64_t nextId = list[nextPosition].id;
  // The pasted entry's hash becomes the run's hash, so the next press continues only if the
  // clipboard still holds that entry.
  return copyThen(entry, [this, hash = entry.hash, nextId] {
    sequenceHash_ = hash;
    sequenceNextId_ = nextId;
  });
}

QFuture<void> PasteHotkeys::requestSimulatePaste() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  services_.beforePasteKeystroke();
  history::whenFinished(services_.runner.simulatePaste(), lifetime_.token(),
                        [promise](QFuture<bool> done) {
                          try {
                            // The runner's bool answer is ignored; only a std::exception is
                            // logged, and the promise finishes either way.
                            history::takeResult(done);
                          } catch (const std::exception& error) {
                            logging::Logger::named(QStringLiteral("HotkeyHelper"))
                                .warning(QStringLiteral("Failed to simulate paste"),
                                         QString::fromStdString(error.what()));
                          }
                          promise->finish();
                        });
  return promise->future();
}

}  // namespace vellicor::paste
