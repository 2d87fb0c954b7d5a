#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <functional>

namespace vellicor::runner::x11 {

// Picks the instance messages (single_instance.h) addressed to one window out of the toolkit's
// X11 event stream and hands their command to `onCommand`; every other event passes on.
// Installs itself on the application object and removes itself when destroyed. UI thread.
class InstanceMessageFilter : public QAbstractNativeEventFilter {
 public:
  InstanceMessageFilter(std::uint32_t window, std::uint32_t messageType,
                        std::function<void(long)> onCommand);
  ~InstanceMessageFilter() override;
  InstanceMessageFilter(const InstanceMessageFilter&) = delete;
  InstanceMessageFilter& operator=(const InstanceMessageFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::uint32_t window_;
  std::uint32_t messageType_;
  std::function<void(long)> onCommand_;
};

}  // namespace vellicor::runner::x11
