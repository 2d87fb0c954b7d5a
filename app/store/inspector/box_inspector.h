#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "store/box_registration_listener.h"
#include "store/inspector/diagnostic_service.h"

namespace quillet {

class StorageEngine;

// Shows the engine's open boxes to a developer tool through a DiagnosticService: the methods
// ext.quillet_ce.listBoxes, getBoxFrames and loadValue, and the events boxRegistered,
// boxUnregistered and boxEvent.
//
// Registered boxes follow openBox, closeBox and deleteFromDisk, in the order they were
// opened. A box's change events are reported from the first listBoxes after it was
// registered until it leaves. The methods are registered with the first box.
//
// Attaches itself to the engine as its registration listener for its lifetime; engine and
// service must outlive it. Event-loop thread only (the store's main thread).
class BoxInspector final : public BoxRegistrationListener {
 public:
  // The largest answer a method gives: getBoxFrames beyond it fails and asks for a page
  // ("offset", "limit"); a single value beyond it is not sent.
  static constexpr size_t kDefaultMaxReplyBytes = size_t{16} << 20;

  BoxInspector(StorageEngine& engine, DiagnosticService& service,
               size_t maxReplyBytes = kDefaultMaxReplyBytes);
  ~BoxInspector() override;
  BoxInspector(const BoxInspector&) = delete;
  BoxInspector& operator=(const BoxInspector&) = delete;

  void notifyBoxRegistered(const std::shared_ptr<Box>& box) override;
  void notifyBoxUnregistered(const Box& box) override;

  // The actions behind the service methods; args is the decoded "args" (null: none). They
  // throw ArgumentError for missing or ill-typed arguments and QuilletError when they fail.
  //
  // The registered box names. Subscribes to each registered box not yet subscribed, first
  // checking that it is open ("Box has already been closed.").
  Json listBoxes(const Json& args);
  // args {"name": string, "offset"?: n, "limit"?: n}: the box's frames in key order from
  // offset (default 0), at most limit of them (default all); [] for a box not registered.
  Json getBoxFrames(const Json& args);
  // args {"name": string, "key": integer or string}: the InspectorWriter bytes of the value
  // stored under key (as Box::get returns it); null for a box not registered.
  Json loadValue(const Json& args);

  std::vector<std::string> registeredBoxes() const;
  bool isSubscribed(const std::string& name) const;

 private:
  struct State;
  void registerMethods();
  ServiceResponse answer(Json (BoxInspector::*action)(const Json&), const Json& params);

  StorageEngine& engine_;
  DiagnosticService& service_;
  size_t maxReplyBytes_;
  bool methodsRegistered_ = false;
  std::unique_ptr<State> state_;
};

}  // namespace quillet
