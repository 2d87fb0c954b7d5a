#pragma once

#include "core/runner_api/runner_api.h"

#include <QStringList>

#include <stdexcept>

namespace vellicor::runner_api {

// A runner for tests: answers at once with the configured values, or fails each call when
// the matching fail flag is set. Records the calls.
class FakeRunnerApi : public RunnerApi {
 public:
  QString frontAppName = QStringLiteral("Editor");
  bool failFrontAppName = false;
  bool copyImageReply = true;
  bool failCopyImage = false;
  bool failSimulatePaste = false;

  QStringList copiedImages;
  int pasteCount = 0;
  int frontAppNameCalls = 0;

  QFuture<QString> getFrontAppName() override {
    ++frontAppNameCalls;
    if (failFrontAppName) {
      return QtFuture::makeExceptionalFuture<QString>(
          std::make_exception_ptr(std::runtime_error("channel unavailable")));
    }
    return QtFuture::makeReadyFuture(frontAppName);
  }

  QFuture<bool> copyImage(const QString& imagePath) override {
    copiedImages.append(imagePath);
    if (failCopyImage) {
      return QtFuture::makeExceptionalFuture<bool>(
          std::make_exception_ptr(std::runtime_error("copyImage failed")));
    }
    return QtFuture::makeReadyFuture(copyImageReply);
  }

  QFuture<bool> simulatePaste() override {
    ++pasteCount;
    if (failSimulatePaste) {
      return QtFuture::makeExceptionalFuture<bool>(
          std::make_exception_ptr(std::runtime_error("simulatePaste failed")));
    }
    return QtFuture::makeReadyFuture(true);
  }
};

}  // namespace vellicor::runner_api
