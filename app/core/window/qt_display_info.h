#pragma once

#include "core/window/window_host.h"

namespace vellicor::window {

// The screens Qt reports: geometry and available geometry in Qt's device-independent pixels,
// the screen's device pixel ratio as its scale factor. Throws std::runtime_error when there
// is no screen. UI thread only.
class QtDisplayInfo final : public DisplayInfoSource {
 public:
  DisplayInfo primaryDisplay() override;
  std::vector<DisplayInfo> allDisplays() override;
};

}  // namespace vellicor::window
