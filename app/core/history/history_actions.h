#pragma once

#include "core/records/clipboard_entry.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace vellicor::history {

using HistoryList = QList<records::ClipboardEntry>;

// Stores the captured image and gives its file name (none when there is no image). Fails the
// add when the file cannot be written.
using SaveImage = std::function<QFuture<std::optional<QString>>()>;
using NotifyNewEntry = std::function<void(const records::ClipboardEntry&)>;

// A captured clipboard content to add, or to move to the top when its content is known.
struct AddEntryAction {
  std::int64_t id = 0;
  std::optional<QString> text{};
  std::optional<QString> html{};
  SaveImage saveImage{};  // empty: no image
  QStringList files{};
  std::int64_t hash = 0;
  QString appName{};
  QDateTime timestamp{};
  int maxEntries = 10;
  NotifyNewEntry notify{};  // empty: no notification
};

// The type of entry the content makes: files when there are paths, image when there is an
// image to save, else text. Content matches an entry only with an equal hash and this type.
inline records::ClipboardEntryType contentType(const AddEntryAction& action) {
  if (!action.files.isEmpty()) {
    return records::ClipboardEntryType::files;
  }
  return action.saveImage ? records::ClipboardEntryType::image : records::ClipboardEntryType::text;
}

struct ToggleFavoriteAction {
  std::int64_t id = 0;
  bool isFavorite = false;  // the new value
};

struct DeleteEntryAction {
  std::int64_t id = 0;
};

struct RemoveEntriesAction {
  std::function<bool(const records::ClipboardEntry&)> predicate;
};

using HistoryAction =
    std::variant<AddEntryAction, ToggleFavoriteAction, DeleteEntryAction, RemoveEntriesAction>;

// The clear-history predicates, over an entry and the id of the entry on the clipboard.
inline bool isPinnedNotCurrent(const records::ClipboardEntry& e, std::optional<std::int64_t> id) {
  return e.isFavorite && e.id != id;
}
inline bool isUnpinnedNotCurrent(const records::ClipboardEntry& e, std::optional<std::int64_t> id) {
  return !e.isFavorite && e.id != id;
}
inline bool isNotCurrent(const records::ClipboardEntry& e, std::optional<std::int64_t> id) {
  return e.id != id;
}
inline bool isUnpinned(const records::ClipboardEntry& e, std::optional<std::int64_t> /*id*/) {
  return !e.isFavorite;
}

// Defaults of the clear-history options dialog.
struct ClearHistoryOptions {
  bool clearClipboard = true;
  bool clearHistory = true;
  bool clearFavorites = false;
};

}  // namespace vellicor::history
