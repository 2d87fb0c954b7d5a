#pragma once

#include <QString>

#include <functional>

namespace vellicor::desktop {

// The system's sleep-and-wake and end-of-session events, by name: "woke_up" after a resume,
// "terminate_app" when the session or the system asks the program to end; other names may
// be reported and are ignored by the receiver. The real one on Linux is
// platform/linux/sleepwake (logind PrepareForSleep). UI thread only.
class SleepWakeMonitor {
 public:
  using Handler = std::function<void(const QString& eventName)>;

  virtual ~SleepWakeMonitor() = default;

  // Replaces the receiver; an empty one drops the events.
  virtual void setHandler(Handler handler) = 0;
  // Ends the program in order: the window goes and the event loop ends.
  virtual void terminateWindow() = 0;
};

}  // namespace vellicor::desktop
