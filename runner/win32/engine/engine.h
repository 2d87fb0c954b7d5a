#pragma once
// The seam between the runner and the UI toolkit's engine library: what EngineWindow needs from
// an engine, and nothing more. The shipped runner and the tests host StandInEngineLibrary;
// a toolkit engine plugs in by implementing these interfaces. All calls on the UI thread.

#include "platform/channel/binary_messenger.h"

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor::win32 {

// What the engine runs: the data folder (assets, "icudtl.dat", the application "app.so") and
// the arguments after the program name, UTF-8.
struct EngineProject {
  std::filesystem::path dataFolder;
  std::vector<std::string> entryArguments;
};

// Offered every message of the top-level window before the runner handles it; a value ends
// the message's handling with that result.
using TopLevelWindowHook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// What one plugin receives when it registers.
class PluginRegistrar {
 public:
  virtual ~PluginRegistrar() = default;
  virtual channel::BinaryMessenger& messenger() = 0;
  virtual void addTopLevelWindowHook(TopLevelWindowHook hook) = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;
  // The registrar for the plugin of that name; valid as long as the engine.
  virtual PluginRegistrar& registrarForPlugin(std::string_view pluginName) = 0;
  // The runner's side of the engine's channels; handlers and replies run on the UI thread.
  virtual channel::BinaryMessenger& messenger() = 0;
  // Offers a top-level window message to the plugins' hooks, in registration order.
  virtual std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message,
                                                             WPARAM wParam, LPARAM lParam) = 0;
  virtual void reloadSystemFonts() = 0;
};

// Owns the engine and its view. engine() or view() null means creation failed.
class ViewController {
 public:
  virtual ~ViewController() = default;
  virtual Engine* engine() = 0;
  virtual HWND view() = 0;
};

// The engine library's entry points.
class EngineLibrary {
 public:
  virtual ~EngineLibrary() = default;
  // A view of width x height physical pixels running the project. Never null.
  virtual std::unique_ptr<ViewController> createViewController(int width, int height,
                                                               const EngineProject& project) = 0;
  // The DPI the engine uses for a monitor.
  virtual UINT dpiForMonitor(HMONITOR monitor) = 0;
  // Re-synchronises the library's own output streams after a console was opened.
  virtual void resyncOutputStreams() = 0;
};

}  // namespace vellicor::win32
