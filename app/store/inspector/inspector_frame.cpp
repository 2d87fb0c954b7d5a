#include "store/inspector/inspector_frame.h"

#include "store/binary_writer.h"

namespace quillet {

Json keyToJson(const Key& key) {
  return key.isInt() ? Json(key.asInt()) : Json(key.asString());
}

std::string keyText(const Key& key) {
  return keyToJson(key).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json InspectorFrame::toJson() const {
  Json bytes = Json::array();
  for (const uint8_t byte : value)
    bytes.push_back(byte);
  Json json = Json::object();
  json["key"] = keyToJson(key);
  json["value"] = std::move(bytes);
  json["lazy"] = lazy;
  json["deleted"] = deleted;
  return json;
}

size_t InspectorFrame::jsonSizeBound() const {
  // A string key escapes to at most six characters per byte ("\u00XX"); a byte prints as at
  // most three digits and a comma; the member names and flags take under 64.
  const size_t keyBound = key.isInt() ? 24 : 2 + 6 * key.asString().size();
  return keyBound + 4 * value.size() + 64;
}

Json InspectorBoxEvent::toJson() const {
  Json json = Json::object();
  json["box"] = box;
  json["frame"] = frame.toJson();
  return json;
}

std::vector<uint8_t> inspectorBytes(const TypeRegistry& registry, const Value& value) {
  InspectorWriter writer(registry);
  writer.writeValue(value);
  const auto bytes = writer.toBytes();
  return {bytes.begin(), bytes.end()};
}

}  // namespace quillet
