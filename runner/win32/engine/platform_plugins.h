#pragma once
// The platform plugins the runner registers with the engine, in their fixed order.

#include "engine/engine.h"

#include <array>
#include <string_view>

namespace vellicor::win32 {

struct PlatformPlugin {
  std::string_view name;
  void (*registerWithRegistrar)(PluginRegistrar& registrar);
};

// The fifteen plugins in registration order. The toolkit's plugin binaries are not part of
// this build: each entry claims its registrar and registers nothing further.
const std::array<PlatformPlugin, 15>& platformPlugins();

// Registers each plugin with the registrar the engine gives for the plugin's own name.
void registerPlugins(Engine& engine);

}  // namespace vellicor::win32
