#include "tray/tray_icon_window.h"

#include "tray/system_tray_connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>

namespace vellicor::platform::linux_desktop {

namespace {

constexpr int kInitialSize = 24;
constexpr std::uint32_t kXEmbedMapped = 1;
constexpr std::uint32_t kHintMinSize = 1 << 4;   // PMinSize
constexpr std::uint32_t kHintBaseSize = 1 << 8;  // PBaseSize

struct VisualChoice {
  xcb_visualid_t visual = 0;
  std::uint8_t depth = 0;
};

// The manager's visual when the screen has it, else the screen's own.
VisualChoice chooseVisual(const xcb_screen_t& screen, xcb_visualid_t wanted) {
  if (wanted != 0) {
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
           xcb_visualtype_next(&visuals)) {
        if (visuals.data->visual_id == wanted) {
          return {wanted, depths.data->depth};
        }
      }
    }
  }
  return {screen.root_visual, screen.root_depth};
}

// Whether the server takes 32-bit pixels of this depth in the host's byte order, the layout
// of QImage's ARGB32 and RGB32 here.
bool takesHostPixels(xcb_connection_t* c, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
    return false;
  }
  for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0;
       xcb_format_next(&formats)) {
    if (formats.data->depth == depth) {
      return formats.data->bits_per_pixel == 32;
    }
  }
  return false;
}

void setText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             const QByteArray& bytes) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                      static_cast<std::uint32_t>(bytes.size()), bytes.constData());
}

}  // namespace

TrayIconWindow::TrayIconWindow(SystemTrayConnection& tray, IconFrames icon, const QString& name)
    : tray_(tray), icon_(std::move(icon)), size_(kInitialSize, kInitialSize) {
  xcb_connection_t* c = tray_.get();
  const xcb_screen_t& screen = tray_.screen();
  const VisualChoice choice = chooseVisual(screen, tray_.managerVisual());
  depth_ = choice.depth;
  argb_ = choice.depth == 32;
  const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_ENTER_WINDOW |
                               XCB_EVENT_MASK_LEAVE_WINDOW;
  const xcb_window_t id = xcb_generate_id(c);
  if (argb_) {
    // Another depth than the root's: a colour map of its own, and a border pixel is needed.
    const xcb_colormap_t map = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, map, screen.root, choice.visual);
    colormap_ = XcbResource(c, map, xcb_free_colormap);
    const std::array<std::uint32_t, 4> values{0, 0, events, map};
    xcb_create_window(c, depth_, id, screen.root, 0, 0, kInitialSize, kInitialSize, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, choice.visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                      values.data());
  } else {
    // The tray's own background shows through where the icon is transparent.
    const std::array<std::uint32_t, 2> values{XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
    xcb_create_window(c, depth_, id, screen.root, 0, 0, kInitialSize, kInitialSize, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, choice.visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values.data());
  }
  window_ = XcbResource(c, id, xcb_destroy_window);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, id, 0, nullptr);
  gc_ = XcbResource(c, gc, xcb_free_gc);

  // WM_CLASS as Qt names the program's windows: the executable's name, the application's.
  const QByteArray instance =
      QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
  QByteArray className = QCoreApplication::applicationName().toUtf8();
  if (className.isEmpty()) {
    className = instance;
  }
  setText(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, instance + '\0' + className + '\0');
  // The size the icon asks for: a tray reads it from WM_NORMAL_HINTS (GTK's socket takes the
  // minimum), then gives the icon the room it has.
  std::array<std::uint32_t, 18> hints{};
  hints[0] = kHintMinSize | kHintBaseSize;
  hints[5] = hints[6] = kInitialSize;    // min width, height
  hints[15] = hints[16] = kInitialSize;  // base width, height
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(hints.size()),
                      hints.data());
  const std::array<std::uint32_t, 2> xembed{0, kXEmbedMapped};
  const xcb_atom_t xembedInfo = tray_.atom("_XEMBED_INFO");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, xembedInfo, xembedInfo, 32, 2, xembed.data());
  setName(name);
}

void TrayIconWindow::setIcon(IconFrames icon) {
  icon_ = std::move(icon);
  paint();
}

void TrayIconWindow::setName(const QString& name) {
  xcb_connection_t* c = tray_.get();
  setText(c, id(), XCB_ATOM_WM_NAME, XCB_ATOM_STRING, name.toLatin1());
  setText(c, id(), tray_.atom("_NET_WM_NAME"), tray_.atom("UTF8_STRING"), name.toUtf8());
  xcb_flush(c);
}

void TrayIconWindow::dock() {
  tray_.requestDock(id());
}

TrayIconWindow::Input TrayIconWindow::handle(const xcb_generic_event_t& event) {
  switch (event.response_type & ~0x80) {
    case XCB_EXPOSE: {
      const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
      if (expose.window == id() && expose.count == 0) {
        paint();
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (configure.window == id()) {
        const QSize size(configure.width, configure.height);
        if (size != size_) {
          size_ = size;
          paint();  // a smaller window gets no Expose
        }
      }
      break;
    }
    case XCB_MAP_NOTIFY:
      if (reinterpret_cast<const xcb_map_notify_event_t&>(event).window == id()) {
        mapped_ = true;
      }
      break;
    case XCB_UNMAP_NOTIFY:
      if (reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window == id()) {
        mapped_ = false;
      }
      break;
    case XCB_BUTTON_PRESS: {
      const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
      if (press.event != id() || (press.detail != 1 && press.detail != 3)) {
        break;
      }
      // The press grabbed the pointer for this connection; a menu opened in reply needs it.
      xcb_ungrab_pointer(tray_.get(), press.time);
      xcb_flush(tray_.get());
      return press.detail == 1 ? Input::leftPress : Input::rightPress;
    }
    case XCB_ENTER_NOTIFY:
      if (reinterpret_cast<const xcb_enter_notify_event_t&>(event).event == id()) {
        return Input::enter;
      }
      break;
    case XCB_LEAVE_NOTIFY:
      if (reinterpret_cast<const xcb_leave_notify_event_t&>(event).event == id()) {
        return Input::leave;
      }
      break;
    default:
      break;
  }
  return Input::none;
}

QRect TrayIconWindow::screenGeometry() const {
  if (!mapped_) {
    return {};
  }
  xcb_connection_t* c = tray_.get();
  XcbReply<xcb_translate_coordinates_reply_t> place(xcb_translate_coordinates_reply(
      c, xcb_translate_coordinates(c, id(), tray_.screen().root, 0, 0), nullptr));
  if (!place) {
    return {};
  }
  return {place->dst_x, place->dst_y, size_.width(), size_.height()};
}

void TrayIconWindow::repaint() {
  paint();
}

void TrayIconWindow::paint() {
  xcb_connection_t* c = tray_.get();
  if (!mapped_ || size_.isEmpty() || !takesHostPixels(c, depth_)) {
    return;
  }
  // A glyph is drawn in the tone that stands out: the tray's own icon colour where it names
  // one, else against the background it shows through.
  if (argb_) {
    const QImage picture =
        icon_.picture(size_, contrastingTone(tray_.managerForeground(), std::nullopt));
    if (!picture.isNull()) {
      putImage(picture);
    }
    return;
  }
  // Without alpha: the parent's background as it shows in the window, the icon over it.
  xcb_clear_area(c, 0, id(), 0, 0, 0, 0);
  XcbReply<xcb_get_image_reply_t> ground(
      xcb_get_image_reply(c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id(), 0, 0,
                                        static_cast<std::uint16_t>(size_.width()),
                                        static_cast<std::uint16_t>(size_.height()), ~0u),
                          nullptr));
  const int bytes = size_.width() * size_.height() * 4;
  QImage composed(size_, QImage::Format_RGB32);
  std::optional<QColor> background;
  if (ground && xcb_get_image_data_length(ground.get()) >= bytes) {
    const QImage read(xcb_get_image_data(ground.get()), size_.width(), size_.height(),
                      size_.width() * 4, QImage::Format_RGB32);
    composed = read.copy();
    background = meanColour(composed);
  } else {
    composed.fill(Qt::black);  // not readable (covered): the icon on black
  }
  const QImage picture =
      icon_.picture(size_, contrastingTone(tray_.managerForeground(), background));
  if (picture.isNull()) {
    return;
  }
  QPainter painter(&composed);
  painter.drawImage(0, 0, picture);
  painter.end();
  putImage(composed);
}

void TrayIconWindow::putImage(const QImage& pixels) {
  xcb_connection_t* c = tray_.get();
  const int stride = static_cast<int>(pixels.bytesPerLine());
  // The request's header takes 24 bytes; the length is counted in 4-byte units.
  const int room = static_cast<int>(xcb_get_maximum_request_length(c)) * 4 - 64;
  const int rowsPerRequest = std::max(1, room / stride);
  for (int top = 0; top < pixels.height(); top += rowsPerRequest) {
    const int rows = std::min(rowsPerRequest, pixels.height() - top);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, id(), gc_.id(),
                  static_cast<std::uint16_t>(pixels.width()), static_cast<std::uint16_t>(rows), 0,
                  static_cast<std::int16_t>(top), 0, depth_,
                  static_cast<std::uint32_t>(stride * rows), pixels.constScanLine(top));
  }
  xcb_flush(c);
}

}  // namespace vellicor::platform::linux_desktop
