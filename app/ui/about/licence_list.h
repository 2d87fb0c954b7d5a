#pragma once

#include <QObject>
#include <QVariantList>

namespace vellicor::ui {

// The licences of the libraries and fonts the program ships, as the build made them from
// assets/licenses/licenses.txt (the resource ":/assets/licenses.json"). Exposed to QML as the
// QML singleton `Licences`: `entries` is a list of {name, licence, text} in list order;
// empty when the resource is missing or unreadable.
class LicenceList : public QObject {
  Q_OBJECT
  Q_PROPERTY(QVariantList entries READ entries CONSTANT)

 public:
  explicit LicenceList(QObject* parent = nullptr);

  QVariantList entries() const { return entries_; }

  static QVariantList read(const QString& resource);

 private:
  QVariantList entries_;
};

}  // namespace vellicor::ui
