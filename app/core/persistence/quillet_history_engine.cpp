/*
 * Adapts the store's StorageEngine to HistoryStoreEngine. QString names and folders are converted
 * to the store's std::string names and filesystem paths, and an optional history key becomes an
 * AES cipher, or none for a plain box. Each opened store box is wrapped in QuilletBox so callers
 * only see BoxAccess. makeOwnedQuilletHistoryEngine packages a StorageEngine together with a
 * QuilletHistoryEngine that refers to it, so the pair is created and destroyed as one object.
 */
#include "core/persistence/quillet_history_engine.h"

#include "core/persistence/history_record_adapters.h"
#include "store/quillet.h"

#include <filesystem>

namespace vellicor::persistence {
namespace {

// Goes through UTF-16 so that folder names with non-ASCII characters reach the filesystem
// unchanged.
std::filesystem::path toPath(const QString& path) {
  return std::filesystem::path(path.toStdU16String());
}

// One open box of the store.
class QuilletBox final : public BoxAccess {
 public:
  // Shares ownership of the store's box; every method below forwards to it as it is.
  explicit QuilletBox(std::shared_ptr<quillet::Box> box) : box_(std::move(box)) {}

  QString name() const override { return QString::fromStdString(box_->name()); }
  quillet::Value get(const quillet::Key& key, const quillet::Value& fallback) const override {
    return box_->get(key, fallback);
  }
  void put(const quillet::Key& key, const quillet::Value& value) override { box_->put(key, value); }
  std::vector<quillet::Key> keys() const override { return box_->keys(); }
  void write(const quillet::WriteBatch& batch) override { box_->write(batch); }
  void compact() override { box_->compact(); }

 private:
  std::shared_ptr<quillet::Box> box_;
};

// The store engine and the history engine on it, in the order they must be destroyed.
class OwnedQuilletHistoryEngine final : public HistoryStoreEngine {
 public:
  explicit OwnedQuilletHistoryEngine(
      const std::function<void(quillet::StorageEngine&)>& onStoreEngine) {
    // Runs once, inside the constructor, so it happens before the caller can open any box; an
    // empty function is skipped.
    if (onStoreEngine)
      onStoreEngine(engine_);
  }
  void initEngine(const QString& folder) override { history_.initEngine(folder); }
  QStringList setBoxAside(const QString& name) override { return history_.setBoxAside(name); }
  void registerHistoryAdapters() override { history_.registerHistoryAdapters(); }
  bool isBoxOpen(const QString& name) const override { return history_.isBoxOpen(name); }
  std::shared_ptr<BoxAccess> openBox(const QString& name,
                                     const std::optional<historykey::HistoryKey>& key,
                                     bool readOnly) override {
    return history_.openBox(name, key, readOnly);
  }
  std::optional<QString> restoreBoxAside(
      const QString& name, const std::optional<historykey::HistoryKey>& key) override {
    return history_.restoreBoxAside(name, key);
  }
  bool boxFileExists(const QString& name) override { return history_.boxFileExists(name); }
  void closeBox(const QString& name) override { history_.closeBox(name); }
  void deleteBoxFromDisk(const QString& name) override { history_.deleteBoxFromDisk(name); }

 private:
  // engine_ is declared before history_, so it is constructed first and destroyed last, and
  // history_'s reference to it stays valid for history_'s whole life.
  quillet::StorageEngine engine_;
  QuilletHistoryEngine history_{engine_};
};

}  // namespace

std::unique_ptr<HistoryStoreEngine> makeOwnedQuilletHistoryEngine(
    const std::function<void(quillet::StorageEngine&)>& onStoreEngine) {
  return std::make_unique<OwnedQuilletHistoryEngine>(onStoreEngine);
}

void QuilletHistoryEngine::initEngine(const QString& folder) {
  engine_.initEngine(toPath(folder));
}

QStringList QuilletHistoryEngine::setBoxAside(const QString& name) {
  QStringList kept;
  // The store returns the paths the box's files were moved to; they are turned back into QStrings
  // through UTF-16, and an empty list means nothing was moved.
  for (const auto& path : engine_.setBoxAside(name.toStdString())) {
    kept.append(QString::fromStdU16String(path.u16string()));
  }
  return kept;
}

void QuilletHistoryEngine::registerHistoryAdapters() {
  persistence::registerHistoryAdapters(engine_);
}

bool QuilletHistoryEngine::isBoxOpen(const QString& name) const {
  return engine_.isBoxOpen(name.toStdString());
}

namespace {

std::shared_ptr<const quillet::AesCipher> cipherFor(
    const std::optional<historykey::HistoryKey>& key) {
  // No key means a null cipher, which is what opens or restores the unencrypted box.
  if (!key) {
    return nullptr;
  }
  // A fresh cipher is built from the key's bytes on every call; nothing is cached between boxes.
  return std::make_shared<const quillet::AesCipher>(
      std::span<const std::uint8_t>(key->bytes().data(), key->bytes().size()));
}

}  // namespace

std::optional<QString> QuilletHistoryEngine::restoreBoxAside(
    const QString& name, const std::optional<historykey::HistoryKey>& key) {
  const auto from = engine_.restoreBoxAside(name.toStdString(), cipherFor(key));
  // An empty result means the store put no set-aside box back under this name.
  if (!from) {
    return std::nullopt;
  }
  return QString::fromStdU16String(from->u16string());
}

bool QuilletHistoryEngine::boxFileExists(const QString& name) {
  return engine_.boxFileExists(name.toStdString());
}

std::shared_ptr<BoxAccess> QuilletHistoryEngine::openBox(
    const QString& name, const std::optional<historykey::HistoryKey>& key, bool readOnly) {
  try {
    return std::make_shared<QuilletBox>(
        engine_.openBox(name.toStdString(), cipherFor(key), readOnly));
  } catch (const quillet::KeyMismatchError& e) {
    throw BoxKeyMismatchError(e.message());
  }
}

void QuilletHistoryEngine::closeBox(const QString& name) {
  // Closing a name that is not open does nothing, and lookupBox is only reached for a box the
  // engine reports as open.
  if (engine_.isBoxOpen(name.toStdString())) {
    engine_.lookupBox(name.toStdString())->closeBox();
  }
}

void QuilletHistoryEngine::deleteBoxFromDisk(const QString& name) {
  engine_.deleteBoxFromDisk(name.toStdString());
}

}  // namespace vellicor::persistence
