/*
 * Picks Qt Quick's software renderer when an X display's OpenGL would be a software rasteriser.
 * Environment variables and DRI extension presence are gathered into RendererFacts and passed to
 * the pure chooseQuickRenderer. Only the software choice is applied; otherwise Qt keeps its
 * default.
 */
#include "desktop/quick_renderer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vellicor::runner {
namespace {

// Mesa's reading of a boolean environment variable.
bool mesaTrue(const QByteArray& value) {
  const QByteArray v = value.trimmed().toLower();
  return v == "1" || v == "true" || v == "y" || v == "yes";
}

bool softwareGalliumDriver(const QByteArray& value) {
  const QByteArray v = value.trimmed().toLower();
  // Compared after trimming and lowercasing, so " LLVMpipe " matches.
  return v == "llvmpipe" || v == "softpipe" || v == "swr";
}

bool hasExtension(xcb_connection_t* connection, const char* name) {
  const xcb_query_extension_cookie_t cookie =
      xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
  // A failed query yields a null reply, which counts as the extension being absent.
  const bool present = reply != nullptr && reply->present != 0;
  std::free(reply);  // allocated by xcb with malloc
  return present;
}

}  // namespace

QuickRenderer chooseQuickRenderer(const RendererFacts& facts) {
  // A user-named backend or a non-X display returns before the Mesa hints are consulted, so even
  // LIBGL_ALWAYS_SOFTWARE=1 cannot force software then.
  if (!facts.quickBackend.trimmed().isEmpty() || !facts.rhiBackend.trimmed().isEmpty() ||
      !facts.x11) {
    return QuickRenderer::toolkitDefault;
  }
  if (mesaTrue(facts.alwaysSoftware) || softwareGalliumDriver(facts.galliumDriver) ||
      !facts.directRendering) {
    return QuickRenderer::software;
  }
  return QuickRenderer::toolkitDefault;
}

RendererFacts readRendererFacts() {
  RendererFacts facts;
  facts.quickBackend = qgetenv("QT_QUICK_BACKEND");
  facts.rhiBackend = qgetenv("QSG_RHI_BACKEND");
  facts.alwaysSoftware = qgetenv("LIBGL_ALWAYS_SOFTWARE");
  facts.galliumDriver = qgetenv("GALLIUM_DRIVER");
  const auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  facts.x11 = connection != nullptr;
  // The DRI queries run only under the same conditions in which chooseQuickRenderer looks at
  // directRendering, so no round trip is spent when the result cannot matter.
  if (facts.x11 && facts.quickBackend.trimmed().isEmpty() && facts.rhiBackend.trimmed().isEmpty()) {
    facts.directRendering = hasExtension(connection, "DRI3") || hasExtension(connection, "DRI2");
  }
  return facts;
}

QuickRenderer applyQuickRenderer() {
  const QuickRenderer renderer = chooseQuickRenderer(readRendererFacts());
  if (renderer == QuickRenderer::software) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  return renderer;
}

}  // namespace vellicor::runner
