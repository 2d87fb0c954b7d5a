#pragma once

#include <QQmlAbstractUrlInterceptor>
#include <QUrl>

namespace vellicor::style {

// Qt Quick's software renderer draws no shader effects, and Material draws the backgrounds of
// buttons, menus, dialogs, pop-ups and the switch knob through its elevation effect (a shader
// over the control's layer) and every shadow through a shader: there they would vanish. This
// interceptor hands the engine shader-free stand-ins for the toolkit's two files
// (ElevationEffect and BoxShadow of QtQuick.Controls.Material.impl, the latter also used by
// the history cards): qrc:/Vellicor/controls/RasterElevationEffect.qml and
// RasterBoxShadow.qml. Install it before the first component is compiled, and only when the
// windows draw with the software renderer (`drawsWithoutShaders`). Must outlive the engine.
class RasterEffects : public QQmlAbstractUrlInterceptor {
 public:
  // `folder` holds the two stand-ins (tests give the source folder).
  explicit RasterEffects(QUrl folder = QUrl(QStringLiteral("qrc:/Vellicor/controls/")));

  QUrl intercept(const QUrl& url, DataType type) override;

 private:
  QUrl folder_;
};

// True when Qt Quick draws with its software renderer: chosen by QQuickWindow::setGraphicsApi,
// or by QT_QUICK_BACKEND once a window exists.
bool drawsWithoutShaders();

}  // namespace vellicor::style
