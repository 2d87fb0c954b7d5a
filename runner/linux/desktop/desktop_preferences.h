#pragma once

#include <optional>

namespace vellicor::runner::desktop {

// The desktop's colour-scheme preference from the settings portal
// (org.freedesktop.portal.Settings, "org.freedesktop.appearance" "color-scheme" on the session
// bus): true for "prefer dark" (1), false for "no preference" (0) and "prefer light" (2); none
// when no portal answers within a second or the value has another form.
std::optional<bool> portalPrefersDark();

}  // namespace vellicor::runner::desktop
