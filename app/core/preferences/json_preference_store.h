#pragma once

#include "core/preferences/preference_store.h"

#include <QByteArray>

#include <map>
#include <memory>

namespace vellicor::preferences {

// The preference store kept in one JSON file (format: README.md). Every write rewrites the
// whole file through a temporary file that replaces the old one by rename, so a crash leaves
// either the old or the new file, never a torn one. The folder is created on the first write.
class JsonPreferenceStore final : public PreferenceStore {
 public:
  // The file name inside the application-support folder.
  static constexpr const char* kFileName = "preferences.json";

  // Reads the file; a missing file is an empty store. Throws PreferenceError when the file
  // cannot be read or is not a preference file (malformed JSON, unknown layout, a value
  // of no known type).
  static std::unique_ptr<JsonPreferenceStore> open(const QString& filePath);

  // The file contents for a set of values, and the values of file contents (throws
  // PreferenceError). Exposed for tests of the format.
  static QByteArray encode(const std::map<QString, PreferenceValue>& values);
  static std::map<QString, PreferenceValue> decode(const QByteArray& bytes);

  const QString& filePath() const { return filePath_; }

  std::optional<PreferenceValue> value(const QString& key) const override;
  void setValue(const QString& key, const PreferenceValue& value) override;
  void remove(const QString& key) override;
  QStringList keys() const override;

  JsonPreferenceStore(const JsonPreferenceStore&) = delete;
  JsonPreferenceStore& operator=(const JsonPreferenceStore&) = delete;

 private:
  JsonPreferenceStore(QString filePath, std::map<QString, PreferenceValue> values)
      : filePath_(std::move(filePath)), values_(std::move(values)) {}

  // Writes next to the file and only then makes it the store's state.
  void commit(std::map<QString, PreferenceValue> next);

  QString filePath_;
  std::map<QString, PreferenceValue> values_;
};

}  // namespace vellicor::preferences
