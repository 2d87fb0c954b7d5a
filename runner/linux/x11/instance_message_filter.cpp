/*
 * Watches the toolkit's native X11 events for client messages of one type sent to one window, and
 * passes their first 32-bit datum to a callback as the command. The constructor installs the
 * filter on the application object and the destructor removes it, so that object must already
 * exist when the filter is built.
 */
#include "x11/instance_message_filter.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

namespace vellicor::runner::x11 {

InstanceMessageFilter::InstanceMessageFilter(std::uint32_t window, std::uint32_t messageType,
                                             std::function<void(long)> onCommand)
    : window_(window), messageType_(messageType), onCommand_(std::move(onCommand)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

InstanceMessageFilter::~InstanceMessageFilter() {
  // Removal is skipped when the application object has already been destroyed.
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
}

bool InstanceMessageFilter::nativeEventFilter(const QByteArray& eventType, void* message,
                                              qintptr*) {
  if (eventType != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit of response_type marks an event that another client sent with SendEvent, as
  // postInstanceMessage does. Masking that bit lets such messages through.
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
    return false;
  }
  const auto* client = static_cast<const xcb_client_message_event_t*>(message);
  if (client->window != window_ || client->type != messageType_ || client->format != 32) {
    return false;
  }
  // The command is data.l[0]: a signed 32-bit value on the wire.
  onCommand_(static_cast<long>(static_cast<std::int32_t>(client->data.data32[0])));
  // Returning true consumes the event, so the toolkit does not process it further.
  return true;
}

}  // namespace vellicor::runner::x11
