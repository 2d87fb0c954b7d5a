/*
 * Reports pointer moves from XInput 2 raw motion events, read on a connection of its own. create
 * checks the extension and version before building the object. start selects raw motion on the
 * root and enables a socket notifier on the connection's descriptor, whose activations run
 * readEvents. readEvents drains a bounded batch of queued events and, after any raw motion, calls
 * report, which queries the pointer and passes on only changed positions. stop deselects the
 * events, disables the notifier and discards the queue.
 */
#include "x11/pointer_motion.h"

#include "x11/pointer_poller.h"

#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <array>

namespace vellicor::runner::x11 {

namespace {

// More events than this in one go are read in a later turn of the event loop.
constexpr int kEventsPerTurn = 64;

// Replaces the root's XI2 selection for all master devices. An all-zero mask removes raw motion,
// and a mask with the XI_RawMotion bit set adds it.
void selectRawMotion(Display* display, Window root, bool on) {
  std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
  if (on) {
    XISetMask(bits.data(), XI_RawMotion);
  }
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
  XISelectEvents(display, root, &mask, 1);
  XFlush(display);
}

}  // namespace

std::unique_ptr<PointerMotion> PointerMotion::create(std::function<void(QPoint)> onMove) {
  std::unique_ptr<X11Connection> x11 = X11Connection::open();
  if (!x11) {
    return nullptr;
  }
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (XQueryExtension(x11->display(), "XInputExtension", &opcode, &event, &error) == 0) {
    return nullptr;
  }
  int major = 2;
  // XIQueryVersion sends the version this client supports and gets back the server's. Anything
  // below 2.1 gives null.
  int minor = 2;  // raw events reach a root-window selection from 2.1 on
  if (XIQueryVersion(x11->display(), &major, &minor) != Success || major < 2 ||
      (major == 2 && minor < 1)) {
    return nullptr;
  }
  return std::unique_ptr<PointerMotion>(
      new PointerMotion(std::move(x11), opcode, std::move(onMove)));
}

PointerMotion::PointerMotion(std::unique_ptr<X11Connection> x11, int opcode,
                             std::function<void(QPoint)> onMove)
    : x11_(std::move(x11)), opcode_(opcode), onMove_(std::move(onMove)) {
  notifier_ =
      std::make_unique<QSocketNotifier>(ConnectionNumber(x11_->display()), QSocketNotifier::Read);
  notifier_->setEnabled(false);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

PointerMotion::~PointerMotion() {
  notifier_.reset();
}

bool PointerMotion::start() {
  if (!pointerPosition(*x11_)) {
    return false;
  }
  selectRawMotion(x11_->display(), x11_->root(), true);
  running_ = true;
  hasLast_ = false;
  notifier_->setEnabled(true);
  // The first report waits for the event loop, and the generation stamp voids a report queued by
  // an earlier start. Example: start (1), stop (2), start (3); the first lambda sees 1 != 3 and
  // does nothing.
  const unsigned generation = ++generation_;
  QTimer::singleShot(0, notifier_.get(), [this, generation] {
    if (running_ && generation == generation_) {
      report();
    }
  });
  return true;
}

void PointerMotion::stop() {
  if (!running_) {
    return;
  }
  running_ = false;
  hasLast_ = false;
  ++generation_;
  selectRawMotion(x11_->display(), x11_->root(), false);
  notifier_->setEnabled(false);
  // Whatever came before the selection ended is of no interest any more.
  XSync(x11_->display(), True);
}

void PointerMotion::readEvents() {
  Display* display = x11_->display();
  bool moved = false;
  int read = 0;
  // Reading the position may queue more events inside Xlib without the socket showing them:
  // look at the queue again after each report.
  while (read < kEventsPerTurn && XPending(display) > 0) {
    for (; read < kEventsPerTurn && XPending(display) > 0; ++read) {
      XEvent event;
      XNextEvent(display, &event);
      XGenericEventCookie* cookie = &event.xcookie;
      if (cookie->type == GenericEvent && cookie->extension == opcode_ &&
          XGetEventData(display, cookie) != 0) {
        moved = moved || cookie->evtype == XI_RawMotion;
        XFreeEventData(display, cookie);
      }
    }
    if (moved && running_) {
      report();
      moved = false;
    }
  }
  // When the per-turn limit was reached with events still pending, another read is queued, so a
  // burst cannot hold up the event loop.
  if (read >= kEventsPerTurn && XPending(display) > 0) {
    QTimer::singleShot(0, notifier_.get(), [this] { readEvents(); });
  }
}

void PointerMotion::report() {
  const auto position = pointerPosition(*x11_);
  if (!position || (hasLast_ && *position == last_)) {
    return;
  }
  hasLast_ = true;
  last_ = *position;
  onMove_(*position - primaryScreenNativeGeometry().topLeft());
}

}  // namespace vellicor::runner::x11
