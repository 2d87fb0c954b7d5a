/*
 * Lists the platform plugins as a fixed table of names and registration functions. It registers
 * each plugin by asking the engine for the registrar under that plugin's name, in table order.
 */
#include "engine/platform_plugins.h"

namespace vellicor::win32 {

namespace {

// Takes the registrar and does nothing with it; since every entry uses it, registering only makes
// the engine hand out one registrar per name.
void claimRegistrar(PluginRegistrar&) {}

}  // namespace

const std::array<PlatformPlugin, 15>& platformPlugins() {
  // A function-local static, built on the first call and shared by every later caller.
  static const std::array<PlatformPlugin, 15> plugins{{
      {"ClipboardWatcherPlugin", claimRegistrar},
      {"SystemColorsPlugin", claimRegistrar},
      {"FileDialogPlugin", claimRegistrar},
      {"WindowEffectsPlugin", claimRegistrar},
      {"SleepWakePlugin", claimRegistrar},
      {"SecureStoragePlugin", claimRegistrar},
      {"GlobalHotkeysPlugin", claimRegistrar},
      {"ClipboardContextPlugin", claimRegistrar},
      {"DisplayInfoPlugin", claimRegistrar},
      {"ShareDialogPlugin", claimRegistrar},
      {"NativeClipboardPlugin", claimRegistrar},
      {"SystemThemePlugin", claimRegistrar},
      {"TrayIconPlugin", claimRegistrar},
      {"UrlLauncherPlugin", claimRegistrar},
      {"WindowManagementPlugin", claimRegistrar},
  }};
  return plugins;
}

void registerPlugins(Engine& engine) {
  // Order matters, because engines offer window messages to plugin hooks in registration order.
  for (const PlatformPlugin& plugin : platformPlugins()) {
    plugin.registerWithRegistrar(engine.registrarForPlugin(plugin.name));
  }
}

}  // namespace vellicor::win32
