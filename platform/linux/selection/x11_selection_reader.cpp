#include "selection/x11_selection_reader.h"

#include <QCoreApplication>
#include <QPromise>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vellicor::platform::linux_desktop {

using clipboard::ClipboardContent;
using clipboard::ClipboardError;
using clipboard::ClipboardNotAnswered;
using clipboard::kDefaultMaxValueBytes;
using clipboard::WantedFormat;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kOwnerCheckMs = 50;  // how often a wait looks whether the selection moved on
constexpr int kMaxRestarts = 5;
constexpr std::size_t kWindows = 8;
constexpr std::uint32_t kMaxPropertyUnits = 0x1fffffff;  // 32-bit units of one property read
constexpr qsizetype kMaxPieceBytes = qsizetype{64} * 1024 * 1024;
constexpr qint64 kMaxDrainBytes = qint64{2} * 1024 * 1024 * 1024;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The selection changed hands while it was read.
struct OwnerChanged {};

// One converted value: its bytes, and the size it is known to reach when it was larger than
// the bytes taken.
struct Value {
  QByteArray bytes;
  std::optional<qint64> cutFrom;
};

}  // namespace

class X11SelectionReader::Connection {
 public:
  static std::shared_ptr<Connection> open() {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (c == nullptr || xcb_connection_has_error(c) != 0) {
      if (c != nullptr) {
        xcb_disconnect(c);
      }
      return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
      xcb_screen_next(&it);
    }
    if (it.rem == 0) {
      xcb_disconnect(c);
      return nullptr;
    }
    return std::make_shared<Connection>(c, it.data->root);
  }

  Connection(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {
    clipboard_ = atom("CLIPBOARD");
    targets_ = atom("TARGETS");
    timestamp_ = atom("TIMESTAMP");
    incr_ = atom("INCR");
    property_ = atom("VELLICOR_SELECTION");
    XcbReply<xcb_query_extension_reply_t> xfixes(
        xcb_query_extension_reply(c_, xcb_query_extension(c_, 6, "XFIXES"), nullptr));
    if (xfixes && xfixes->present != 0) {
      xfixesEvent_ = xfixes->first_event;  // XFixesSelectionNotify is its event 0
    }
    for (xcb_window_t& window : windows_) {
      window = createWindow();
    }
    xcb_flush(c_);
  }

  ~Connection() {
    for (xcb_window_t window : windows_) {
      xcb_destroy_window(c_, window);
    }
    xcb_disconnect(c_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void stop() { stopping_ = true; }

  xcb_atom_t clipboardAtom() const { return clipboard_; }
  // The code of the XFixes selection event, none without the extension.
  std::optional<std::uint8_t> xfixesSelectionEvent() const { return xfixesEvent_; }

  ClipboardContent read(const X11SelectionReader::Choose& choose, int timeoutMs) {
    std::lock_guard lock(mutex_);
    timeoutMs_ = timeoutMs;
    for (int attempt = 0; attempt <= kMaxRestarts; ++attempt) {
      try {
        return readOnce(choose);
      } catch (const OwnerChanged&) {
        continue;
      }
    }
    throw ClipboardNotAnswered("The clipboard changed hands on every read");
  }

 private:
  xcb_atom_t atom(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    const auto known = atoms_.find(utf8.toStdString());
    if (known != atoms_.end()) {
      return known->second;
    }
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(utf8.size()), utf8.constData()),
        nullptr));
    const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    atoms_.emplace(utf8.toStdString(), value);
    names_.emplace(value, name);
    return value;
  }

  // The names of `atoms`, asked for all at once.
  QStringList atomNames(const std::vector<xcb_atom_t>& atoms) {
    std::vector<std::optional<xcb_get_atom_name_cookie_t>> cookies;
    for (xcb_atom_t a : atoms) {
      if (a == XCB_ATOM_NONE || names_.contains(a)) {
        cookies.emplace_back();
      } else {
        cookies.emplace_back(xcb_get_atom_name(c_, a));
      }
    }
    QStringList result;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
      if (cookies[i]) {
        XcbReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(c_, *cookies[i], nullptr));
        if (!reply) {
          continue;
        }
        const QString name = QString::fromUtf8(xcb_get_atom_name_name(reply.get()),
                                               xcb_get_atom_name_name_length(reply.get()));
        names_.emplace(atoms[i], name);
        atoms_.emplace(name.toUtf8().toStdString(), atoms[i]);
      }
      const auto known = names_.find(atoms[i]);
      if (known != names_.end() && !result.contains(known->second)) {
        result.append(known->second);
      }
    }
    return result;
  }

  xcb_window_t owner() {
    XcbReply<xcb_get_selection_owner_reply_t> reply(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr));
    if (!reply) {
      throw ClipboardError("The X server did not answer");
    }
    return reply->owner;
  }

  ClipboardContent readOnce(const X11SelectionReader::Choose& choose) {
    owner_ = owner();
    if (owner_ == XCB_WINDOW_NONE) {
      return {};  // nobody holds the clipboard: it is empty
    }
    // A window of its own for each try: answers that a slow owner sends to an earlier try
    // land elsewhere.
    windowIndex_ = nextWindow_++ % windows_.size();
    window_ = windows_[windowIndex_];
    ClipboardContent content;
    const std::optional<Value> offered = convert(targets_, kDefaultMaxValueBytes);
    if (!offered) {
      throw ClipboardNotAnswered("The clipboard owner gave no formats");
    }
    content.formats = atomNames(atomsIn(offered->bytes));
    std::optional<QByteArray> stampBefore;
    const bool stamped = content.formats.contains(QStringLiteral("TIMESTAMP"));
    if (stamped) {
      stampBefore = stamp();
    }
    for (const WantedFormat& wanted : choose(content.formats)) {
      bool offeredAny = false;
      for (const QString& name : wanted.alternatives) {
        if (!content.formats.contains(name)) {
          continue;
        }
        offeredAny = true;
        if (std::optional<Value> value = convert(atom(name), wanted.maxBytes)) {
          content.values.insert(name, value->bytes);
          if (value->cutFrom) {
            content.cut.insert(name, *value->cutFrom);
          }
          break;
        }
      }
      if (wanted.required && offeredAny &&
          std::none_of(wanted.alternatives.begin(), wanted.alternatives.end(),
                       [&](const QString& name) { return content.values.contains(name); })) {
        throw ClipboardNotAnswered("The clipboard owner announced " +
                                   wanted.alternatives.join(", ").toStdString() +
                                   " but gave nothing");
      }
    }
    if (owner() != owner_ || (stamped && stamp() != stampBefore)) {
      throw OwnerChanged{};
    }
    return content;
  }

  static std::vector<xcb_atom_t> atomsIn(const QByteArray& bytes) {
    std::vector<xcb_atom_t> atoms(static_cast<std::size_t>(bytes.size()) / sizeof(xcb_atom_t));
    std::memcpy(atoms.data(), bytes.constData(), atoms.size() * sizeof(xcb_atom_t));
    return atoms;
  }

  xcb_window_t createWindow() {
    const xcb_window_t window = xcb_generate_id(c_);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    return window;
  }

  // Puts a new window in place of the current one. An owner still sending pieces of a value
  // we stopped taking waits on the old window, which is gone; nothing of it reaches later
  // requests.
  void replaceWindow() {
    xcb_destroy_window(c_, window_);
    window_ = createWindow();
    windows_[windowIndex_] = window_;
    xcb_flush(c_);
  }

  std::optional<QByteArray> stamp() {
    std::optional<Value> value = convert(timestamp_, kDefaultMaxValueBytes);
    if (!value) {
      return std::nullopt;
    }
    return value->bytes;
  }

  // Asks the owner to convert the selection to `target`; its value (no more than `maxBytes`
  // bytes of it), or none when it refused.
  std::optional<Value> convert(xcb_atom_t target, qsizetype maxBytes) {
    xcb_delete_property(c_, window_, property_);
    xcb_convert_selection(c_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(c_);
    XcbReply<xcb_generic_event_t> event = waitFor([&](const xcb_generic_event_t* e) {
      if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) {
        return false;
      }
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
      return notify->requestor == window_ && notify->selection == clipboard_ &&
             notify->target == target;
    });
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
    if (notify->property == XCB_ATOM_NONE) {
      return std::nullopt;
    }
    xcb_atom_t type = XCB_ATOM_NONE;
    qint64 left = 0;
    Value value;
    value.bytes = takeProperty(notify->property, type, maxBytes, left);
    if (type != incr_) {
      if (value.bytes.size() + left > maxBytes) {
        value.cutFrom = value.bytes.size() + left;
        value.bytes.truncate(maxBytes);
      }
      return value;
    }
    // INCR: the owner writes the value in pieces, each after we deleted the last; an empty
    // piece ends it. The first answer holds the size it announces (at least the value's).
    // Pieces beyond `maxBytes` are taken and dropped, so that the owner finishes the transfer
    // (many owners answer nothing else meanwhile); past kMaxDrainBytes the rest is left with
    // the owner.
    qint64 announced = 0;
    if (value.bytes.size() >= 4) {
      std::uint32_t lowerBound = 0;
      std::memcpy(&lowerBound, value.bytes.constData(), sizeof lowerBound);
      announced = lowerBound;
    }
    QByteArray& whole = value.bytes;
    whole.clear();
    qint64 total = 0;
    for (;;) {
      waitFor([&](const xcb_generic_event_t* e) {
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
          return false;
        }
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        return p->window == window_ && p->atom == notify->property &&
               p->state == XCB_PROPERTY_NEW_VALUE;
      });
      // A piece is at most what the server takes in one request.
      const QByteArray piece = takeProperty(notify->property, type, kMaxPieceBytes, left);
      if (piece.isEmpty() && left == 0) {
        if (total > maxBytes) {
          value.cutFrom = total;
        }
        return value;
      }
      total += piece.size() + left;
      whole += piece.left(maxBytes - whole.size());
      if (left > 0 || total > kMaxDrainBytes) {
        value.cutFrom = std::max(announced, total);
        replaceWindow();
        return value;
      }
    }
  }

  // Reads the property on the requestor window, at most `maxBytes` of it (rounded up to whole
  // 32-bit units), and deletes it when it was read whole; `left` is what remained unread.
  QByteArray takeProperty(xcb_atom_t property, xcb_atom_t& type, qsizetype maxBytes, qint64& left) {
    const auto units = static_cast<std::uint32_t>(
        std::min<qint64>((static_cast<qint64>(maxBytes) + 4) / 4, qint64{kMaxPropertyUnits}));
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c_, xcb_get_property(c_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, units),
        nullptr));
    if (!reply) {
      throw ClipboardError("The clipboard owner's answer could not be read");
    }
    type = reply->type;
    left = reply->bytes_after;
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
  }

  // The next event that `match` accepts; other events are dropped. Fails with
  // ClipboardNotAnswered after the timeout, throws OwnerChanged when the selection moves on.
  template <typename Match>
  XcbReply<xcb_generic_event_t> waitFor(Match match) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs_);
    auto nextOwnerCheck = Clock::now() + std::chrono::milliseconds(kOwnerCheckMs);
    for (;;) {
      while (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) {
        XcbReply<xcb_generic_event_t> event(raw);
        if (match(event.get())) {
          return event;
        }
      }
      if (xcb_connection_has_error(c_) != 0) {
        throw ClipboardError("The connection to the X server broke");
      }
      if (stopping_) {
        throw ClipboardError("The clipboard reader stopped");
      }
      const auto now = Clock::now();
      if (now >= deadline) {
        throw ClipboardNotAnswered("The clipboard owner did not answer within " +
                                   std::to_string(timeoutMs_) + " ms");
      }
      if (now >= nextOwnerCheck) {
        if (owner() != owner_) {
          throw OwnerChanged{};
        }
        nextOwnerCheck = now + std::chrono::milliseconds(kOwnerCheckMs);
        continue;  // the round trip may have queued events
      }
      const auto until = std::min(deadline, nextOwnerCheck);
      const int waitMs = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1);
      pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
      ::poll(&fd, 1, waitMs);
    }
  }

  xcb_connection_t* c_;
  xcb_window_t root_;
  std::array<xcb_window_t, kWindows> windows_{};
  std::size_t nextWindow_ = 0;
  std::size_t windowIndex_ = 0;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t targets_ = XCB_ATOM_NONE;
  xcb_atom_t timestamp_ = XCB_ATOM_NONE;
  xcb_atom_t incr_ = XCB_ATOM_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  std::unordered_map<std::string, xcb_atom_t> atoms_;
  std::unordered_map<xcb_atom_t, QString> names_;
  std::optional<std::uint8_t> xfixesEvent_;
  std::atomic<bool> stopping_ = false;
  std::mutex mutex_;  // one read at a time
  // Of the read in progress.
  int timeoutMs_ = kDefaultTimeoutMs;
  xcb_window_t owner_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
};

// Picks the XFixes selection events for CLIPBOARD out of the application's event stream and
// reports them from the event loop, after the platform plugin has handled them.
class X11SelectionReader::ChangeFilter : public QAbstractNativeEventFilter {
 public:
  ChangeFilter(std::uint8_t eventCode, xcb_atom_t clipboard, std::function<void()> changed)
      : eventCode_(eventCode),
        clipboard_(clipboard),
        changed_(std::make_shared<std::function<void()>>(std::move(changed))) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~ChangeFilter() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
  }
  ChangeFilter(const ChangeFilter&) = delete;
  ChangeFilter& operator=(const ChangeFilter&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != eventCode_) {
      return false;
    }
    // XFixesSelectionNotify: code, subtype, sequence, window, owner, selection, ...
    std::uint32_t selection = 0;
    std::memcpy(&selection, reinterpret_cast<const std::uint8_t*>(event) + 12, sizeof selection);
    if (selection == clipboard_) {
      // Once the filter is gone a queued report is dropped.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [weak = std::weak_ptr<std::function<void()>>(changed_)] {
            if (const auto changed = weak.lock()) {
              (*changed)();
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::uint8_t eventCode_;
  xcb_atom_t clipboard_;
  std::shared_ptr<std::function<void()>> changed_;
};

std::unique_ptr<X11SelectionReader> X11SelectionReader::open(int timeoutMs) {
  std::shared_ptr<Connection> connection = Connection::open();
  if (!connection) {
    return nullptr;
  }
  return std::make_unique<X11SelectionReader>(std::move(connection), timeoutMs);
}

X11SelectionReader::X11SelectionReader(std::shared_ptr<Connection> connection, int timeoutMs)
    : connection_(std::move(connection)), timeoutMs_(timeoutMs) {
  pool_.setMaxThreadCount(1);
}

X11SelectionReader::~X11SelectionReader() {
  filter_.reset();
  connection_->stop();
  pool_.waitForDone();
}

bool X11SelectionReader::watch(std::function<void()> changed) {
  filter_.reset();
  const std::optional<std::uint8_t> code = connection_->xfixesSelectionEvent();
  if (!changed || !code || QCoreApplication::instance() == nullptr) {
    return false;
  }
  filter_ = std::make_unique<ChangeFilter>(*code, connection_->clipboardAtom(), std::move(changed));
  return true;
}

QFuture<ClipboardContent> X11SelectionReader::read(Choose choose) {
  auto promise = std::make_shared<QPromise<ClipboardContent>>();
  promise->start();
  QFuture<ClipboardContent> future = promise->future();
  pool_.start(
      [promise, connection = connection_, choose = std::move(choose), timeoutMs = timeoutMs_] {
        try {
          promise->addResult(connection->read(choose, timeoutMs));
        } catch (...) {
          promise->setException(std::current_exception());
        }
        promise->finish();
      });
  return future;
}

}  // namespace vellicor::platform::linux_desktop
