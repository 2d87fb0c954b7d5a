/*
 * Keeps preferences in a JSON file holding a format number and a "values" object, where each value
 * is tagged by its type. open reads and decodes the file when one exists. decode keeps the values
 * it can read and sets the others aside as raw JSON, so they are written back unchanged. setValue
 * and remove build the next map and pass it to commit, which rewrites the whole file through
 * QSaveFile. commit updates the in-memory state only after the write succeeds, so a failed write
 * leaves the store as it was. A file of a newer format is never written, and changes to it last
 * only in memory.
 */
#include "core/preferences/json_preference_store.h"

#include "core/files/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>

#include <cmath>
#include <variant>

namespace vellicor::preferences {
namespace {

constexpr int kFormat = 1;

// Each value becomes an object with one member named after its type, e.g. 5 becomes {"int": 5} and
// true becomes {"bool": true}.
QJsonObject encodeValue(const PreferenceValue& value) {
  QJsonObject tagged;
  if (const auto* text = std::get_if<QString>(&value)) {
    tagged.insert("text", *text);
  } else if (const auto* integer = std::get_if<qint64>(&value)) {
    tagged.insert("int", QJsonValue(*integer));
  } else if (const auto* real = std::get_if<double>(&value)) {
    tagged.insert("double", *real);
  } else {
    tagged.insert("bool", std::get<bool>(value));
  }
  return tagged;
}

// The value of one tagged member, or the reason it cannot be read.
std::variant<PreferenceValue, QString> decodeValue(const QJsonValue& json) {
  // Anything but an object with exactly one member is refused, so the single member read below is
  // the type tag and its value.
  if (!json.isObject() || json.toObject().size() != 1) {
    return QString("expected an object with one typed member");
  }
  const QJsonObject tagged = json.toObject();
  const QString type = tagged.begin().key();
  const QJsonValue v = tagged.begin().value();
  if (type == "text" && v.isString()) {
    return PreferenceValue(v.toString());
  }
  if (type == "bool" && v.isBool()) {
    return PreferenceValue(v.toBool());
  }
  // Non-finite numbers are refused here as they are in setValue.
  if (type == "double" && v.isDouble() && std::isfinite(v.toDouble())) {
    return PreferenceValue(v.toDouble());
  }
  if (type == "int" && v.isDouble()) {
    // toInteger answers its default for a number that is not an integer within 64 bits.
    const qint64 a = v.toInteger(0);
    // Reading with two different defaults tells a real integer from a fallback: 3.0 gives 3 both
    // times, while 3.5 gives 0 and then 1 and is refused.
    if (a == v.toInteger(1)) {
      return PreferenceValue(a);
    }
    return QString("not a 64-bit integer");
  }
  return QString("unknown type or value");
}

// Preference files are a few hundred bytes; anything far larger is not one.
constexpr qint64 kLargestFile = qint64{4} << 20;

}  // namespace

QByteArray JsonPreferenceStore::encode(const std::map<QString, PreferenceValue>& values,
                                       const std::map<QString, QJsonValue>& unreadable) {
  QJsonObject entries;
  // Unreadable entries go in first, so a readable value under the same key would replace them.
  for (const auto& [key, value] : unreadable) {
    entries.insert(key, value);  // kept as they were, for a version that can read them
  }
  for (const auto& [key, value] : values) {
    entries.insert(key, encodeValue(value));
  }
  QJsonObject root;
  root.insert("format", kFormat);
  root.insert("values", entries);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

JsonPreferenceStore::Contents JsonPreferenceStore::decode(const QByteArray& bytes) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  // On a parse error nothing is read; the error text and byte offset go into the exception.
  if (parseError.error != QJsonParseError::NoError) {
    throw PreferenceError(QString("Malformed preference file: %1 at offset %2")
                              .arg(parseError.errorString())
                              .arg(parseError.offset));
  }
  const QJsonObject root = document.object();
  // A JSON array, or an object without a "values" object, is refused as a whole.
  if (!document.isObject() || !root.value("values").isObject()) {
    throw PreferenceError("Malformed preference file: unknown layout");
  }
  Contents contents;
  const QJsonValue format = root.value("format");
  // A missing or non-numeric format counts as the current one; only a larger number marks the file
  // as newer.
  contents.newerFormat = format.isDouble() && format.toDouble() > kFormat;
  const QJsonObject entries = root.value("values").toObject();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    auto decoded = decodeValue(it.value());
    if (auto* value = std::get_if<PreferenceValue>(&decoded)) {
      contents.values.emplace(it.key(), std::move(*value));
    } else {
      // The raw JSON is kept, but the key reads as unset because value and keys look only at
      // values_.
      contents.unreadable.emplace(it.key(), it.value());
      contents.warnings.append(QString("The preference \"%1\" cannot be read (%2); it counts as "
                                       "not set.")
                                   .arg(it.key(), std::get<QString>(decoded)));
    }
  }
  if (contents.newerFormat) {
    contents.warnings.append(QString("The preference file was written by a newer version (format "
                                     "%1); it is read as far as it can be and not overwritten: "
                                     "changes last until the application ends.")
                                 .arg(format.toDouble()));
  }
  return contents;
}

std::unique_ptr<JsonPreferenceStore> JsonPreferenceStore::open(const QString& filePath) {
  Contents contents;
  const QFileInfo info(filePath);
  // A missing path opens an empty store. isSymLink catches a dangling link, which then fails
  // isFile and throws rather than being written over.
  if (info.exists() || info.isSymLink()) {
    // Never a FIFO, a device or a folder: reading one could block or never end.
    if (!info.isFile()) {
      throw PreferenceError(
          QString("Cannot read preferences from %1: not a regular file").arg(filePath));
    }
    if (info.size() > kLargestFile) {
      throw PreferenceError(QString("Cannot read preferences from %1: %2 bytes is too large for "
                                    "a preference file")
                                .arg(filePath)
                                .arg(info.size()));
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
      throw PreferenceError(
          QString("Cannot read preferences from %1: %2").arg(filePath, file.errorString()));
    }
    // Reading at most one byte past the limit bounds the read even if the file grew after the size
    // check.
    contents = decode(file.read(kLargestFile + 1));
  }
  return std::unique_ptr<JsonPreferenceStore>(
      new JsonPreferenceStore(filePath, std::move(contents)));
}

std::optional<PreferenceValue> JsonPreferenceStore::value(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void JsonPreferenceStore::setValue(const QString& key, const PreferenceValue& value) {
  // The check comes before any copy or write, so a refused value changes nothing.
  if (const auto* real = std::get_if<double>(&value); real != nullptr && !std::isfinite(*real)) {
    throw PreferenceError(QString("Cannot store a non-finite number under \"%1\"").arg(key));
  }
  std::map<QString, PreferenceValue> next = values_;
  next.insert_or_assign(key, value);
  commit(std::move(next), key);
}

void JsonPreferenceStore::remove(const QString& key) {
  // A key held only as unreadable still commits, so its raw entry is dropped from the file.
  if (values_.find(key) == values_.end() && unreadable_.find(key) == unreadable_.end()) {
    return;
  }
  std::map<QString, PreferenceValue> next = values_;
  next.erase(key);
  commit(std::move(next), key);
}

QStringList JsonPreferenceStore::keys() const {
  QStringList result;
  for (const auto& entry : values_) {
    result.append(entry.first);
  }
  return result;
}

void JsonPreferenceStore::commit(std::map<QString, PreferenceValue> next, const QString& key) {
  // Both maps are worked on as copies, so a throw below leaves values_ and unreadable_ untouched.
  std::map<QString, QJsonValue> unreadable = unreadable_;
  unreadable.erase(key);  // the key's new value (or its removal) replaces what could not be read
  if (newerFormat_) {
    values_ = std::move(next);
    unreadable_ = std::move(unreadable);
    return;
  }
  const auto fail = [this](const QString& why) {
    return PreferenceError(QString("Cannot write preferences to %1: %2").arg(filePath_, why));
  };
  const QString folder = QFileInfo(filePath_).absolutePath();
  if (!files::makePrivatePath(folder)) {
    throw fail(QString("cannot create the folder %1").arg(folder));
  }
  QSaveFile file(filePath_);
  // The new file is still empty when its mode is set; the rename keeps the mode.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(files::kPrivateFile)) {
    const QString why = file.errorString();
    // cancelWriting discards the temporary file, so the existing preference file stays as it was.
    file.cancelWriting();
    throw fail(why);
  }
  const QByteArray bytes = encode(next, unreadable);
  // A short write fails just as a failed commit does.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    const QString why = file.errorString();
    file.cancelWriting();
    throw fail(why);
  }
  // The state is replaced only after the file was committed.
  values_ = std::move(next);
  unreadable_ = std::move(unreadable);
}

}  // namespace vellicor::preferences
