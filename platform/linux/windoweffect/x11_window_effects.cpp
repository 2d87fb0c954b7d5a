/*
 * Applies the pop-up's background effect and theme variant on an X11 desktop through raw xcb
 * requests on Qt's own connection. Each query finds the window's root and screen with placeOf,
 * then asks the server about the compositor selection, the window depth or the atoms the root
 * advertises. setEffect combines those answers to pick the clear colour and to set or delete the
 * blur property. Reply owns each xcb reply buffer so it is freed, and connection() and window()
 * throw WindowEffectError, which can surface from any method.
 */
#include "windoweffect/x11_window_effects.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace vellicor::platform::linux_desktop {

using windoweffect::WindowEffect;
using windoweffect::WindowEffectError;

namespace {

const char kBlurAtom[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";

// xcb allocates reply structs with malloc, so they must be released with std::free and not with
// delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* connection() {
  auto* x11 =
      qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) {
    throw WindowEffectError("not running on X11");
  }
  return x11->connection();
}

// With onlyIfExists the server returns XCB_ATOM_NONE for a name no client has interned yet, so the
// lookup does not create it. A failed request gives a null reply, which also maps to
// XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name, bool onlyIfExists = false) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c,
      xcb_intern_atom(c, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct WindowPlace {
  xcb_window_t root = 0;
  int screen = 0;
  std::uint8_t depth = 0;
};

WindowPlace placeOf(xcb_connection_t* c, xcb_window_t window) {
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geometry) {
    throw WindowEffectError("the window is gone");
  }
  // screen stays 0 when no setup root matches the window's root.
  WindowPlace place{geometry->root, 0, geometry->depth};
  int index = 0;
  // The screen number is the index of the setup root equal to the window's root. With two screens
  // and the window on the second root this yields 1, so the selection becomes _NET_WM_CM_S1.
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
    if (it.data->root == geometry->root) {
      place.screen = index;
    }
    ++index;
  }
  return place;
}

// Drops the alpha channel; used where the server could not show translucency anyway.
QColor opaque(settings::ArgbColor color) {
  return QColor::fromRgb(color.red(), color.green(), color.blue());
}

}  // namespace

X11WindowEffects::X11WindowEffects(QQuickWindow* window) : window_(window) {}

QQuickWindow& X11WindowEffects::window() const {
  if (window_ == nullptr) {
    throw WindowEffectError("the window is gone");
  }
  return *window_;
}

void X11WindowEffects::initialize() {
  // Forces Qt to create the native window now, so later winId() calls name a real X window.
  // connection() then throws early when the platform is not xcb.
  window().winId();  // the native window exists from here on
  connection();
}

bool X11WindowEffects::compositingManagerRunning() const {
  xcb_connection_t* c = connection();
  const WindowPlace place = placeOf(c, static_cast<xcb_window_t>(window().winId()));
  const std::string selection = "_NET_WM_CM_S" + std::to_string(place.screen);
  Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      c, xcb_get_selection_owner(c, atom(c, selection.c_str())), nullptr));
  // A selection with no owner comes back as XCB_WINDOW_NONE, meaning no compositor claims this
  // screen.
  return owner && owner->owner != XCB_WINDOW_NONE;
}

bool X11WindowEffects::windowHasAlpha() const {
  // Depth 32 is the ARGB visual; with any other depth the alpha is lost.
  return placeOf(connection(), static_cast<xcb_window_t>(window().winId())).depth == 32;
}

bool X11WindowEffects::blurOffered() const {
  xcb_connection_t* c = connection();
  // The atom is looked up without being created. An atom nobody has interned cannot be listed
  // anywhere, so false is returned without further requests.
  const xcb_atom_t blur = atom(c, kBlurAtom, true);
  if (blur == XCB_ATOM_NONE) {
    return false;
  }
  const WindowPlace place = placeOf(c, static_cast<xcb_window_t>(window().winId()));
  // Offered in _NET_SUPPORTED, or announced by the compositor as a property of the root.
  Reply<xcb_get_property_reply_t> supported(xcb_get_property_reply(
      c, xcb_get_property(c, 0, place.root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096),
      nullptr));
  // The requested length counts 32-bit units, so up to 4096 atoms are read. Only a format-32 reply
  // holds atoms.
  if (supported && supported->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The value length is in bytes, four per atom.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i) {
      if (atoms[i] == blur) {
        return true;
      }
    }
  }
  // Fallback: the compositor may announce blur by putting a property with that atom's name on the
  // root window.
  Reply<xcb_list_properties_reply_t> properties(
      xcb_list_properties_reply(c, xcb_list_properties(c, place.root), nullptr));
  if (properties) {
    const xcb_atom_t* atoms = xcb_list_properties_atoms(properties.get());
    for (int i = 0; i < xcb_list_properties_atoms_length(properties.get()); ++i) {
      if (atoms[i] == blur) {
        return true;
      }
    }
  }
  return false;
}

void X11WindowEffects::setEffect(WindowEffect effect, settings::ArgbColor color, bool dark) {
  QQuickWindow& w = window();
  xcb_connection_t* c = connection();
  const auto id = static_cast<xcb_window_t>(w.winId());
  // Translucency needs all three: acrylic requested, a compositor owning the screen's selection,
  // and a 32-bit window. A false earlier term skips the later server round trips.
  const bool translucent =
      effect == WindowEffect::acrylic && compositingManagerRunning() && windowHasAlpha();
  if (translucent) {
    // The full ARGB tint becomes the clear colour only in the translucent case.
    w.setColor(QColor::fromRgba(color.argb));
  } else if (effect == WindowEffect::acrylic) {
    w.setColor(opaque(color));
  } else {
    w.setColor(opaque(dark ? windoweffect::kDarkTint : windoweffect::kLightTint));
  }
  // Interned without onlyIfExists, so a valid atom exists for both the change and the delete
  // below.
  const xcb_atom_t blur = atom(c, kBlurAtom);
  if (translucent && blurOffered()) {
    // An empty CARDINAL list asks for blur behind the whole window.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32, 0, nullptr);
  } else {
    xcb_delete_property(c, id, blur);
  }
  // Nothing here waits for a reply, so the queued requests are flushed to reach the server now.
  xcb_flush(c);
}

void X11WindowEffects::setWindowBrightness(windoweffect::Brightness brightness) {
  xcb_connection_t* c = connection();
  const QByteArray variant =
      brightness == windoweffect::Brightness::dark ? QByteArrayLiteral("dark") : "light";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window().winId()),
                      atom(c, "_GTK_THEME_VARIANT"), atom(c, "UTF8_STRING"), 8,
                      static_cast<std::uint32_t>(variant.size()), variant.constData());
  xcb_flush(c);
}

}  // namespace vellicor::platform::linux_desktop
