/*
 * Keeps the clipboard history as a reducing notifier: each action is reduced against the current
 * list into a future of the next list, ready at once except when an added entry's image must first
 * be saved. Changes write to persistence before they rebuild the hash index or delete image files,
 * so a failing write leaves both as they were. The hash index maps each entry's hash and type to
 * its position, which lets re-copied content move to the top instead of being added twice. The
 * destructor fails a still-pending image add.
 */
#include "core/history/history_notifier.h"

#include "core/history/future_utils.h"

#include <QFile>
#include <QFileInfo>

namespace vellicor::history {

using records::ClipboardEntry;
using records::ClipboardEntryFile;

namespace {

// Lets std::visit below take one lambda per action type.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

HistoryNotifier::HistoryNotifier(HistoryPersistence& persistence, HistoryList initial,
                                 FileSystem fileSystem)
    : ReducingNotifier(std::move(initial),
                       [this](const HistoryList& current, const HistoryAction& action) {
                         return reduce(current, action);
                       }),
      persistence_(persistence),
      fileSystem_(std::move(fileSystem)),
      hashIndex_(buildHashIndex(value())) {}

HistoryNotifier::~HistoryNotifier() {
  // Finish the pending action while the base notifier can still take its result.
  if (const auto pending = pendingAdd_.lock()) {
    pending->setException(std::make_exception_ptr(std::runtime_error("history closed")));
    pending->finish();
  }
}

HistoryNotifier::FileSystem HistoryNotifier::realFileSystem() {
  // Folders are told apart by QFileInfo; removal ignores QFile::remove's result, so a missing file
  // is no error.
  return {[](const QString& path) { return QFileInfo(path).isDir(); },
          [](const QString& path) { QFile::remove(path); }};
}

std::optional<qsizetype> HistoryNotifier::positionOfHash(std::int64_t hash,
                                                         records::ClipboardEntryType type) const {
  // Keys pair the hash with the type index, so equal hashes of a text and an image never match
  // each other.
  const auto it = hashIndex_.constFind({hash, records::entryTypeIndex(type)});
  if (it == hashIndex_.constEnd()) {
    return std::nullopt;
  }
  return *it;
}

std::optional<qsizetype> HistoryNotifier::positionOfId(std::int64_t id) const {
  const HistoryList& list = value();
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (list[i].id == id) {
      return i;
    }
  }
  return std::nullopt;
}

HistoryNotifier::HashIndex HistoryNotifier::buildHashIndex(const HistoryList& list) {
  HashIndex index;
  index.reserve(list.size());
  for (qsizetype p = 0; p < list.size(); ++p) {
    // QHash::insert replaces an earlier value, so when two entries share hash and type the later,
    // older position is kept.
    index.insert({list[p].hash, list[p].entryTypeIndex()}, p);
  }
  return index;
}

QFuture<HistoryList> HistoryNotifier::reduce(const HistoryList& current,
                                             const HistoryAction& action) {
  return std::visit(
      Overloaded{
          [&](const AddEntryAction& a) { return addEntry(current, a); },
          [&](const ToggleFavoriteAction& a) { return readyFuture(toggleFavorite(current, a)); },
          [&](const DeleteEntryAction& a) { return readyFuture(deleteEntry(current, a)); },
          [&](const RemoveEntriesAction& a) { return readyFuture(removeEntries(current, a)); },
      },
      action);
}

QFuture<HistoryList> HistoryNotifier::addEntry(const HistoryList& current,
                                               const AddEntryAction& action) {
  // Known content, with the same hash and type, is moved to the top under the new id instead of
  // being added again.
  if (const auto position = positionOfHash(action.hash, contentType(action))) {
    return readyFuture(reCopy(current, *position, action));
  }
  if (!action.saveImage) {
    return readyFuture(addNew(current, action, std::nullopt));
  }
  // An image add finishes only once the save does; pendingAdd_ remembers its promise so the
  // destructor can fail it.
  auto promise = std::make_shared<QPromise<HistoryList>>();
  promise->start();
  pendingAdd_ = promise;
  // current and action are copied into the callback, so the new list is built from the list this
  // action was reduced against.
  whenFinished(action.saveImage(), lifetime_.token(),
               [this, current, action, promise](QFuture<std::optional<QString>> saved) {
                 try {
                   // takeResult rethrows a failed save and throws for a cancelled one, and either
                   // way the add fails through the promise.
                   promise->addResult(addNew(current, action, takeResult(saved)));
                 } catch (...) {
                   promise->setException(std::current_exception());
                 }
                 promise->finish();
               });
  return promise->future();
}

HistoryList HistoryNotifier::reCopy(const HistoryList& current, qsizetype position,
                                    const AddEntryAction& action) {
  const ClipboardEntry& old = current[position];
  // The moved entry keeps the old text, files, image and favourite state, and takes the new id,
  // html and time in UTC.
  const ClipboardEntry moved =
      old.copyWith({.id = action.id, .html = action.html, .timestamp = action.timestamp.toUTC()});
  HistoryList next;
  next.reserve(current.size());
  next.append(moved);
  // Example: [A, B, C] with C re-copied at position 2 becomes [C', A, B].
  for (qsizetype i = 0; i < current.size(); ++i) {
    if (i != position) {
      next.append(current[i]);
    }
  }
  // The old id is deleted and the moved entry written under its new id, together with the new
  // order.
  persistence_.persistHistory(
      {.writeOrder = true, .list = next, .deletedIds = {old.id}, .entries = {moved}});
  hashIndex_ = buildHashIndex(next);
  if (action.notify) {
    action.notify(moved);
  }
  return next;
}

HistoryList HistoryNotifier::addNew(const HistoryList& current, const AddEntryAction& action,
                                    const std::optional<QString>& imageFile) {
  ClipboardEntry entry;
  entry.id = action.id;
  entry.text = action.text;
  entry.html = action.html;
  entry.imageFile = imageFile;
  for (const QString& path : action.files) {
    bool isDirectory = false;
    // A path whose check throws is recorded as a plain file rather than failing the add.
    try {
      isDirectory = fileSystem_.isDirectory(path);
    } catch (...) {
      isDirectory = false;
    }
    entry.files.append(ClipboardEntryFile{path, isDirectory});
  }
  entry.hash = action.hash;
  entry.appName = action.appName;
  entry.isFavorite = false;
  entry.timestamp = action.timestamp.toUTC();

  // Trim: pinned entries always stay; unpinned ones (the new entry first) up to maxEntries.
  HistoryList next;
  next.reserve(current.size() + 1);
  next.append(entry);
  // Starts at 1 because the new entry counts against maxEntries. Example: maxEntries 3 and [U1, P,
  // U2, U3] gives [new, U1, P, U2] and drops U3; the pinned P is not counted.
  qsizetype unpinnedKept = 1;
  QList<std::int64_t> droppedIds;
  HistoryList dropped;
  for (const ClipboardEntry& old : current) {
    if (old.isFavorite || unpinnedKept < action.maxEntries) {
      unpinnedKept += old.isFavorite ? 0 : 1;
      next.append(old);
    } else {
      droppedIds.append(old.id);
      dropped.append(old);
    }
  }

  // Persisting comes before the index rebuild and the removal of dropped images, so a failed write
  // changes neither.
  try {
    persistence_.persistHistory(
        {.writeOrder = true, .list = next, .deletedIds = droppedIds, .entries = {entry}});
  } catch (...) {
    // The entry never made it into the history: its image file must not stay behind.
    if (const auto path = entry.storedImagePath(persistence_.imagesDir())) {
      fileSystem_.removeFile(*path);
    }
    // Without an image the exception leaves reduce directly; with one, the save callback turns it
    // into the promise's exception.
    throw;
  }
  hashIndex_ = buildHashIndex(next);
  deleteImageFiles(dropped);
  if (action.notify) {
    action.notify(entry);
  }
  return next;
}

HistoryList HistoryNotifier::toggleFavorite(const HistoryList& current,
                                            const ToggleFavoriteAction& action) {
  const auto position = positionOfId(action.id);
  // An unknown id leaves the list as it is and writes nothing.
  if (!position) {
    return current;
  }
  HistoryList next = current;
  next[*position] = current[*position].copyWith({.isFavorite = action.isFavorite});
  // Order and hashes are unchanged, so only this one entry is written and the index is kept.
  persistence_.persistHistory({.list = next, .entries = {next[*position]}});
  return next;
}

HistoryList HistoryNotifier::deleteEntry(const HistoryList& current,
                                         const DeleteEntryAction& action) {
  const auto position = positionOfId(action.id);
  if (!position) {
    return current;
  }
  const HistoryList removed = {current[*position]};
  HistoryList next = current;
  next.removeAt(*position);
  persistence_.persistHistory(
      {.writeOrder = true, .list = next, .deletedIds = {action.id}, .clear = next.isEmpty()});
  hashIndex_ = buildHashIndex(next);
  deleteImageFiles(removed);
  return next;
}

HistoryList HistoryNotifier::removeEntries(const HistoryList& current,
                                           const RemoveEntriesAction& action) {
  HistoryList next;
  HistoryList removed;
  QList<std::int64_t> removedIds;
  for (const ClipboardEntry& entry : current) {
    // An empty predicate removes nothing, yet the unchanged list is still written.
    if (action.predicate && action.predicate(entry)) {
      removed.append(entry);
      removedIds.append(entry.id);
    } else {
      next.append(entry);
    }
  }
  persistence_.persistHistory(
      {.writeOrder = true, .list = next, .deletedIds = removedIds, .clear = next.isEmpty()});
  hashIndex_ = buildHashIndex(next);
  deleteImageFiles(removed);
  return next;
}

void HistoryNotifier::deleteImageFiles(const HistoryList& entries) {
  const QString imagesDir = persistence_.imagesDir();
  for (const ClipboardEntry& entry : entries) {
    if (const auto path = entry.storedImagePath(imagesDir)) {
      try {
        fileSystem_.removeFile(*path);
      } catch (...) {
        // A file that is gone or locked stays as it is; the entry is removed regardless.
      }
    }
  }
}

}  // namespace vellicor::history
