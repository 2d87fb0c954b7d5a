#include "app/hidden_window_memory.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vellicor::app {

void returnFreeMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

HiddenWindowMemory::HiddenWindowMemory(QQuickWindow& window, clock::Clock& clock, int delayMs)
    : window_(window), clock_(clock), delayMs_(delayMs) {
  connect(&window_, &QWindow::visibleChanged, this, &HiddenWindowMemory::onVisibleChanged);
  if (!window_.isVisible()) {
    onVisibleChanged(false);
  }
}

HiddenWindowMemory::~HiddenWindowMemory() = default;

void HiddenWindowMemory::onVisibleChanged(bool visible) {
  if (visible) {
    timer_.reset();
    // Kept across quick hides again until the next long one.
    window_.setPersistentGraphics(true);
    window_.setPersistentSceneGraph(true);
    return;
  }
  timer_ = clock_.after(delayMs_, [this] {
    timer_.reset();
    release();
  });
}

void HiddenWindowMemory::release() {
  if (window_.isVisible()) {
    return;
  }
  // Qt Quick's software renderer holds no graphics context, and its render loop drew nothing
  // after a show that followed such a release: there only the allocator's pages go back.
  const QSGRendererInterface* renderer = window_.rendererInterface();
  if (QSGRendererInterface::isApiRhiBased(renderer != nullptr ? renderer->graphicsApi()
                                                              : QQuickWindow::graphicsApi())) {
    window_.setPersistentGraphics(false);
    window_.setPersistentSceneGraph(false);
    window_.releaseResources();
  }
  returnFreeMemory();
  ++releases_;
}

}  // namespace vellicor::app
