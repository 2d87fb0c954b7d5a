#pragma once

#include <QCoreApplication>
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

// Owned by an object that waits for futures: callbacks registered with its token are dropped
// once the object (and so its Lifetime) is gone.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  std::weak_ptr<void> token() const { return alive_; }

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Calls done(future) once future has finished, whether with a result, an exception or
// cancelled: at once when it already has, else from the application's event loop on the UI
// thread, and only while the owner of the lifetime token still exists. Needs a
// QCoreApplication for futures that are not finished yet.
template <typename T, typename Done>
void whenFinished(const QFuture<T>& future, std::weak_ptr<void> alive, Done done) {
  if (future.isFinished()) {
    done(future);
    return;
  }
  auto shared = std::make_shared<Done>(std::move(done));
  auto call = [shared, alive](const QFuture<T>& finished) {
    if (!alive.expired()) {
      (*shared)(finished);
    }
  };
  QFuture<T> copy = future;
  // The application object outlives every owner, so the continuation always has a live
  // context; the owner's own lifetime is checked through the token.
  QObject* context = QCoreApplication::instance();
  copy.then(context, [call](QFuture<T> finished) { call(finished); })
      .onCanceled(context, [call, copy] { call(copy); });
}

// The future with a cancellation that carries no result turned into an exception, for an
// onFailed() after it: Qt 6.4's failure handler reads the result of any future without an
// exception, so a future cancelled without one (a promise destroyed unfinished, as at shutdown)
// crashes it.
template <typename T>
QFuture<T> cancelledAsFailure(QFuture<T> future) {
  return future.onCanceled([]() -> T { throw std::runtime_error("operation cancelled"); });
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
