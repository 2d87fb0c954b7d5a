#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/inspector/diagnostic_service.h"
#include "store/value.h"

namespace quillet {

class TypeRegistry;

// One entry as a tool sees it. value holds the InspectorWriter bytes of the stored value, so
// a tool can decode values of registered adapters without knowing their classes.
struct InspectorFrame {
  Key key;
  std::vector<uint8_t> value;
  bool lazy = false;  // frames are never lazy here
  bool deleted = false;

  // {"key", "value" (array of byte numbers), "lazy", "deleted"}, in this order.
  Json toJson() const;
  // An upper bound of the length of toJson().dump().
  size_t jsonSizeBound() const;
};

// One change of a box: {"box", "frame"}.
struct InspectorBoxEvent {
  std::string box;
  InspectorFrame frame;

  Json toJson() const;
};

// The InspectorWriter bytes of value; throws QuilletError when no adapter can encode it.
std::vector<uint8_t> inspectorBytes(const TypeRegistry& registry, const Value& value);
// An integer key as a JSON number, a string key as a JSON string.
Json keyToJson(const Key& key);
// keyToJson(key) as text (ill-formed UTF-8 shown as U+FFFD), for messages.
std::string keyText(const Key& key);

}  // namespace quillet
