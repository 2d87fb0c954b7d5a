#pragma once
// An engine library without a UI toolkit, hosted by the shipped runner (no toolkit engine exists
// for this build) and by the tests. Its view is an empty child window; its registrars record
// the plugin names in registration order; its messenger connects the runner's side, used on
// the UI thread, with an application side that any thread may send from: such messages reach
// the runner's handlers on the UI thread, through the view window's message queue.

#include "engine/engine.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vellicor::win32 {

class StandInEngine final : public Engine {
 public:
  // Creates the view window (width x height, not yet parented). view() is null when that fails.
  StandInEngine(int width, int height);
  ~StandInEngine() override;
  StandInEngine(const StandInEngine&) = delete;
  StandInEngine& operator=(const StandInEngine&) = delete;

  PluginRegistrar& registrarForPlugin(std::string_view pluginName) override;
  channel::BinaryMessenger& messenger() override;
  std::optional<LRESULT> handleTopLevelWindowMessage(HWND window, UINT message, WPARAM wParam,
                                                     LPARAM lParam) override;
  void reloadSystemFonts() override { ++fontReloads_; }

  HWND view() const { return view_; }

  // The application's side of the channels. send() may be called from any thread; the runner
  // handler and the reply run on the UI thread. Handlers installed here receive what the
  // runner sends, synchronously on the UI thread; without one the runner's reply is empty.
  // Messages still queued when the engine goes away are answered with no bytes.
  channel::BinaryMessenger& applicationMessenger();

  // The plugin names asked for, in order.
  const std::vector<std::string>& registeredPlugins() const { return registeredPlugins_; }
  int fontReloads() const { return fontReloads_; }

 private:
  class Registrar;
  class RunnerSide;
  class ApplicationSide;
  struct QueuedMessage {
    std::string channel;
    std::vector<std::uint8_t> message;
    channel::BinaryReply reply;
  };

  static LRESULT CALLBACK viewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void enqueueFromApplication(QueuedMessage message);
  void deliverQueued();

  HWND view_ = nullptr;
  std::unique_ptr<RunnerSide> runnerSide_;
  std::unique_ptr<ApplicationSide> applicationSide_;
  std::deque<std::unique_ptr<Registrar>> registrars_;
  std::vector<std::string> registeredPlugins_;
  std::vector<TopLevelWindowHook> hooks_;
  std::map<std::string, channel::BinaryMessageHandler> runnerHandlers_;
  std::map<std::string, channel::BinaryMessageHandler> applicationHandlers_;
  std::mutex queueMutex_;
  std::deque<QueuedMessage> queue_;
  int fontReloads_ = 0;
};

class StandInEngineLibrary final : public EngineLibrary {
 public:
  // fixedDpi, when set, is reported for every monitor; otherwise the system's monitor DPI.
  explicit StandInEngineLibrary(std::optional<UINT> fixedDpi = std::nullopt)
      : fixedDpi_(fixedDpi) {}

  std::unique_ptr<ViewController> createViewController(int width, int height,
                                                       const EngineProject& project) override;
  UINT dpiForMonitor(HMONITOR monitor) override;
  void resyncOutputStreams() override {}

  // The engine of the newest controller while that controller lives, else null.
  StandInEngine* currentEngine() const;
  // The project and size of the newest creation.
  const EngineProject& lastProject() const { return lastProject_; }
  SIZE lastViewSize() const { return lastViewSize_; }
  // The next controller comes without engine and view, as when the engine cannot start.
  void failNextCreation() { failNext_ = true; }

 private:
  class Controller;
  std::optional<UINT> fixedDpi_;
  std::shared_ptr<StandInEngine*> current_ = std::make_shared<StandInEngine*>(nullptr);
  EngineProject lastProject_;
  SIZE lastViewSize_{};
  bool failNext_ = false;
};

}  // namespace vellicor::win32
