#include "scene.h"

namespace vellicor::screens {

void addSearchScenes(QList<Scene>& scenes) {
  (void)scenes;
}

}  // namespace vellicor::screens
