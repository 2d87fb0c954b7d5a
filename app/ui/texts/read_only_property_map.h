#pragma once

#include <QQmlPropertyMap>

namespace vellicor::ui {

// A property map that QML can read but not write: an assignment from QML keeps the value.
// C++ changes values with insert(), which notifies the bindings that read them.
class ReadOnlyPropertyMap : public QQmlPropertyMap {
  Q_OBJECT

 public:
  explicit ReadOnlyPropertyMap(QObject* parent = nullptr) : QQmlPropertyMap(this, parent) {}

 protected:
  QVariant updateValue(const QString& key, const QVariant&) override { return value(key); }
};

}  // namespace vellicor::ui
