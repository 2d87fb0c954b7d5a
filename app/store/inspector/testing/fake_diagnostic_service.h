#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/inspector/diagnostic_service.h"

namespace quillet::testing {

// Keeps registered methods and posted events in memory; call() runs a method the way a tool's
// request would.
class FakeDiagnosticService final : public DiagnosticService {
 public:
  struct Event {
    std::string kind;
    Json data;
  };

  bool registerMethod(const std::string& name, ServiceMethod method) override {
    if (methods_.contains(name))
      return false;
    order_.push_back(name);
    methods_.emplace(name, std::move(method));
    return true;
  }
  void postEvent(const std::string& kind, const Json& data) override {
    events_.push_back({kind, data});
  }

  // Runs the method with {"args": argsText}, or with no parameters when argsText is none.
  ServiceResponse call(const std::string& name,
                       const std::optional<std::string>& argsText = std::nullopt) const {
    Json params = Json::object();
    if (argsText)
      params["args"] = *argsText;
    return methods_.at(name)(params);
  }
  ServiceResponse callWithParams(const std::string& name, const Json& params) const {
    return methods_.at(name)(params);
  }

  const std::vector<std::string>& methodOrder() const { return order_; }
  bool hasMethod(const std::string& name) const { return methods_.contains(name); }
  const std::vector<Event>& events() const { return events_; }
  void clearEvents() { events_.clear(); }

 private:
  std::map<std::string, ServiceMethod> methods_;
  std::vector<std::string> order_;
  std::vector<Event> events_;
};

}  // namespace quillet::testing
