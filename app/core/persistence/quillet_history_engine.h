#pragma once

#include "core/persistence/box_access.h"

#include <functional>

namespace quillet {
class StorageEngine;
}

namespace vellicor::persistence {

// HistoryStoreEngine on the store's StorageEngine.
// A box whose frames do not match the key it is opened with (the store's KeyMismatchError)
// is reported as BoxKeyMismatchError. The engine must outlive this object.
class QuilletHistoryEngine final : public HistoryStoreEngine {
 public:
  explicit QuilletHistoryEngine(quillet::StorageEngine& engine) : engine_(engine) {}

  void initEngine(const QString& folder) override;
  // Throws QuilletError before initEngine.
  QStringList setBoxAside(const QString& name) override;
  void registerHistoryAdapters() override;
  bool isBoxOpen(const QString& name) const override;
  std::shared_ptr<BoxAccess> openBox(const QString& name,
                                     const std::optional<historykey::HistoryKey>& key,
                                     bool readOnly = false) override;
  std::optional<QString> restoreBoxAside(const QString& name,
                                         const std::optional<historykey::HistoryKey>& key) override;
  bool boxFileExists(const QString& name) override;
  void closeBox(const QString& name) override;
  void deleteBoxFromDisk(const QString& name) override;

 private:
  quillet::StorageEngine& engine_;
};

// A QuilletHistoryEngine on a store engine of its own, which it owns (the program's one).
// onStoreEngine, when given, sees that store engine once, before any box is opened (the
// debug diagnostics attach there); what it keeps of it must go before the result does.
std::unique_ptr<HistoryStoreEngine> makeOwnedQuilletHistoryEngine(
    const std::function<void(quillet::StorageEngine&)>& onStoreEngine = {});

}  // namespace vellicor::persistence
