/*
 * Follows the X notification area's manager for the tray icon. The constructor connects, interns
 * the selection atom for its screen, listens on the root window and reads the current owner. A
 * socket notifier calls readEvents, which drains the queue into handle: manager announcements, the
 * manager's destruction and its colour property are taken there, and every other event goes to the
 * installed handler. refreshManager is the one place where manager_, managerVisual_ and
 * managerForeground_ change together; it emits managerChanged for a new owner or visual and
 * coloursChanged for colours alone. requestDock writes to whichever manager was last seen.
 */
#include "tray/system_tray_connection.h"

#include "core/tray/tray_icon.h"
#include "tray/tray_contrast.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <span>

namespace vellicor::platform::linux_desktop {

namespace {

// The opcode carried in the second data word of a _NET_SYSTEM_TRAY_OPCODE message.
constexpr std::uint32_t kRequestDock = 0;  // SYSTEM_TRAY_REQUEST_DOCK

}  // namespace

SystemTrayConnection::SystemTrayConnection(const char* display)
    : connection_(std::make_unique<XcbConnection>(display)) {
  // screen_ is assigned inside the condition; a failed connection or a missing screen both throw.
  if (!connection_->ok() || (screen_ = connection_->screen()) == nullptr) {
    throw tray::TrayError("cannot connect to the X display");
  }
  // Screen 0, for example, gives the selection "_NET_SYSTEM_TRAY_S0".
  selection_ = atom("_NET_SYSTEM_TRAY_S" + std::to_string(connection_->screenNumber()));
  // MANAGER messages are sent to the root window with StructureNotify.
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(get(), screen_->root, XCB_CW_EVENT_MASK, &mask);
  // The xcb descriptor becoming readable is what drives readEvents.
  notifier_ =
      std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(get()), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, &SystemTrayConnection::readEvents);
  // Any managerChanged emitted here reaches no slot yet, since none can be connected before
  // construction ends; callers read manager() afterwards.
  refreshManager();
}

SystemTrayConnection::~SystemTrayConnection() {
  notifier_.reset();
}

xcb_atom_t SystemTrayConnection::atom(const std::string& name) {
  if (const auto found = atoms_.find(name); found != atoms_.end()) {
    return found->second;
  }
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      get(), xcb_intern_atom(get(), 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  // XCB_ATOM_NONE is not cached, so a failed lookup is asked again on the next call.
  const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  if (value != XCB_ATOM_NONE) {
    atoms_.emplace(name, value);
  }
  return value;
}

xcb_window_t SystemTrayConnection::selectionOwner() {
  XcbReply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(get(), xcb_get_selection_owner(get(), selection_), nullptr));
  // A missing reply reads as 0, the same as no owner.
  return reply ? reply->owner : xcb_window_t{0};
}

bool SystemTrayConnection::managerPresent() {
  const xcb_window_t owner = selectionOwner();
  // The answer is returned at once. A differing owner queues a single refresh, and refreshQueued_
  // keeps repeated calls before that pass from queuing more.
  if (owner != manager_ && !refreshQueued_) {
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
      refreshQueued_ = false;
      refreshManager();
    });
  }
  return owner != 0;
}

void SystemTrayConnection::refreshManager() {
  xcb_window_t owner = 0;
  xcb_visualid_t visual = 0;
  std::optional<QColor> foreground;
  {
    // Held so that the owner cannot go between the look-up and the watch on its window.
    const XcbServerGrab grab(get());
    owner = selectionOwner();
    if (owner != 0) {
      // Its end, and its colours as they change.
      const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
      // A checked request: an error means the owner's window no longer exists, and the owner is
      // then treated as absent.
      XcbReply<xcb_generic_error_t> error(xcb_request_check(
          get(), xcb_change_window_attributes_checked(get(), owner, XCB_CW_EVENT_MASK, &mask)));
      if (error) {
        owner = 0;
      }
    }
    if (owner != 0) {
      XcbReply<xcb_get_property_reply_t> reply(
          xcb_get_property_reply(get(),
                                 xcb_get_property(get(), 0, owner, atom("_NET_SYSTEM_TRAY_VISUAL"),
                                                  XCB_ATOM_VISUALID, 0, 1),
                                 nullptr));
      // The property must be 32-bit and hold at least 4 bytes before one visual id is copied out.
      if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 4) {
        std::memcpy(&visual, xcb_get_property_value(reply.get()), sizeof visual);
      }
      foreground = readForeground(owner);
    }
  }
  // Same owner and visual: only the colours can have changed, which gives coloursChanged rather
  // than managerChanged.
  if (owner == manager_ && visual == managerVisual_) {
    if (foreground != managerForeground_) {
      managerForeground_ = foreground;
      emit coloursChanged();
    }
    return;
  }
  // Stored before the emit so that slots read the new values.
  manager_ = owner;
  managerVisual_ = visual;
  managerForeground_ = foreground;
  emit managerChanged();
}

std::optional<QColor> SystemTrayConnection::readForeground(xcb_window_t owner) {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      get(),
      xcb_get_property(get(), 0, owner, atom("_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL, 0, 12),
      nullptr));
  if (!reply || reply->format != 32) {
    return std::nullopt;
  }
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes; 48 bytes give 12 values, four colours of three channels.
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return trayForegroundColour(std::span(values, count));
}

void SystemTrayConnection::requestDock(xcb_window_t window) {
  // With no manager known, the request is dropped.
  if (manager_ == 0) {
    return;
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = manager_;
  message.type = atom("_NET_SYSTEM_TRAY_OPCODE");
  // Data words in order: timestamp, opcode, the window to embed.
  message.data.data32[0] = XCB_CURRENT_TIME;
  message.data.data32[1] = kRequestDock;
  message.data.data32[2] = window;
  // An empty event mask delivers the message to the client that created the manager window.
  xcb_send_event(get(), 0, manager_, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  // No reply is awaited, so without a flush the request could stay in the output buffer.
  xcb_flush(get());
}

void SystemTrayConnection::readEvents() {
  // Drains everything queued, because one notifier activation can cover several buffered events.
  while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(get())}) {
    handle(*event);
  }
  if (xcb_connection_has_error(get()) != 0) {
    // The server went away: nothing more will come.
    notifier_->setEnabled(false);
  }
}

void SystemTrayConnection::handle(const xcb_generic_event_t& event) {
  // The high bit marks events sent with SendEvent; masking it lets the manager's MANAGER broadcast
  // match.
  switch (event.response_type & ~0x80) {
    case 0:  // an error of a request whose reply nobody waits for: the window was gone
      return;
    case XCB_CLIENT_MESSAGE: {
      const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
      // Only a MANAGER message for this screen's selection, whose atom is data32[1], counts.
      if (message.window == screen_->root && message.type == atom("MANAGER") &&
          message.data.data32[1] == selection_) {
        refreshManager();
        return;
      }
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto& changed = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      // Any property change on the manager's window stops here and never reaches the handler; only
      // the colours property is read.
      if (manager_ != 0 && changed.window == manager_) {
        if (changed.atom == atom("_NET_SYSTEM_TRAY_COLORS")) {
          const std::optional<QColor> foreground = readForeground(manager_);
          if (foreground != managerForeground_) {
            managerForeground_ = foreground;
            emit coloursChanged();
          }
        }
        return;
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      if (manager_ != 0 && destroyed.window == manager_) {
        // Another manager may have taken the selection already.
        refreshManager();
        return;
      }
      break;
    }
    default:
      break;
  }
  // Everything not consumed above goes to the handler, when one is set.
  if (handler_) {
    handler_(event);
  }
}

}  // namespace vellicor::platform::linux_desktop
