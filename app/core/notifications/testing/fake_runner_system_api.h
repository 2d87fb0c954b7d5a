/*
 * Stands in for the runner's desktop queries in tests. Each query returns a future that is already
 * finished: it holds the configured value, or it fails with a runtime_error when that value is
 * empty. The permission query also records every app user model id it was asked about, so tests
 * can check which identity the service used.
 */
#pragma once

#include "core/history/future_utils.h"
#include "core/runner_api/runner_api.h"

#include <QPromise>

#include <memory>
#include <optional>
#include <stdexcept>

namespace vellicor::notifications {

// The runner's desktop questions, answered at once; an answer of none fails the call.
class FakeRunnerSystemApi : public runner_api::RunnerSystemApi {
 public:
  std::optional<bool> darkTaskbar = false;
  std::optional<bool> notificationsEnabled = true;
  std::optional<bool> highContrast = false;
  QStringList askedIds;

  QFuture<bool> isDarkTaskbar() override { return reply(darkTaskbar); }
  QFuture<bool> isNotificationsEnabled(const QString& appUserModelId) override {
    askedIds.append(appUserModelId);
    return reply(notificationsEnabled);
  }
  QFuture<bool> isHighContrast() override { return reply(highContrast); }

 private:
  static QFuture<bool> reply(std::optional<bool> value) {
    if (!value) {
      return history::failedFuture<bool>(
          std::make_exception_ptr(std::runtime_error("channel unavailable")));
    }
    return history::readyFuture(*value);
  }
};

}  // namespace vellicor::notifications
