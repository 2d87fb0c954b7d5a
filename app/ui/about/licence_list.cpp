/*
 * Reads the licence resource once, at construction, into QML-visible variants.
 */
#include "ui/about/licence_list.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace vellicor::ui {

LicenceList::LicenceList(QObject* parent)
    : QObject(parent), entries_(read(QStringLiteral(":/assets/licenses.json"))) {}

QVariantList LicenceList::read(const QString& resource) {
  QFile file(resource);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  // Invalid JSON or a non-array document gives an empty list, like a missing resource.
  return document.isArray() ? document.array().toVariantList() : QVariantList();
}

}  // namespace vellicor::ui
