/*
 * Computes the shown version lazily: the first property read or load() queues startLookup on the
 * event loop, which asks the source for a future. Its result or failure goes through finish, which
 * sets status and version together and emits changed once. A QPointer guard keeps late
 * continuations from touching a destroyed provider.
 */
#include "ui/about/version_provider.h"

#include <QDate>
#include <QMetaObject>
#include <QPointer>

namespace vellicor::ui {

VersionProvider::VersionProvider(Source source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {}

QString VersionProvider::version() const {
  load();
  return version_;
}

bool VersionProvider::available() const {
  load();
  return status_ == Status::available;
}

bool VersionProvider::failed() const {
  load();
  return status_ == Status::failed;
}

void VersionProvider::load() const {
  if (started_) {
    return;
  }
  started_ = true;
  // Started from the event loop: a property read (a binding) never sees changed() inside it.
  auto* self = const_cast<VersionProvider*>(this);
  QMetaObject::invokeMethod(
      self, [self] { self->startLookup(); }, Qt::QueuedConnection);
}

void VersionProvider::startLookup() {
  auto* self = this;
  QFuture<QString> lookup;
  try {
    // An empty Source yields a default QFuture, which is invalid and so fails below.
    lookup = source_ ? source_() : QFuture<QString>();
  } catch (...) {
    self->finish(Status::failed, {});
    return;
  }
  if (!lookup.isValid()) {
    self->finish(Status::failed, {});
    return;
  }
  QPointer<VersionProvider> guard(self);
  lookup
      .then(self,
            [guard](const QString& productVersion) {
              if (!guard) {
                return;
              }
              // Example: "1.0.5+13" shows as "1.0.5"; an empty or all-blank version fails.
              const QString shown = displayVersion(productVersion);
              guard->finish(shown.isEmpty() ? Status::failed : Status::available, shown);
            })
      .onFailed(self, [guard] {
        if (guard) {
          guard->finish(Status::failed, {});
        }
      });
}

QString VersionProvider::displayVersion(const QString& productVersion) {
  const qsizetype plus = productVersion.indexOf(QLatin1Char('+'));
  return (plus < 0 ? productVersion : productVersion.left(plus)).trimmed();
}

QString VersionProvider::ownershipLine() const {
  return ownershipLineFor(QDate::currentDate().year());
}

QString VersionProvider::ownershipLineFor(int year) {
  return QStringLiteral("\u00A9 %1 Vellicor").arg(year);
}

void VersionProvider::finish(Status status, const QString& version) {
  status_ = status;
  // Cleared for every status but available, so the version property is empty when failed.
  version_ = status == Status::available ? version : QString();
  emit changed();
}

QFuture<QString> buildProductVersion() {
  return QtFuture::makeReadyFuture(QStringLiteral(VELLICOR_PRODUCT_VERSION));
}

}  // namespace vellicor::ui
