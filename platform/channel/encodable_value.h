#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vellicor::channel {

class EncodableValue;

using EncodableList = std::vector<EncodableValue>;
// Keys are values too; the map is ordered by EncodableValue's total order (see operator<=>),
// which makes the encoded form of a map deterministic.
using EncodableMap = std::map<EncodableValue, EncodableValue>;
using EncodableBytes = std::vector<std::uint8_t>;

// One value that the method codec carries: null, bool, 32- or 64-bit integer, double,
// UTF-8 text, bytes, list or map. A plain value type: copies are deep, equality is by value.
// Integers of other types (unsigned, long long on Linux, ...) do not convert implicitly:
// cast them to std::int32_t or std::int64_t, which chooses the wire width.
class EncodableValue {
 public:
  using Variant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double,
                               std::string, EncodableBytes, EncodableList, EncodableMap>;

  // Index of each kind in Variant, for switch statements.
  enum class Kind : std::size_t {
    null = 0,
    boolean = 1,
    int32 = 2,
    int64 = 3,
    float64 = 4,
    text = 5,
    bytes = 6,
    list = 7,
    map = 8,
  };

  EncodableValue() = default;
  EncodableValue(std::monostate) {}
  EncodableValue(std::nullptr_t) {}
  EncodableValue(bool value) : value_(value) {}
  EncodableValue(std::int32_t value) : value_(value) {}
  EncodableValue(std::int64_t value) : value_(value) {}
  EncodableValue(double value) : value_(value) {}
  EncodableValue(std::string value) : value_(std::move(value)) {}
  // Without these two a string literal would convert to bool.
  EncodableValue(const char* value) : value_(std::string(value)) {}
  EncodableValue(std::string_view value) : value_(std::string(value)) {}
  EncodableValue(EncodableBytes value) : value_(std::move(value)) {}
  EncodableValue(EncodableList value) : value_(std::move(value)) {}
  EncodableValue(EncodableMap value) : value_(std::move(value)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isNull() const { return kind() == Kind::null; }

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(value_);
  }
  // Null when the value holds another kind.
  template <class T>
  const T* getIf() const {
    return std::get_if<T>(&value_);
  }
  template <class T>
  T* getIf() {
    return std::get_if<T>(&value_);
  }

  // A 32- or 64-bit integer widened to 64 bits; none for every other kind.
  std::optional<std::int64_t> integer() const;

  // The entry under a text key when this is a map holding it; null pointer otherwise.
  const EncodableValue* find(std::string_view key) const;

  const Variant& variant() const { return value_; }

  // Equal exactly when operator<=> says so (so NaN equals NaN and 0.0 equals -0.0).
  friend bool operator==(const EncodableValue& a, const EncodableValue& b);
  // A total order: first by kind, then by content. Doubles compare by numeric value with
  // every NaN equal to every other and above all numbers, so maps stay well-formed.
  friend std::strong_ordering operator<=>(const EncodableValue& a, const EncodableValue& b);

 private:
  Variant value_;
};

// A short readable form for test failure messages and logs, e.g. {"a": 1, "b": [true, null]}.
std::string describe(const EncodableValue& value);

}  // namespace vellicor::channel
