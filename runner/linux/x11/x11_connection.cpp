/*
 * Wraps an Xlib display connection with the property reads the runner needs. open installs an
 * error handler that ignores protocol errors, so requests on vanished windows show up as failed
 * results instead of ending the process. property32 and textProperty read at most 1024 32-bit
 * units of a property and return copies, freeing Xlib's buffer on every path. property32First and
 * windowClass build on them, and sync and flush push queued requests to the server.
 */
#include "x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string_view>

namespace vellicor::runner::x11 {

namespace {

int ignoreProtocolError(Display*, XErrorEvent*) {
  return 0;
}

// Frees memory that Xlib handed out.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) {
      XFree(data);
    }
  }
};

}  // namespace

std::unique_ptr<X11Connection> X11Connection::open(const char* name) {
  Display* display = XOpenDisplay(name);
  if (display == nullptr) {
    return nullptr;
  }
  // The handler is global to Xlib, so it applies to every connection the process opens, not only
  // this one.
  XSetErrorHandler(ignoreProtocolError);
  return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::~X11Connection() {
  XCloseDisplay(display_);
}

Window X11Connection::root() const {
  return DefaultRootWindow(display_);
}

Atom X11Connection::atom(const char* name) const {
  return XInternAtom(display_, name, False);
}

std::optional<std::vector<unsigned long>> X11Connection::property32(Window window, Atom property,
                                                                    Atom type) const {
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  const int status = XGetWindowProperty(display_, window, property, 0, 1024, False, type,
                                        &actualType, &actualFormat, &count, &remaining, &raw);
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  // Example: asking for XA_ATOM on a property stored as CARDINAL gives none, while AnyPropertyType
  // accepts any format-32 type.
  if (status != Success || actualType == None || actualFormat != 32 ||
      (type != AnyPropertyType && actualType != type)) {
    return std::nullopt;
  }
  // Xlib hands format-32 data out as an array of long.
  const auto* values = reinterpret_cast<const unsigned long*>(data.get());
  return std::vector<unsigned long>(values, values + count);
}

std::optional<unsigned long> X11Connection::property32First(Window window, Atom property,
                                                            Atom type) const {
  auto values = property32(window, property, type);
  if (!values || values->empty()) {
    return std::nullopt;
  }
  return values->front();
}

std::optional<std::string> X11Connection::textProperty(Window window, Atom property) const {
  constexpr long kMaxLongs = 1024;  // 4 KiB
  Atom actualType = None;
  int actualFormat = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* raw = nullptr;
  const int status =
      XGetWindowProperty(display_, window, property, 0, kMaxLongs, False, AnyPropertyType,
                         &actualType, &actualFormat, &count, &remaining, &raw);
  std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
  if (status != Success || actualType == None || actualFormat != 8) {
    return std::nullopt;
  }
  const auto* bytes = reinterpret_cast<const char*>(data.get());
  if (actualType == atom("UTF8_STRING")) {
    return std::string(bytes, count);
  }
  std::string text;
  text.reserve(count);
  // Other 8-bit text is taken as Latin-1 and re-encoded as UTF-8. Bytes below 0x80 stay as they
  // are, and others become two bytes: 0xE9 becomes 0xC3 0xA9.
  for (unsigned long i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::optional<std::pair<std::string, std::string>> X11Connection::windowClass(Window window) const {
  const auto value = textProperty(window, XA_WM_CLASS);
  if (!value) {
    return std::nullopt;
  }
  // Two texts, each ended by a NUL: instance, class.
  const std::string_view text(*value);
  const auto end = text.find('\0');
  const std::string_view instance = text.substr(0, end);
  // Example: the bytes a, NUL, B, NUL give instance "a" and class "B". A value with no NUL gives
  // the whole text as instance and an empty class.
  std::string_view cls = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  cls = cls.substr(0, cls.find('\0'));
  return std::make_pair(std::string(instance), std::string(cls));
}

void X11Connection::sync() const {
  // Waits until the server has processed every queued request, whereas flush below only sends
  // them.
  XSync(display_, False);
}

void X11Connection::flush() const {
  XFlush(display_);
}

}  // namespace vellicor::runner::x11
