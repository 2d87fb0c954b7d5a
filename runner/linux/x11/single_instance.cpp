/*
 * Lets a second start find the first instance's window and send it a command. searchChildren
 * checks all children of a window for the runner's WM_CLASS class before descending into each
 * child in turn, down to three levels below the root. setRunnerWindowClass marks the window so it
 * can be found. postInstanceMessage sends it a ClientMessage that the instance message filter
 * turns into a command.
 */
#include "x11/single_instance.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>

namespace vellicor::runner::x11 {

namespace {

constexpr int kSearchDepth = 3;

struct XFreeDeleter {
  void operator()(Window* data) const {
    if (data != nullptr) {
      XFree(data);
    }
  }
};

bool isRunnerWindow(const X11Connection& x11, Window window) {
  const auto cls = x11.windowClass(window);
  return cls && cls->second == kRunnerWindowClass;
}

std::optional<Window> searchChildren(const X11Connection& x11, Window parent, int depth) {
  Window root = None;
  Window parentOut = None;
  Window* raw = nullptr;
  unsigned int count = 0;
  // A failed query, as for a window that no longer exists, counts as no match in that branch.
  if (XQueryTree(x11.display(), parent, &root, &parentOut, &raw, &count) == 0) {
    return std::nullopt;
  }
  std::unique_ptr<Window, XFreeDeleter> children(raw);
  for (unsigned int i = 0; i < count; ++i) {
    if (isRunnerWindow(x11, children.get()[i])) {
      return children.get()[i];
    }
  }
  if (depth <= 1) {
    return std::nullopt;
  }
  for (unsigned int i = 0; i < count; ++i) {
    if (auto found = searchChildren(x11, children.get()[i], depth - 1)) {
      return found;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<Window> findRunnerWindow(const X11Connection& x11) {
  return searchChildren(x11, x11.root(), kSearchDepth);
}

bool postInstanceMessage(const X11Connection& x11, Window window, long command) {
  XEvent event;
  std::memset(&event, 0, sizeof(event));
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = x11.atom(kInstanceMessageType);
  event.xclient.format = 32;
  event.xclient.data.l[0] = command;
  // With an empty event mask, the event goes to the client that created the window.
  const Status sent = XSendEvent(x11.display(), window, False, NoEventMask, &event);
  x11.sync();
  return sent != 0;
}

void setRunnerWindowClass(const X11Connection& x11, Window window) {
  std::string instance = kRunnerWindowInstance;
  std::string cls = kRunnerWindowClass;
  XClassHint hint{instance.data(), cls.data()};
  XSetClassHint(x11.display(), window, &hint);
  x11.sync();
}

}  // namespace vellicor::runner::x11
