/*
 * Keeps the set of unreadable image paths behind a mutex, so add and remove may run on any thread,
 * and posts the warning, the revision bump and changed() as queued calls that run on this object's
 * thread.
 */
#include "ui/images/image_failures.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace vellicor::ui {

ImageFailures::ImageFailures(Warn warn, QObject* parent)
    : QObject(parent), warn_(std::move(warn)) {}

void ImageFailures::add(const QString& path, const QString& reason) {
  {
    const QMutexLocker lock(&mutex_);
    // A path already recorded returns here, so repeated failures neither warn nor bump revision
    // again.
    if (paths_.contains(path)) {
      return;
    }
    paths_.insert(path);
  }
  QMetaObject::invokeMethod(
      this,
      [this, message = QStringLiteral("Cannot load image %1: %2").arg(path, reason)] {
        if (warn_) {
          warn_(message);
        }
        ++revision_;
        emit changed();
      },
      Qt::QueuedConnection);
}

void ImageFailures::remove(const QString& path) {
  bool removed = false;
  {
    const QMutexLocker lock(&mutex_);
    // Only a path that was recorded leads to a changed() signal.
    removed = paths_.remove(path);
  }
  if (removed) {
    QMetaObject::invokeMethod(
        this,
        [this] {
          ++revision_;
          emit changed();
        },
        Qt::QueuedConnection);
  }
}

bool ImageFailures::contains(const QString& path) const {
  const QMutexLocker lock(&mutex_);
  return paths_.contains(path);
}

}  // namespace vellicor::ui
