/*
 * Keeps test values in a std::map and checks the injected write error before touching anything, so
 * a failing setValue or remove leaves both values_ and the writes_ log as they were.
 */
#include "core/preferences/testing/memory_preference_store.h"

namespace vellicor::preferences {

std::optional<PreferenceValue> MemoryPreferenceStore::value(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void MemoryPreferenceStore::setValue(const QString& key, const PreferenceValue& value) {
  if (writeError_) {
    throw PreferenceError(*writeError_);
  }
  values_.insert_or_assign(key, value);
  writes_.append("set " + key);
}

void MemoryPreferenceStore::remove(const QString& key) {
  if (writeError_) {
    throw PreferenceError(*writeError_);
  }
  values_.erase(key);
  writes_.append("remove " + key);
}

// std::map iterates in key order, so keys comes out ascending as the PreferenceStore contract
// requires.
QStringList MemoryPreferenceStore::keys() const {
  QStringList result;
  for (const auto& entry : values_) {
    result.append(entry.first);
  }
  return result;
}

}  // namespace vellicor::preferences
