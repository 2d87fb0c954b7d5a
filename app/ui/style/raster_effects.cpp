/*
 * Swaps the Material style's two shader-based effect files for shader-free QML files, and tells
 * whether Qt Quick is rendering in software.
 */
#include "ui/style/raster_effects.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

#include <utility>

namespace vellicor::style {

RasterEffects::RasterEffects(QUrl folder) : folder_(std::move(folder)) {}

// Only QML file requests are redirected. Images, JavaScript files and qmldir requests pass through
// unchanged.
QUrl RasterEffects::intercept(const QUrl& url, DataType type) {
  if (type != QmlFile) {
    return url;
  }
  static constexpr QLatin1StringView kToolkitFolder("/QtQuick/Controls/Material/impl/");
  const QString path = url.path();
  // Matching the toolkit folder first keeps any other file with the same name from being
  // redirected.
  if (!path.contains(kToolkitFolder)) {
    return url;
  }
  if (path.endsWith(QLatin1StringView("/ElevationEffect.qml"))) {
    // resolved follows URL reference rules, so folder_ must end with "/". For example,
    // "qrc:/Vellicor/controls/" gives qrc:/Vellicor/controls/RasterElevationEffect.qml. Without
    // the trailing slash, the last path segment would be replaced.
    return folder_.resolved(QUrl(QStringLiteral("RasterElevationEffect.qml")));
  }
  if (path.endsWith(QLatin1StringView("/BoxShadow.qml"))) {
    return folder_.resolved(QUrl(QStringLiteral("RasterBoxShadow.qml")));
  }
  // Other files in the Material impl folder keep the toolkit's own versions.
  return url;
}

// Either signal is enough: the backend named by QT_QUICK_BACKEND, or the graphics API chosen in
// code.
bool drawsWithoutShaders() {
  return QQuickWindow::sceneGraphBackend() == QLatin1StringView("software") ||
         QQuickWindow::graphicsApi() == QSGRendererInterface::Software;
}

}  // namespace vellicor::style
