#include "ui/qml/qml_singletons.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QVariant>

Q_DECLARE_METATYPE(vellicor::ui::ViewModels)

namespace vellicor::ui {

namespace {

// The engine carries its own objects: two engines in one process (tests) each read theirs.
constexpr char kViewModelsProperty[] = "vellicorViewModels";

}  // namespace

void registerViewModels(QQmlEngine& engine, const ViewModels& models) {
  engine.setProperty(kViewModelsProperty, QVariant::fromValue(models));
}

namespace qml {

ViewModels registeredViewModels(QQmlEngine* engine) {
  return engine != nullptr ? engine->property(kViewModelsProperty).value<ViewModels>()
                           : ViewModels{};
}

void keepInCpp(QObject* object) {
  if (object != nullptr) {
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
  }
}

}  // namespace qml

}  // namespace vellicor::ui
