#pragma once

#include "core/historykey/history_key.h"
#include "store/quillet.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellicor::persistence {

// What the history needs of one open box of the store. Every call is synchronous: a write
// has changed the box's memory and appended its frames when it returns, or it throws
// quillet::QuilletError and the box is as it was. A box that was closed throws on every call.
class BoxAccess {
 public:
  virtual ~BoxAccess() = default;

  virtual QString name() const = 0;
  // The value under key, or defaultValue when the key is absent.
  virtual quillet::Value get(const quillet::Key& key, const quillet::Value& defaultValue) const = 0;
  virtual void put(const quillet::Key& key, const quillet::Value& value) = 0;
  // Every key, integers first in ascending order.
  virtual std::vector<quillet::Key> keys() const = 0;
  // The batch's puts and deletions as one write (one append), in the batch's order.
  virtual void write(const quillet::WriteBatch& batch) = 0;
  virtual void compact() = 0;
};

// A box none of whose frames verify under the key it was opened with (another key, or a key
// missing or given where none was used). The store left the box's files untouched.
class BoxKeyMismatchError : public quillet::QuilletError {
 public:
  using quillet::QuilletError::QuilletError;
};

// The store's engine as the persistence service uses it. Box names are compared
// case-insensitively by the engine; the service uses lower-case names only.
class HistoryStoreEngine {
 public:
  virtual ~HistoryStoreEngine() = default;

  // Starts the engine with folder (absolute) as the home of its box files.
  virtual void initEngine(const QString& folder) = 0;
  // Keeps the files of a box that is not open by renaming them aside (the store's
  // setBoxAside); returns their new paths, none when the box had no files. Throws when a file
  // cannot be renamed.
  virtual QStringList setBoxAside(const QString& name) = 0;
  // registerHistoryAdapters on the engine's type registry.
  virtual void registerHistoryAdapters() = 0;
  virtual bool isBoxOpen(const QString& name) const = 0;
  // Opens (or creates) the box, encrypted with key when given. Throws QuilletError; throws
  // BoxKeyMismatchError when the box's frames were written under another key. readOnly: reads
  // the box's file as it is (nothing created, locked or repaired; no file reads as empty), and
  // every write to the box throws.
  virtual std::shared_ptr<BoxAccess> openBox(const QString& name,
                                             const std::optional<historykey::HistoryKey>& key,
                                             bool readOnly = false) = 0;
  // When the box has no file, puts back the newest of its set-aside files that key (none:
  // unencrypted) can read; returns where it came from, none when there was none.
  virtual std::optional<QString> restoreBoxAside(
      const QString& name, const std::optional<historykey::HistoryKey>& key) = 0;
  // Whether the box has a file on disk.
  virtual bool boxFileExists(const QString& name) = 0;
  // Closes the open box of that name; the box objects handed out throw from then on.
  virtual void closeBox(const QString& name) = 0;
  // Removes the files of the box, closing it first when it is open.
  virtual void deleteBoxFromDisk(const QString& name) = 0;
};

}  // namespace vellicor::persistence
