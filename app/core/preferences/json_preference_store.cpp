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

namespace vellicor::preferences {
namespace {

constexpr int kFormat = 1;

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

PreferenceValue decodeValue(const QString& key, const QJsonValue& json) {
  const auto bad = [&key](const char* why) {
    return PreferenceError(QString("Malformed preference \"%1\": %2").arg(key, why));
  };
  if (!json.isObject() || json.toObject().size() != 1) {
    throw bad("expected an object with one typed member");
  }
  const QJsonObject tagged = json.toObject();
  const QString type = tagged.begin().key();
  const QJsonValue v = tagged.begin().value();
  if (type == "text" && v.isString()) {
    return v.toString();
  }
  if (type == "bool" && v.isBool()) {
    return v.toBool();
  }
  if (type == "double" && v.isDouble()) {
    return v.toDouble();
  }
  if (type == "int" && v.isDouble()) {
    // toInteger answers its default for a number that is not an integer within 64 bits.
    const qint64 a = v.toInteger(0);
    if (a == v.toInteger(1)) {
      return a;
    }
    throw bad("not a 64-bit integer");
  }
  throw bad("unknown type or value");
}

}  // namespace

QByteArray JsonPreferenceStore::encode(const std::map<QString, PreferenceValue>& values) {
  QJsonObject entries;
  for (const auto& [key, value] : values) {
    entries.insert(key, encodeValue(value));
  }
  QJsonObject root;
  root.insert("format", kFormat);
  root.insert("values", entries);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::map<QString, PreferenceValue> JsonPreferenceStore::decode(const QByteArray& bytes) {
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    throw PreferenceError(QString("Malformed preference file: %1 at offset %2")
                              .arg(parseError.errorString())
                              .arg(parseError.offset));
  }
  const QJsonObject root = document.object();
  if (!document.isObject() || root.value("format") != QJsonValue(kFormat) ||
      !root.value("values").isObject()) {
    throw PreferenceError("Malformed preference file: unknown layout");
  }
  std::map<QString, PreferenceValue> values;
  const QJsonObject entries = root.value("values").toObject();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    values.emplace(it.key(), decodeValue(it.key(), it.value()));
  }
  return values;
}

std::unique_ptr<JsonPreferenceStore> JsonPreferenceStore::open(const QString& filePath) {
  std::map<QString, PreferenceValue> values;
  QFile file(filePath);
  if (file.exists()) {
    if (!file.open(QIODevice::ReadOnly)) {
      throw PreferenceError(
          QString("Cannot read preferences from %1: %2").arg(filePath, file.errorString()));
    }
    values = decode(file.readAll());
  }
  return std::unique_ptr<JsonPreferenceStore>(new JsonPreferenceStore(filePath, std::move(values)));
}

std::optional<PreferenceValue> JsonPreferenceStore::value(const QString& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void JsonPreferenceStore::setValue(const QString& key, const PreferenceValue& value) {
  if (const auto* real = std::get_if<double>(&value); real != nullptr && !std::isfinite(*real)) {
    throw PreferenceError(QString("Cannot store a non-finite number under \"%1\"").arg(key));
  }
  std::map<QString, PreferenceValue> next = values_;
  next.insert_or_assign(key, value);
  commit(std::move(next));
}

void JsonPreferenceStore::remove(const QString& key) {
  if (values_.find(key) == values_.end()) {
    return;
  }
  std::map<QString, PreferenceValue> next = values_;
  next.erase(key);
  commit(std::move(next));
}

QStringList JsonPreferenceStore::keys() const {
  QStringList result;
  for (const auto& entry : values_) {
    result.append(entry.first);
  }
  return result;
}

void JsonPreferenceStore::commit(std::map<QString, PreferenceValue> next) {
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
    file.cancelWriting();
    throw fail(why);
  }
  const QByteArray bytes = encode(next);
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    const QString why = file.errorString();
    file.cancelWriting();
    throw fail(why);
  }
  values_ = std::move(next);
}

}  // namespace vellicor::preferences
