#pragma once

// Owners of xcb handles for the tray: replies and events (malloc'ed by xcb), the connection,
// server-side resources (windows, graphics contexts, colour maps) and a server grab.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace vellicor::platform::linux_desktop {

struct XcbFree {
  void operator()(void* p) const { std::free(p); }
};

// A reply, event or error as xcb hands it over; null when the request failed.
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// One client connection to the X server; disconnected (and its windows and grabs gone) when
// the object goes.
class XcbConnection {
 public:
  // `display` null: $DISPLAY. Check ok() before use.
  explicit XcbConnection(const char* display = nullptr)
      : connection_(xcb_connect(display, &screenNumber_)) {}
  ~XcbConnection() { xcb_disconnect(connection_); }
  XcbConnection(const XcbConnection&) = delete;
  XcbConnection& operator=(const XcbConnection&) = delete;

  bool ok() const { return xcb_connection_has_error(connection_) == 0; }
  xcb_connection_t* get() const { return connection_; }
  int screenNumber() const { return screenNumber_; }
  // The connection's default screen; null when the server lists no such screen.
  const xcb_screen_t* screen() const {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber_ && it.rem > 0; ++i) {
      xcb_screen_next(&it);
    }
    return it.rem > 0 ? it.data : nullptr;
  }

 private:
  int screenNumber_ = 0;
  xcb_connection_t* connection_;
};

// A window, graphics context or colour map of this client, freed with `release` when the
// owner goes or is reset. Move-only.
class XcbResource {
 public:
  using Release = xcb_void_cookie_t (*)(xcb_connection_t*, std::uint32_t);

  XcbResource() = default;
  XcbResource(xcb_connection_t* connection, std::uint32_t id, Release release)
      : connection_(connection), id_(id), release_(release) {}
  ~XcbResource() { reset(); }
  XcbResource(XcbResource&& other) noexcept
      : connection_(other.connection_),
        id_(std::exchange(other.id_, 0)),
        release_(other.release_) {}
  XcbResource& operator=(XcbResource&& other) noexcept {
    if (this != &other) {
      reset();
      connection_ = other.connection_;
      id_ = std::exchange(other.id_, 0);
      release_ = other.release_;
    }
    return *this;
  }
  XcbResource(const XcbResource&) = delete;
  XcbResource& operator=(const XcbResource&) = delete;

  std::uint32_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_ != 0 && connection_ != nullptr) {
      release_(connection_, id_);
      xcb_flush(connection_);
    }
    id_ = 0;
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t id_ = 0;
  Release release_ = nullptr;
};

// Holds the server for the scope: no other client's request runs in between, so a window
// looked up is still there when it is watched.
class XcbServerGrab {
 public:
  explicit XcbServerGrab(xcb_connection_t* connection) : connection_(connection) {
    xcb_grab_server(connection_);
  }
  ~XcbServerGrab() {
    xcb_ungrab_server(connection_);
    xcb_flush(connection_);
  }
  XcbServerGrab(const XcbServerGrab&) = delete;
  XcbServerGrab& operator=(const XcbServerGrab&) = delete;

 private:
  xcb_connection_t* connection_;
};

}  // namespace vellicor::platform::linux_desktop
