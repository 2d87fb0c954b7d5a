/*
 * Connects the engine's registered boxes to a DiagnosticService. The constructor installs the
 * inspector as the engine's registration listener, and each new box is recorded in State and
 * announced with boxRegistered; the first box also registers the three service methods. Every call
 * then passes through answer, which decodes the "args" text, runs the action and turns exceptions
 * into error codes. listBoxes starts forwarding each box's changes as boxEvent, and this lasts
 * until unregistration drops the box and its subscription. getBoxFrames and loadValue refuse
 * answers whose estimated JSON size exceeds maxReplyBytes_.
 */
#include "store/inspector/box_inspector.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "store/box.h"
#include "store/engine_log.h"
#include "store/inspector/connect_action.h"
#include "store/inspector/inspector_frame.h"
#include "store/quillet_error.h"
#include "store/storage_engine.h"

namespace quillet {

namespace {

// An answer larger than one reply may be.
class ReplyTooLargeError : public QuilletError {
 public:
  using QuilletError::QuilletError;
};

// Null arguments (a call without "args") fail here too, so a missing name is reported as wrong
// arguments.
const Json& requireArguments(const Json& args) {
  if (!args.is_object())
    throw ArgumentError("The arguments must be a JSON object with a \"name\".");
  return args;
}

std::string requireName(const Json& args) {
  const auto it = requireArguments(args).find("name");
  // Comparing against args.end() is valid because requireArguments returns args itself.
  if (it == args.end())
    throw ArgumentError("Missing argument \"name\".");
  if (!it->is_string())
    throw ArgumentError("The argument \"name\" must be a string.");
  return it->get<std::string>();
}

size_t optionalCount(const Json& args, const char* member, size_t fallback) {
  const auto it = args.find(member);
  if (it == args.end())
    return fallback;
  // Clamping matters only where size_t is narrower than 64 bits; there, a huge limit becomes
  // "all".
  if (it->is_number_unsigned())
    return static_cast<size_t>(
        std::min<uint64_t>(it->get<uint64_t>(), std::numeric_limits<size_t>::max()));
  // Negative numbers, floats and strings all fall through to the error; for example, -1 or 2.5 is
  // rejected.
  if (it->is_number_integer() && it->get<int64_t>() >= 0)
    return static_cast<size_t>(it->get<int64_t>());
  throw ArgumentError("The argument \"" + std::string(member) +
                      "\" must be a non-negative integer.");
}

Key requireKey(const Json& args) {
  const auto it = args.find("key");
  if (it == args.end())
    throw ArgumentError("Missing argument \"key\".");
  if (it->is_string())
    return Key(it->get<std::string>());
  // The JSON parser gives non-negative integers the unsigned type, so they are handled here; 2^63
  // and above match no branch and are rejected.
  if (it->is_number_unsigned() && it->get<uint64_t>() <= uint64_t{INT64_MAX})
    return Key(static_cast<int64_t>(it->get<uint64_t>()));
  // Only negative integers reach this branch; floats such as 1.5 match nothing and are rejected.
  if (it->is_number_integer() && !it->is_number_unsigned())
    return Key(it->get<int64_t>());
  throw ArgumentError("The argument \"key\" must be an integer or a string.");
}

Json nameData(const std::string& name) {
  Json data = Json::object();
  data["name"] = name;
  return data;
}

}  // namespace

struct BoxInspector::State {
  // Registration order; a handful of boxes, so lookups are linear.
  std::vector<std::pair<std::string, std::shared_ptr<Box>>> boxes;
  // Keyed by box name; destroying a Subscription ends that box's event reports.
  std::map<std::string, BoxEventNotifier::Subscription> subscriptions;

  std::shared_ptr<Box> find(const std::string& name) const {
    for (const auto& [boxName, box] : boxes) {
      if (boxName == name)
        return box;
    }
    return nullptr;
  }
};

BoxInspector::BoxInspector(StorageEngine& engine, DiagnosticService& service, size_t maxReplyBytes)
    : engine_(engine),
      service_(service),
      maxReplyBytes_(maxReplyBytes),
      state_(std::make_unique<State>()) {
  engine_.setRegistrationListener(this);
}

BoxInspector::~BoxInspector() {
  // The listener is cleared only if it is still this object, so a listener installed later is not
  // undone.
  if (engine_.registrationListener() == this)
    engine_.setRegistrationListener(nullptr);
}

void BoxInspector::notifyBoxRegistered(const std::shared_ptr<Box>& box) {
  const std::string& name = box->name();
  // A second box under a name already recorded is ignored; the first one keeps the name.
  if (state_->find(name))
    return;
  try {
    // If postEvent throws, the box stays recorded and subscribable; the failure is only logged.
    registerMethods();
    state_->boxes.emplace_back(name, box);
    service_.postEvent(eventKind(ConnectEvent::boxRegistered), nameData(name));
  } catch (const std::exception& e) {
    engineLog("Box inspector: could not report box \"" + name + "\": " + e.what());
  }
}

void BoxInspector::notifyBoxUnregistered(const Box& box) {
  const std::string& name = box.name();
  std::erase_if(state_->boxes, [&](const auto& entry) { return entry.first == name; });
  state_->subscriptions.erase(name);  // cancels it
  try {
    service_.postEvent(eventKind(ConnectEvent::boxUnregistered), nameData(name));
  } catch (const std::exception& e) {
    engineLog("Box inspector: could not report the closing of box \"" + name + "\": " + e.what());
  }
}

void BoxInspector::registerMethods() {
  if (methodsRegistered_)
    return;
  methodsRegistered_ = true;
  // Entry i must be the action of kConnectActions[i]; the static_assert checks only the count, not
  // the order.
  static constexpr Json (BoxInspector::*kActions[])(const Json&) = {
      &BoxInspector::listBoxes, &BoxInspector::getBoxFrames, &BoxInspector::loadValue};
  static_assert(std::size(kActions) == kConnectActions.size());
  for (size_t i = 0; i < kConnectActions.size(); ++i) {
    const std::string method = methodName(kConnectActions[i]);
    const auto action = kActions[i];
    // A taken name is logged and skipped; methodsRegistered_ stays true, so it is never retried.
    if (!service_.registerMethod(
            method, [this, action](const Json& params) { return answer(action, params); }))
      engineLog("Box inspector: the method " + method + " is already registered.");
  }
}

ServiceResponse BoxInspector::answer(Json (BoxInspector::*action)(const Json&),
                                     const Json& params) {
  Json args;  // null: no arguments
  if (const auto it = params.find("args"); params.is_object() && it != params.end()) {
    if (!it->is_string())
      return ServiceResponse::error(service_error::kInvalidParams,
                                    "The parameter \"args\" must be a JSON text.");
    // Parsing without exceptions returns a discarded value on bad text instead of throwing.
    args = Json::parse(it->get_ref<const std::string&>(), nullptr, false);
    if (args.is_discarded())
      return ServiceResponse::error(service_error::kInvalidParams,
                                    "The parameter \"args\" is not valid JSON.");
  }
  try {
    Json reply = Json::object();
    reply["result"] = (this->*action)(args);
    return ServiceResponse::success(std::move(reply));
  } catch (const ReplyTooLargeError& e) {
    return ServiceResponse::error(service_error::kReplyTooLarge, e.message());
  } catch (const ArgumentError& e) {
    return ServiceResponse::error(service_error::kInvalidParams, e.message());
  } catch (const QuilletError& e) {
    return ServiceResponse::error(service_error::kExtensionError, e.message());
  } catch (const std::exception& e) {
    return ServiceResponse::error(service_error::kExtensionError, e.what());
  }
}

Json BoxInspector::listBoxes(const Json&) {
  Json names = Json::array();
  for (const auto& [name, box] : state_->boxes) {
    if (!state_->subscriptions.contains(name)) {
      // A closed box stops the listing with an error, but boxes earlier in the list keep the
      // subscriptions just made.
      if (!box->isOpen())
        throw QuilletError("Box has already been closed.");
      // The reporter runs while the subscription lives, which ends before this object does.
      state_->subscriptions.emplace(name, box->watch([this, boxName = name](const BoxEvent& event) {
        // Failures are logged rather than thrown, so an unencodable value never escapes into the
        // box's notification.
        try {
          const InspectorBoxEvent report{
              boxName, {event.key, inspectorBytes(engine_, event.value), false, event.deleted}};
          service_.postEvent(eventKind(ConnectEvent::boxEvent), report.toJson());
        } catch (const std::exception& e) {
          engineLog("Box inspector: no event for key " + keyText(event.key) + " of box \"" +
                    boxName + "\": " + e.what());
        }
      }));
    }
    names.push_back(name);
  }
  return names;
}

Json BoxInspector::getBoxFrames(const Json& args) {
  const std::string name = requireName(args);
  const size_t offset = optionalCount(args, "offset", 0);
  // Defaulting limit to the maximum means "all"; the loop tests i - offset < limit, so offset +
  // limit is never computed and cannot overflow.
  const size_t limit = optionalCount(args, "limit", std::numeric_limits<size_t>::max());
  const std::shared_ptr<Box> box = state_->find(name);
  if (!box)
    return Json::array();
  if (!box->isOpen())
    throw QuilletError("Box has already been closed.");
  const std::vector<FramePtr> frames = box->keystore().frames();
  Json list = Json::array();
  size_t size = 16;  // {"result":[]}
  // An offset at or past the end yields an empty list.
  for (size_t i = offset; i < frames.size() && i - offset < limit; ++i) {
    const Frame& frame = *frames[i];
    const InspectorFrame shown{frame.key, inspectorBytes(engine_, frame.value), false,
                               frame.deleted};
    // The bound also covers the separating commas, so the running total stays an upper bound of
    // the reply's length.
    size += shown.jsonSizeBound();
    // Failing the whole call instead of truncating keeps a page from silently missing frames; the
    // client pages with offset and limit.
    if (size > maxReplyBytes_) {
      throw ReplyTooLargeError("The frames of box \"" + name + "\" from offset " +
                               std::to_string(offset) + " exceed one reply of " +
                               std::to_string(maxReplyBytes_) +
                               " bytes; ask for fewer with \"offset\" and \"limit\".");
    }
    list.push_back(shown.toJson());
  }
  return list;
}

Json BoxInspector::loadValue(const Json& args) {
  const std::string name = requireName(args);
  const Key key = requireKey(args);
  const std::shared_ptr<Box> box = state_->find(name);
  // An unknown box answers JSON null, not an error.
  if (!box)
    return nullptr;
  std::vector<uint8_t> bytes = inspectorBytes(engine_, box->get(key));
  // Each byte prints as at most three digits and a comma, plus 16 for the envelope; with the 16
  // MiB default, values up to about 4 MiB pass.
  if (4 * bytes.size() + 16 > maxReplyBytes_) {
    throw ReplyTooLargeError("The value of key " + keyText(key) + " in box \"" + name +
                             "\" exceeds one reply of " + std::to_string(maxReplyBytes_) +
                             " bytes.");
  }
  Json list = Json::array();
  for (const uint8_t byte : bytes)
    list.push_back(byte);
  return list;
}

std::vector<std::string> BoxInspector::registeredBoxes() const {
  std::vector<std::string> names;
  for (const auto& entry : state_->boxes)
    names.push_back(entry.first);
  return names;
}

bool BoxInspector::isSubscribed(const std::string& name) const {
  return state_->subscriptions.contains(name);
}

}  // namespace quillet
