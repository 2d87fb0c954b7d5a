/*
 * Carries each runner method over the method channel. A method packs its arguments into a map, and
 * invoke sends them and hands back a future. The reply callback then converts the answer, or turns
 * a bad reply into a std::runtime_error. Each future comes from a QPromise shared with that
 * callback, so the promise lives until the runner answers. The constructor also registers the
 * handler for calls from the runner, and only edgeTrigger is served.
 */
#include "core/runner_api/windows_channel_client.h"

#include <QPromise>

#include <memory>
#include <stdexcept>

namespace vellicor::runner_api {

using channel::EncodableMap;
using channel::EncodableValue;
using channel::MethodResponse;

namespace {

// Builds the message for a failed call: the error code and any message for an error reply, a fixed
// text for "not implemented", and otherwise a success whose value had the wrong kind.
std::runtime_error callFailure(const std::string& method, const MethodResponse& response) {
  if (response.isError()) {
    return std::runtime_error(method + " failed: " + response.error.code +
                              (response.error.message ? ": " + *response.error.message : ""));
  }
  if (response.isNotImplemented()) {
    return std::runtime_error(method + " is not implemented by the runner");
  }
  return std::runtime_error(method + " answered a value of another kind");
}

// Invokes `method` and finishes the returned future with `convert(value)`; convert returns
// none for a value of the wrong kind.
template <class T, class Convert>
QFuture<T> invoke(channel::MethodChannel& channel, const std::string& method,
                  EncodableValue arguments, Convert convert) {
  // Held in a shared pointer so the reply callback keeps the promise alive after this function
  // returns; it is started before its future is handed out.
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  channel.invokeMethod(
      method, std::move(arguments), [promise, method, convert](MethodResponse response) {
        std::optional<T> value;
        if (response.isSuccess()) {
          value = convert(response.value);
        }
        // A reply that is not a success, or whose value convert rejects, leaves value empty and
        // fails the future; finish runs in both cases, so no waiter is left hanging.
        if (value) {
          promise->addResult(std::move(*value));
        } else {
          promise->setException(std::make_exception_ptr(callFailure(method, response)));
        }
        promise->finish();
      });
  return future;
}

// Only a real bool passes; integers such as 1 and null values give none.
std::optional<bool> asBool(const EncodableValue& value) {
  if (const bool* b = value.getIf<bool>()) {
    return *b;
  }
  return std::nullopt;
}

}  // namespace

WindowsChannelClient::WindowsChannelClient(channel::BinaryMessenger& messenger)
    : channel_(messenger, kChannelName) {
  channel_.setMethodCallHandler(
      [this](const channel::MethodCall& call, channel::MethodResult result) {
        if (call.method != "edgeTrigger") {
          result.notImplemented();
          return;
        }
        // A missing onRight, or one that is not a bool, counts as the right edge.
        bool onRight = true;
        if (const EncodableValue* value = call.arguments.find("onRight")) {
          onRight = asBool(*value).value_or(true);
        }
        // The runner gets its reply before the handler runs, so the answer does not wait on
        // whatever the handler does.
        result.success();
        if (edgeTrigger_) {
          edgeTrigger_(onRight);
        }
      });
}

void WindowsChannelClient::setEdgeTriggerHandler(EdgeTriggerHandler handler) {
  edgeTrigger_ = std::move(handler);
}

QFuture<bool> WindowsChannelClient::callBool(const std::string& method, EncodableValue arguments) {
  return invoke<bool>(channel_, method, std::move(arguments), asBool);
}

QFuture<QString> WindowsChannelClient::getFrontAppName() {
  return invoke<QString>(
      channel_, "getFrontAppName", {}, [](const EncodableValue& value) -> std::optional<QString> {
        if (const std::string* text = value.getIf<std::string>()) {
          // Text arrives as UTF-8 bytes; any other kind of value fails the call.
          return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
        }
        return std::nullopt;
      });
}

QFuture<bool> WindowsChannelClient::copyImage(const QString& imagePath) {
  return callBool("copyImage", EncodableMap{{"imagePath", imagePath.toStdString()}});
}

QFuture<bool> WindowsChannelClient::simulatePaste() {
  return callBool("simulatePaste");
}

QFuture<bool> WindowsChannelClient::centerWindow() {
  return callBool("centerWindow");
}

QFuture<std::int64_t> WindowsChannelClient::getDwmBounds() {
  // integer() is used so that both 32-bit and 64-bit replies pass, as the client tests show.
  return invoke<std::int64_t>(channel_, "getDwmBounds", {},
                              [](const EncodableValue& value) { return value.integer(); });
}

QFuture<bool> WindowsChannelClient::moveWindowNA(double x, double y, double scaleFactor) {
  return callBool("moveWindowNA", EncodableMap{{"x", x}, {"y", y}, {"scaleFactor", scaleFactor}});
}

QFuture<bool> WindowsChannelClient::showActivate() {
  return callBool("showActivate");
}

QFuture<bool> WindowsChannelClient::setFrameChanged() {
  return callBool("setFrameChanged");
}

QFuture<bool> WindowsChannelClient::setDmwBorderColor(std::int64_t colorRef) {
  // The colour goes over the wire as a 32-bit integer.
  return callBool("setDmwBorderColor",
                  EncodableMap{{"color", static_cast<std::int32_t>(colorRef)}});
}

QFuture<bool> WindowsChannelClient::startEdgeMonitor(bool onRight, int threshold, int dwellMs,
                                                     int cooldownMs) {
  return callBool("startEdgeMonitor", EncodableMap{{"onRight", onRight},
                                                   {"threshold", std::int32_t{threshold}},
                                                   {"dwellMs", std::int32_t{dwellMs}},
                                                   {"cooldownMs", std::int32_t{cooldownMs}}});
}

QFuture<bool> WindowsChannelClient::stopEdgeMonitor() {
  return callBool("stopEdgeMonitor");
}

QFuture<bool> WindowsChannelClient::isDarkTaskbar() {
  return callBool("isDarkTaskbar");
}

QFuture<bool> WindowsChannelClient::isNotificationsEnabled(const QString& appUserModelId) {
  // With no id, no arguments are sent, so the runner asks only the desktop-wide switch.
  if (appUserModelId.isEmpty()) {
    return callBool("isNotificationsEnabled");
  }
  return callBool("isNotificationsEnabled",
                  EncodableMap{{"appUserModelId", appUserModelId.toStdString()}});
}

QFuture<bool> WindowsChannelClient::isHighContrast() {
  return callBool("isHighContrast");
}

}  // namespace vellicor::runner_api
