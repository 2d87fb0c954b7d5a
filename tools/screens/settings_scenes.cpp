#include "scene.h"

namespace vellicor::screens {

void addSettingsScenes(QList<Scene>& scenes) {
  (void)scenes;
}

}  // namespace vellicor::screens
