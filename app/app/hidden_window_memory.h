#pragma once

#include "core/clock/clock.h"

#include <QObject>

#include <memory>

class QQuickWindow;

namespace vellicor::app {

// Hands the allocator's free pages back to the system (glibc's malloc_trim); nothing elsewhere.
// A few milliseconds on a large heap: call it after bulk work (the history load, a release).
void returnFreeMemory();

// Gives back what the pop-up holds only to draw itself once it has been hidden for a while:
// its scene graph with the textures and glyph caches, the graphics context and the render
// thread (the window's non-persistent modes, then QQuickWindow::releaseResources), and the
// allocator's free pages. The next show builds them again; a show within the delay keeps all.
// The window and the clock must outlive the object. UI thread only.
class HiddenWindowMemory : public QObject {
 public:
  static constexpr int kReleaseDelayMs = 30'000;

  HiddenWindowMemory(QQuickWindow& window, clock::Clock& clock, int delayMs = kReleaseDelayMs);
  ~HiddenWindowMemory() override;
  HiddenWindowMemory(const HiddenWindowMemory&) = delete;
  HiddenWindowMemory& operator=(const HiddenWindowMemory&) = delete;

  // Releases were made since construction (for tests).
  int releases() const { return releases_; }

 private:
  void onVisibleChanged(bool visible);
  void release();

  QQuickWindow& window_;
  clock::Clock& clock_;
  int delayMs_;
  int releases_ = 0;
  std::unique_ptr<clock::TimerHandle> timer_;
};

}  // namespace vellicor::app
