/*
 * Implements an engine with no toolkit: a plain child window serves as the view, and registrars
 * only record names and collect window hooks. Two messenger sides share handler maps. Runner-side
 * sends call the application handler at once. Application-side sends are queued under a mutex, and
 * a private message is posted to the view, whose window procedure drains the queue into the runner
 * handlers on the UI thread. Each library controller owns one engine and publishes it through a
 * shared slot, so the newest engine stays reachable.
 */
#include "engine/stand_in_engine.h"

#include "display_dpi.h"

namespace vellicor::win32 {

namespace {

constexpr wchar_t kViewClassName[] = L"VellicorStandInView";
// Posted to the view window when the application side queued a message.
constexpr UINT kDeliverQueued = WM_APP + 1;

// Registration is skipped when the class already exists in this module, so later engines reuse the
// first registration and its window procedure.
bool registerViewClass(WNDPROC procedure) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kViewClassName, &existing)) {
    return true;
  }
  WNDCLASSEXW viewClass{};
  viewClass.cbSize = sizeof(viewClass);
  viewClass.lpfnWndProc = procedure;
  viewClass.hInstance = GetModuleHandleW(nullptr);
  viewClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // System colour brushes are given as the colour index plus one.
  viewClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  viewClass.lpszClassName = kViewClassName;
  return RegisterClassExW(&viewClass) != 0;
}

}  // namespace

class StandInEngine::Registrar final : public PluginRegistrar {
 public:
  // Every registrar appends to the engine's single hook list, so hooks run in the order they were
  // added, whichever registrar they came through.
  explicit Registrar(StandInEngine& engine) : engine_(engine) {}
  channel::BinaryMessenger& messenger() override { return engine_.messenger(); }
  void addTopLevelWindowHook(TopLevelWindowHook hook) override {
    engine_.hooks_.push_back(std::move(hook));
  }

 private:
  StandInEngine& engine_;
};

class StandInEngine::RunnerSide final : public channel::BinaryMessenger {
 public:
  explicit RunnerSide(StandInEngine& engine) : engine_(engine) {}

  void send(const std::string& channel, std::vector<std::uint8_t> message,
            channel::BinaryReply reply) override {
    auto handler = engine_.applicationHandlers_.find(channel);
    // With no handler, or an empty one, the sender still gets exactly one reply, with no bytes.
    if (handler == engine_.applicationHandlers_.end() || !handler->second) {
      if (reply) {
        reply({});
      }
      return;
    }
    // A copy: the handler may replace itself while it runs.
    channel::BinaryMessageHandler run = handler->second;
    // When the sender gave no reply, a no-op reply is passed in its place, so the handler can
    // always call it.
    run(
        std::move(message), reply ? std::move(reply) : [](std::vector<std::uint8_t>) {});
  }

  void setMessageHandler(const std::string& channel,
                         channel::BinaryMessageHandler handler) override {
    // Installing an empty handler erases the entry, so later sends find no handler and answer
    // empty.
    if (handler) {
      engine_.runnerHandlers_[channel] = std::move(handler);
    } else {
      engine_.runnerHandlers_.erase(channel);
    }
  }

 private:
  StandInEngine& engine_;
};

class StandInEngine::ApplicationSide final : public channel::BinaryMessenger {
 public:
  explicit ApplicationSide(StandInEngine& engine) : engine_(engine) {}

  void send(const std::string& channel, std::vector<std::uint8_t> message,
            channel::BinaryReply reply) override {
    // Touches only the queue, under its mutex, and never the handler maps, because this may run
    // off the UI thread.
    engine_.enqueueFromApplication({channel, std::move(message), std::move(reply)});
  }

  void setMessageHandler(const std::string& channel,
                         channel::BinaryMessageHandler handler) override {
    if (handler) {
      engine_.applicationHandlers_[channel] = std::move(handler);
    } else {
      engine_.applicationHandlers_.erase(channel);
    }
  }

 private:
  StandInEngine& engine_;
};

// Both messenger sides exist before the window does, so messenger() works even when the view
// cannot be created.
StandInEngine::StandInEngine(int width, int height)
    : runnerSide_(std::make_unique<RunnerSide>(*this)),
      applicationSide_(std::make_unique<ApplicationSide>(*this)) {
  // A failed class registration leaves view_ null, which makes the controller report no engine.
  if (!registerViewClass(viewProcedure)) {
    return;
  }
  // Created under the message-only parent; attachChildView moves it into the runner window.
  view_ = CreateWindowExW(0, kViewClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                          width, height, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
}

StandInEngine::~StandInEngine() {
  if (view_ != nullptr) {
    // The stored pointer is cleared before DestroyWindow, so any delivery message the procedure
    // still sees finds null and does nothing.
    SetWindowLongPtrW(view_, GWLP_USERDATA, 0);
    DestroyWindow(view_);
  }
  std::deque<QueuedMessage> pending;
  {
    std::lock_guard lock(queueMutex_);
    // The queue is swapped out under the lock and answered afterwards, so the replies run without
    // holding the mutex.
    pending.swap(queue_);
  }
  for (QueuedMessage& message : pending) {
    if (message.reply) {
      message.reply({});
    }
  }
}

PluginRegistrar& StandInEngine::registrarForPlugin(std::string_view pluginName) {
  // A repeated name is recorded again and gets a new registrar of its own.
  registeredPlugins_.emplace_back(pluginName);
  // Each registrar is heap-allocated, so the returned reference stays valid while more are added,
  // until the engine goes away.
  registrars_.push_back(std::make_unique<Registrar>(*this));
  return *registrars_.back();
}

channel::BinaryMessenger& StandInEngine::messenger() {
  return *runnerSide_;
}
channel::BinaryMessenger& StandInEngine::applicationMessenger() {
  return *applicationSide_;
}

std::optional<LRESULT> StandInEngine::handleTopLevelWindowMessage(HWND window, UINT message,
                                                                  WPARAM wParam, LPARAM lParam) {
  // The first hook that returns a value wins, and later hooks never see the message.
  for (const TopLevelWindowHook& hook : hooks_) {
    if (std::optional<LRESULT> result = hook(window, message, wParam, lParam)) {
      return result;
    }
  }
  return std::nullopt;
}

void StandInEngine::enqueueFromApplication(QueuedMessage message) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(message));
  }
  // There is one post per message, but a single delivery drains everything queued, so later posts
  // may find the queue already empty.
  PostMessageW(view_, kDeliverQueued, 0, 0);
}

void StandInEngine::deliverQueued() {
  // Takes one message at a time and drops the lock before running its handler. A handler may
  // therefore send from the application side again, and that message is picked up by this same
  // loop.
  for (;;) {
    QueuedMessage next;
    {
      std::lock_guard lock(queueMutex_);
      if (queue_.empty()) {
        return;
      }
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    channel::BinaryReply reply =
        next.reply ? std::move(next.reply) : [](std::vector<std::uint8_t>) {};
    auto handler = runnerHandlers_.find(next.channel);
    // A lookup is enough here, because the runner side never stores empty handlers.
    if (handler == runnerHandlers_.end()) {
      reply({});
      continue;
    }
    channel::BinaryMessageHandler run = handler->second;
    run(std::move(next.message), std::move(reply));
  }
}

LRESULT CALLBACK StandInEngine::viewProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  // WM_NCCREATE carries the create parameters, here the engine passed to CreateWindowExW, and
  // storing it lets later messages find the engine.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  } else if (message == kDeliverQueued) {
    if (auto* self = reinterpret_cast<StandInEngine*>(GetWindowLongPtrW(window, GWLP_USERDATA))) {
      self->deliverQueued();
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class StandInEngineLibrary::Controller final : public ViewController {
 public:
  // The slot is shared with the library; constructing a controller makes its engine current, even
  // when that engine is null.
  Controller(std::unique_ptr<StandInEngine> engine, std::shared_ptr<StandInEngine*> current)
      : engine_(std::move(engine)), current_(std::move(current)) {
    *current_ = engine_.get();
  }
  ~Controller() override {
    // The slot is cleared only when no newer controller has taken it, so destroying an older
    // controller leaves the newer engine visible.
    if (*current_ == engine_.get()) {
      *current_ = nullptr;
    }
  }
  // An engine whose view failed counts as no engine, matching the rule that null means creation
  // failed.
  Engine* engine() override { return engine_ && engine_->view() ? engine_.get() : nullptr; }
  HWND view() override { return engine_ ? engine_->view() : nullptr; }

 private:
  std::unique_ptr<StandInEngine> engine_;
  std::shared_ptr<StandInEngine*> current_;
};

std::unique_ptr<ViewController> StandInEngineLibrary::createViewController(
    int width, int height, const EngineProject& project) {
  lastProject_ = project;
  lastViewSize_ = SIZE{width, height};
  // The failure is one-shot, and the project and size are still recorded for the failed attempt.
  if (failNext_) {
    failNext_ = false;
    return std::make_unique<Controller>(nullptr, current_);
  }
  return std::make_unique<Controller>(std::make_unique<StandInEngine>(width, height), current_);
}

UINT StandInEngineLibrary::dpiForMonitor(HMONITOR monitor) {
  if (fixedDpi_) {
    return *fixedDpi_;
  }
  return systemMonitorDpi(monitor);
}

StandInEngine* StandInEngineLibrary::currentEngine() const {
  return *current_;
}

}  // namespace vellicor::win32
