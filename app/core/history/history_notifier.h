#pragma once

#include "core/history/future_utils.h"
#include "core/history/history_actions.h"
#include "core/history/history_persistence.h"
#include "core/state/reducing_notifier.h"

#include <QHash>
#include <QObject>

#include <utility>

namespace vellicor::history {

// Owns the clipboard history: a list of entries, newest first, changed only by dispatched
// actions, reduced one at a time in dispatch order. Every change is written through
// HistoryPersistence before it is published; a failing write (or image save) fails the action
// and leaves the history as it was. UI thread only.
class HistoryNotifier : public state::ReducingNotifier<HistoryList, HistoryAction> {
 public:
  struct FileSystem {
    std::function<bool(const QString& path)> isDirectory;  // false on any failure
    std::function<void(const QString& path)> removeFile;   // failures ignored
  };

  // persistence must outlive the notifier. initial: the history as loaded.
  HistoryNotifier(HistoryPersistence& persistence, HistoryList initial,
                  FileSystem fileSystem = realFileSystem());

  // An add still waiting for its image fails ("history closed").
  ~HistoryNotifier() override;

  static FileSystem realFileSystem();

  // Position of the entry with this content hash and type; none when absent.
  std::optional<qsizetype> positionOfHash(std::int64_t hash,
                                          records::ClipboardEntryType type) const;
  // Position of the entry with this id (a scan from the top); none when absent.
  std::optional<qsizetype> positionOfId(std::int64_t id) const;

 private:
  using HashKey = std::pair<std::int64_t, int>;
  using HashIndex = QHash<HashKey, qsizetype>;

  QFuture<HistoryList> reduce(const HistoryList& current, const HistoryAction& action);
  QFuture<HistoryList> addEntry(const HistoryList& current, const AddEntryAction& action);
  HistoryList reCopy(const HistoryList& current, qsizetype position, const AddEntryAction& action);
  HistoryList addNew(const HistoryList& current, const AddEntryAction& action,
                     const std::optional<QString>& imageFile);
  HistoryList toggleFavorite(const HistoryList& current, const ToggleFavoriteAction& action);
  HistoryList deleteEntry(const HistoryList& current, const DeleteEntryAction& action);
  HistoryList removeEntries(const HistoryList& current, const RemoveEntriesAction& action);

  static HashIndex buildHashIndex(const HistoryList& list);
  void deleteImageFiles(const HistoryList& entries);

  HistoryPersistence& persistence_;
  FileSystem fileSystem_;
  HashIndex hashIndex_;
  std::weak_ptr<QPromise<HistoryList>> pendingAdd_;  // an add waiting for its image
  Lifetime lifetime_;
};

}  // namespace vellicor::history
