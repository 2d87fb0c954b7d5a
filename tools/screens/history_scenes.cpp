#include "scene.h"

namespace vellicor::screens {

void addHistoryScenes(QList<Scene>& scenes) {
  scenes.append({.name = QStringLiteral("history")});
  scenes.append({.name = QStringLiteral("history-empty"), .fixture = Fixture::empty});
}

}  // namespace vellicor::screens
