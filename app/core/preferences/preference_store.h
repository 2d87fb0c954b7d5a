#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <variant>

namespace vellicor::preferences {

// A failed read or write of the preference store. The message names the file and the cause.
class PreferenceError : public std::runtime_error {
 public:
  explicit PreferenceError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

// One stored value: text, 64-bit integer, double or bool.
using PreferenceValue = std::variant<QString, qint64, double, bool>;

// Typed values by key, one store per user. A write is durable when it returns; a write that
// throws PreferenceError leaves the store as it was. A typed getter answers none when the key
// is absent or holds a value of another type (the application never writes such a value, and
// reading it as absent lets the caller fall back to its default). UI thread only.
class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  virtual std::optional<PreferenceValue> value(const QString& key) const = 0;
  // Throws PreferenceError; on failure nothing changes.
  virtual void setValue(const QString& key, const PreferenceValue& value) = 0;
  // Removing an absent key succeeds. Throws PreferenceError.
  virtual void remove(const QString& key) = 0;
  // Every stored key, in ascending order.
  virtual QStringList keys() const = 0;
  // What opening the store had to pass over (values that could not be read), one line each.
  virtual QStringList openWarnings() const { return {}; }

  bool containsKey(const QString& key) const { return value(key).has_value(); }

  std::optional<QString> getString(const QString& key) const { return typed<QString>(key); }
  std::optional<qint64> getInt(const QString& key) const { return typed<qint64>(key); }
  std::optional<double> getDouble(const QString& key) const { return typed<double>(key); }
  std::optional<bool> getBool(const QString& key) const { return typed<bool>(key); }

  void setString(const QString& key, const QString& v) { setValue(key, PreferenceValue(v)); }
  void setInt(const QString& key, qint64 v) { setValue(key, PreferenceValue(v)); }
  void setDouble(const QString& key, double v) { setValue(key, PreferenceValue(v)); }
  void setBool(const QString& key, bool v) { setValue(key, PreferenceValue(v)); }

 private:
  template <typename T>
  std::optional<T> typed(const QString& key) const {
    const std::optional<PreferenceValue> v = value(key);
    if (v && std::holds_alternative<T>(*v)) {
      return std::get<T>(*v);
    }
    return std::nullopt;
  }
};

}  // namespace vellicor::preferences
