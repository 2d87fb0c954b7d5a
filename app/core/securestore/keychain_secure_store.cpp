/*
 * Turns QtKeychain's signal-based jobs into futures. Each call creates a job under the store's
 * service name and connects its finished signal to a lambda that fills a shared promise. Only then
 * does it start the job. A missing entry reads as none, and every other keychain error fails the
 * future with SecureStoreError.
 */
#include "core/securestore/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

#include <QPromise>

#include <memory>

namespace vellicor::securestore {
namespace {

QString describe(const QKeychain::Job& job) {
  const QString text = job.errorString();
  // Falls back to the numeric error code when the keychain gives no text.
  return text.isEmpty() ? QStringLiteral("secure store error %1").arg(job.error()) : text;
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

QFuture<std::optional<QString>> KeychainSecureStore::read(const QString& name) {
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  promise->start();
  // The job deletes itself after finished(); the promise outlives it through the lambda.
  auto* job = new QKeychain::ReadPasswordJob(service_);
  // Plain-text fallback is off, so an unreachable keyring fails the call instead of storing the
  // secret elsewhere.
  job->setInsecureFallback(false);
  job->setKey(name);
  // The job is also the connection's context object, so the connection ends with the job.
  QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* finished) {
    auto* readJob = static_cast<QKeychain::ReadPasswordJob*>(finished);
    if (finished->error() == QKeychain::NoError) {
      promise->addResult(std::optional<QString>(readJob->textData()));
    } else if (finished->error() == QKeychain::EntryNotFound) {
      promise->addResult(std::optional<QString>());
    } else {
      promise->setException(std::make_exception_ptr(SecureStoreError(describe(*finished))));
    }
    promise->finish();
  });
  QFuture<std::optional<QString>> future = promise->future();
  job->start();
  return future;
}

QFuture<void> KeychainSecureStore::write(const QString& name, const QString& value) {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  auto* job = new QKeychain::WritePasswordJob(service_);
  job->setInsecureFallback(false);
  job->setKey(name);
  job->setTextData(value);
  QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job* finished) {
    // A successful write finishes the future with no result; only an error sets an exception.
    if (finished->error() != QKeychain::NoError) {
      promise->setException(std::make_exception_ptr(SecureStoreError(describe(*finished))));
    }
    promise->finish();
  });
  QFuture<void> future = promise->future();
  job->start();
  return future;
}

}  // namespace vellicor::securestore
