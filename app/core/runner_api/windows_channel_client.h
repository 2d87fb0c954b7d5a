#pragma once

#include "core/runner_api/runner_api.h"
#include "platform/channel/method_channel.h"

#include <QString>

#include <string>

namespace vellicor::runner_api {

// The application's end of the channel "vellicor/windows": every runner method as a future,
// and the runner's "edgeTrigger" call handed to a handler. A call that the runner answers
// with an error, "not implemented" or a value of another kind fails its future with a
// std::runtime_error naming the method. UI thread only; the messenger must outlive this
// object. Futures of calls still unanswered when it is destroyed stay unfinished.
class WindowsChannelClient final : public RunnerApi,
                                   public RunnerWindowApi,
                                   public RunnerSystemApi {
 public:
  static constexpr const char* kChannelName = "vellicor/windows";

  explicit WindowsChannelClient(channel::BinaryMessenger& messenger);
  WindowsChannelClient(const WindowsChannelClient&) = delete;
  WindowsChannelClient& operator=(const WindowsChannelClient&) = delete;

  // Replaces the receiver of "edgeTrigger"; an empty handler ignores the calls.
  void setEdgeTriggerHandler(EdgeTriggerHandler handler);

  QFuture<QString> getFrontAppName() override;
  QFuture<bool> copyImage(const QString& imagePath) override;
  QFuture<bool> simulatePaste() override;

  QFuture<bool> centerWindow() override;
  QFuture<std::int64_t> getDwmBounds() override;
  QFuture<bool> moveWindowNA(double x, double y, double scaleFactor) override;
  QFuture<bool> showActivate() override;
  QFuture<bool> setFrameChanged() override;
  QFuture<bool> setDmwBorderColor(std::int64_t colorRef) override;
  QFuture<bool> startEdgeMonitor(bool onRight, int threshold, int dwellMs, int cooldownMs) override;
  QFuture<bool> stopEdgeMonitor() override;

  QFuture<bool> isDarkTaskbar() override;
  QFuture<bool> isNotificationsEnabled(const QString& appUserModelId) override;
  QFuture<bool> isHighContrast() override;

 private:
  QFuture<bool> callBool(const std::string& method, channel::EncodableValue arguments = {});

  channel::MethodChannel channel_;
  EdgeTriggerHandler edgeTrigger_;
};

}  // namespace vellicor::runner_api
