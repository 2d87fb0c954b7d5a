#pragma once

#include "core/preferences/preference_store.h"

#include <map>

namespace vellicor::preferences {

// A preference store in memory, for tests: it counts writes and can be told to fail them.
class MemoryPreferenceStore final : public PreferenceStore {
 public:
  MemoryPreferenceStore() = default;
  explicit MemoryPreferenceStore(std::map<QString, PreferenceValue> values)
      : values_(std::move(values)) {}

  std::optional<PreferenceValue> value(const QString& key) const override;
  void setValue(const QString& key, const PreferenceValue& value) override;
  void remove(const QString& key) override;
  QStringList keys() const override;

  // While set, every setValue and remove throws PreferenceError with this text.
  void failWrites(std::optional<QString> error) { writeError_ = std::move(error); }
  // Successful setValue and remove calls so far, in order, as "set key" / "remove key".
  const QStringList& writes() const { return writes_; }

 private:
  std::map<QString, PreferenceValue> values_;
  std::optional<QString> writeError_;
  QStringList writes_;
};

}  // namespace vellicor::preferences
