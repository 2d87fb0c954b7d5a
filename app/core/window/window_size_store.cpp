/*
 * Forwards each WindowSizeStore call unchanged to the settings preferences, so their answers and
 * exceptions reach the callers as they are.
 */
#include "core/window/window_size_store.h"

#include "core/settings/settings_preferences.h"

namespace vellicor::window {

bool PreferencesWindowSizeStore::loadWindowOnRight() {
  return preferences_.loadWindowOnRight();
}

std::optional<double> PreferencesWindowSizeStore::loadWindowWidth() {
  return preferences_.loadWindowWidth();
}

void PreferencesWindowSizeStore::saveWindowWidth(double width) {
  preferences_.saveWindowWidth(width);
}

}  // namespace vellicor::window
