#pragma once

#include "core/preferences/preference_store.h"

#include <QByteArray>
#include <QJsonValue>
#include <QStringList>

#include <map>
#include <memory>

namespace vellicor::preferences {

// The preference store kept in one JSON file (format: README.md). Every write rewrites the
// whole file through a temporary file that replaces the old one by rename, so a crash leaves
// either the old or the new file, never a torn one. The folder is created on the first write.
//
// A value that does not decode counts as absent for its key alone (openWarnings names it) and
// is written back unchanged until its key is set or removed. A file of a newer format is read
// as far as it can be and never overwritten: changes then live in memory only.
class JsonPreferenceStore final : public PreferenceStore {
 public:
  // The file name inside the application-support folder.
  static constexpr const char* kFileName = "preferences.json";

  // Reads the file; a missing file is an empty store. Throws PreferenceError when the file
  // cannot be read at all: not a regular file (a FIFO, a device, a folder), far too large,
  // malformed JSON or no "values" object.
  static std::unique_ptr<JsonPreferenceStore> open(const QString& filePath);

  // What a file holds: the values that decode, the raw members that do not, one warning per
  // such member, and whether its format is newer than this version's.
  struct Contents {
    std::map<QString, PreferenceValue> values;
    std::map<QString, QJsonValue> unreadable;
    QStringList warnings;
    bool newerFormat = false;
  };

  // The file contents for a set of values (and members kept as they were), and the contents
  // of a file (throws PreferenceError as open does). Exposed for tests of the format.
  static QByteArray encode(const std::map<QString, PreferenceValue>& values,
                           const std::map<QString, QJsonValue>& unreadable = {});
  static Contents decode(const QByteArray& bytes);

  const QString& filePath() const { return filePath_; }

  std::optional<PreferenceValue> value(const QString& key) const override;
  void setValue(const QString& key, const PreferenceValue& value) override;
  void remove(const QString& key) override;
  QStringList keys() const override;
  QStringList openWarnings() const override { return warnings_; }

  JsonPreferenceStore(const JsonPreferenceStore&) = delete;
  JsonPreferenceStore& operator=(const JsonPreferenceStore&) = delete;

 private:
  JsonPreferenceStore(QString filePath, Contents contents)
      : filePath_(std::move(filePath)),
        values_(std::move(contents.values)),
        unreadable_(std::move(contents.unreadable)),
        warnings_(std::move(contents.warnings)),
        newerFormat_(contents.newerFormat) {}

  // Writes next (key is the one changed) to the file and only then makes it the store's state.
  void commit(std::map<QString, PreferenceValue> next, const QString& key);

  QString filePath_;
  std::map<QString, PreferenceValue> values_;
  std::map<QString, QJsonValue> unreadable_;
  QStringList warnings_;
  bool newerFormat_ = false;
};

}  // namespace vellicor::preferences
