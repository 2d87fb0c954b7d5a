#pragma once

#include <QByteArray>

namespace vellicor::runner {

// How Qt Quick draws the program's windows.
enum class QuickRenderer {
  toolkitDefault,  // the toolkit's own choice (OpenGL where the display offers it)
  software,        // Qt Quick's raster renderer: no OpenGL driver is loaded at all
};

// What the choice rests on, read once at start.
struct RendererFacts {
  QByteArray quickBackend;       // QT_QUICK_BACKEND: the user's own choice of renderer
  QByteArray rhiBackend;         // QSG_RHI_BACKEND: likewise, a graphics API for OpenGL and kin
  QByteArray alwaysSoftware;     // LIBGL_ALWAYS_SOFTWARE: Mesa told to rasterise in software
  QByteArray galliumDriver;      // GALLIUM_DRIVER: Mesa's driver, e.g. "llvmpipe"
  bool x11 = false;              // the windows go to an X server
  bool directRendering = false;  // the server offers DRI3 or DRI2, the way to a GPU's driver
};

// Where the only OpenGL is a software rasteriser (llvmpipe, softpipe), Qt Quick's own raster
// renderer draws the same windows for a fraction of the memory, start-up time and CPU: an
// OpenGL context there loads the whole rasteriser (LLVM included) and renders every frame on
// the CPU through it. Without direct rendering an X client's OpenGL is Mesa's software
// rasteriser (or indirect rendering, slower still). A renderer the user names in the
// environment always stands; so does any display that is not an X server.
QuickRenderer chooseQuickRenderer(const RendererFacts& facts);

// The facts of this process: its environment and the QGuiApplication's X connection (one
// extension query each for DRI3 and DRI2). Needs the QGuiApplication.
RendererFacts readRendererFacts();

// Reads, chooses and applies the renderer (QQuickWindow::setGraphicsApi). Call after the
// QGuiApplication is made and before the first QQuickWindow. The environment is left as it
// is, so programs started from here make their own choice.
QuickRenderer applyQuickRenderer();

}  // namespace vellicor::runner
