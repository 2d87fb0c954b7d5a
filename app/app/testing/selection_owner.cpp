// A clipboard owner of another program, in plain Xlib, for the desktop tests.
//
//   desktop_selection_owner --text T [--delay-ms N | --never]
//     owns CLIPBOARD with the text T (UTF8_STRING) and answers each request N ms late, or
//     never; prints "ready" once it owns the clipboard and ends when another client takes it.
//   desktop_selection_owner --burst N --interval-ms M
//     changes its content N times, M ms apart, from one window: copy i is the text "burst-i"
//     with the image/png bytes "PNG-burst-i"; each change takes the selection anew (a new
//     selection timestamp). Answers at once; prints "ready" at the first and "done" after the
//     last change, then keeps serving the last one until another client takes the clipboard.
//
// Every owner answers TARGETS and TIMESTAMP.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;  // a requestor that went away meanwhile
}

struct Pending {
  Clock::time_point due;
  XSelectionRequestEvent request;
};

class Owner {
 public:
  explicit Owner(Display* display) : d_(display) {
    window_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d_, window_, PropertyChangeMask);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    targets_ = XInternAtom(d_, "TARGETS", False);
    timestamp_ = XInternAtom(d_, "TIMESTAMP", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    png_ = XInternAtom(d_, "image/png", False);
    stamp_ = XInternAtom(d_, "OWNER_STAMP", False);
  }

  // Takes the selection with `text` (and `image` when not empty) at a fresh server time.
  bool own(std::string text, std::string image) {
    text_ = std::move(text);
    image_ = std::move(image);
    XChangeProperty(d_, window_, stamp_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(d_, window_, PropertyChangeMask, &event);
    time_ = event.xproperty.time;
    XSetSelectionOwner(d_, clipboard_, window_, time_);
    XFlush(d_);
    return XGetSelectionOwner(d_, clipboard_) == window_;
  }

  // Handles events until `until` (or for ever); false once another client took the selection.
  bool serve(Clock::time_point until, int delayMs, bool never) {
    for (;;) {
      while (XPending(d_) > 0) {
        XEvent event;
        XNextEvent(d_, &event);
        if (event.type == SelectionClear) {
          return false;
        }
        if (event.type == SelectionRequest) {
          if (never) {
            continue;
          }
          pending_.push_back(
              {Clock::now() + std::chrono::milliseconds(delayMs), event.xselectionrequest});
        }
      }
      const auto now = Clock::now();
      while (!pending_.empty() && pending_.front().due <= now) {
        answer(pending_.front().request);
        pending_.pop_front();
      }
      if (now >= until) {
        return true;
      }
      if (XPending(d_) > 0) {
        continue;  // read off the socket while answering: select() would not see it
      }
      auto next = until;
      if (!pending_.empty() && pending_.front().due < next) {
        next = pending_.front().due;
      }
      const auto waitUs =
          std::chrono::duration_cast<std::chrono::microseconds>(next - now).count() + 1;
      timeval timeout{static_cast<time_t>(waitUs / 1000000),
                      static_cast<suseconds_t>(waitUs % 1000000)};
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(ConnectionNumber(d_), &fds);
      select(ConnectionNumber(d_) + 1, &fds, nullptr, nullptr, &timeout);
    }
  }

 private:
  void answer(const XSelectionRequestEvent& request) {
    Atom property = request.property == None ? request.target : request.property;
    if (request.target == targets_) {
      std::vector<Atom> offered = {targets_, timestamp_, utf8_};
      if (!image_.empty()) {
        offered.push_back(png_);
      }
      XChangeProperty(d_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()),
                      static_cast<int>(offered.size()));
    } else if (request.target == timestamp_) {
      const long stamp = static_cast<long>(time_);
      XChangeProperty(d_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&stamp), 1);
    } else if (request.target == utf8_) {
      XChangeProperty(d_, request.requestor, property, utf8_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text_.data()),
                      static_cast<int>(text_.size()));
    } else if (request.target == png_ && !image_.empty()) {
      XChangeProperty(d_, request.requestor, property, png_, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(image_.data()),
                      static_cast<int>(image_.size()));
    } else {
      property = None;
    }
    XEvent notify{};
    notify.xselection.type = SelectionNotify;
    notify.xselection.requestor = request.requestor;
    notify.xselection.selection = request.selection;
    notify.xselection.target = request.target;
    notify.xselection.property = property;
    notify.xselection.time = request.time;
    XSendEvent(d_, request.requestor, False, 0, &notify);
    XFlush(d_);
  }

  Display* d_;
  Window window_;
  Atom clipboard_, targets_, timestamp_, utf8_, png_, stamp_;
  Time time_ = CurrentTime;
  std::string text_;
  std::string image_;
  std::deque<Pending> pending_;
};

void say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string text;
  int delayMs = 0;
  bool never = false;
  int burst = 0;
  int intervalMs = 10;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--text" && hasValue) {
      text = argv[++i];
    } else if (arg == "--delay-ms" && hasValue) {
      delayMs = std::atoi(argv[++i]);
    } else if (arg == "--never") {
      never = true;
    } else if (arg == "--burst" && hasValue) {
      burst = std::atoi(argv[++i]);
    } else if (arg == "--interval-ms" && hasValue) {
      intervalMs = std::atoi(argv[++i]);
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSetErrorHandler(ignoreErrors);
  Owner owner(display);
  const auto forever = Clock::time_point::max();
  if (burst == 0) {
    if (!owner.own(text, {})) {
      return 1;
    }
    say("ready");
    owner.serve(forever, delayMs, never);
    return 0;
  }
  for (int i = 0; i < burst; ++i) {
    const std::string name = "burst-" + std::to_string(i);
    if (!owner.own(name, "PNG-" + name)) {
      return 1;
    }
    if (i == 0) {
      say("ready");
    }
    if (!owner.serve(Clock::now() + std::chrono::milliseconds(intervalMs), 0, false)) {
      return 0;
    }
  }
  say("done");
  owner.serve(forever, 0, false);
  return 0;
}
