/*
 * A test double for the share platform: each files or text request is appended to `requests` with
 * its anchor, and an already finished future is returned, failed with a ShareError carrying
 * `failWith` when that is set.
 */
#pragma once

#include "core/share/share_platform.h"

#include <QList>
#include <QPromise>

#include <optional>

namespace vellicor::share {

// SharePlatform for tests: records every request and finishes it at once, or fails it with
// `failWith`.
class RecordingShare : public SharePlatform {
 public:
  struct Request {
    QStringList files;
    std::optional<QString> text;
    QRectF anchor;
  };

  bool isAvailable = true;
  std::optional<QString> failWith;
  QList<Request> requests;

  bool available() const override { return isAvailable; }
  QFuture<void> shareFiles(const QStringList& paths, const QRectF& anchor) override {
    requests.append({paths, std::nullopt, anchor});
    return finish();
  }
  QFuture<void> shareText(const QString& text, const QRectF& anchor) override {
    requests.append({{}, text, anchor});
    return finish();
  }

 private:
  // The promise is finished before its future is returned, so a caller that waits on it needs no
  // event loop.
  QFuture<void> finish() {
    QPromise<void> promise;
    promise.start();
    if (failWith) {
      promise.setException(std::make_exception_ptr(ShareError(failWith->toStdString())));
    }
    promise.finish();
    return promise.future();
  }
};

}  // namespace vellicor::share
