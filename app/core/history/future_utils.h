#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

namespace vellicor::history {

// A finished future holding value. (QtFuture::makeReadyFuture treats a QList argument as a
// list of results; this never does.)
template <typename T>
QFuture<T> readyFuture(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

inline QFuture<void> readyFuture() {
  QPromise<void> promise;
  promise.start();
  promise.finish();
  return promise.future();
}

template <typename T>
QFuture<T> failedFuture(std::exception_ptr error) {
  QPromise<T> promise;
  promise.start();
  promise.setException(std::move(error));
  promise.finish();
  return promise.future();
}

// Calls done(future) once future has finished, whether with a result, an exception or
// cancelled: at once when it already has, else on context's thread. done is dropped when
// context is destroyed first.
template <typename T, typename Done>
void whenFinished(const QFuture<T>& future, QObject* context, Done done) {
  if (future.isFinished()) {
    done(future);
    return;
  }
  auto shared = std::make_shared<Done>(std::move(done));
  QFuture<T> copy = future;
  copy.then(context, [shared](QFuture<T> finished) { (*shared)(finished); })
      .onCanceled(context, [shared, copy] { (*shared)(copy); });
}

// The result of a finished future; rethrows its exception, and throws for a cancelled one.
template <typename T>
T takeResult(QFuture<T> future) {
  if (future.isCanceled()) {
    future.waitForFinished();  // rethrows a stored exception
    throw std::runtime_error("operation cancelled");
  }
  return future.result();
}

inline void takeResult(QFuture<void> future) {
  future.waitForFinished();  // rethrows a stored exception
  if (future.isCanceled()) {
    throw std::runtime_error("operation cancelled");
  }
}

}  // namespace vellicor::history
