#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "store/shared_text.h"

namespace quillet {

// Base of every value that a type adapter writes (dates, big integers, the application's
// records). Values are immutable once made and shared by pointer.
class Object {
 public:
  virtual ~Object() = default;
  // The name used in messages; the demangled C++ type name unless overridden.
  virtual std::string typeName() const;
  // Value equality; the default is identity.
  virtual bool equals(const Object& other) const { return this == &other; }
  virtual std::string toString() const;
  // Written as the flag byte of the inspector writer.
  virtual bool isEnum() const { return false; }
};

using ObjectPtr = std::shared_ptr<const Object>;

// Demangled name of a C++ type.
std::string typeNameOf(const std::type_info& type);

// A box key: an integer or a string. Keys the file format can hold are integers from 0 to
// 4,294,967,295 and strings of at most 255 UTF-8 bytes; see validateKey in key_order.h.
class Key {
 public:
  Key() : v_(int64_t{0}) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < 8)) Key(T value)
      : v_(static_cast<int64_t>(value)) {}
  Key(std::string value) : v_(std::move(value)) {}
  Key(std::string_view value) : v_(std::string(value)) {}
  Key(const char* value) : v_(std::string(value)) {}

  bool isInt() const { return v_.index() == 0; }
  bool isString() const { return v_.index() == 1; }
  int64_t asInt() const { return std::get<0>(v_); }
  const std::string& asString() const { return std::get<1>(v_); }
  std::string toString() const;

  bool operator==(const Key& other) const = default;

 private:
  std::variant<int64_t, std::string> v_;
};

struct KeyHash {
  size_t operator()(const Key& key) const;
};

class Value;

using Bytes = std::vector<uint8_t>;

struct ValueHash {
  size_t operator()(const Value& value) const;
};

template <class T>
struct SetHash : std::hash<T> {};
template <>
struct SetHash<Value> : ValueHash {};

// An insertion-ordered set: repeated elements collapse to the first.
template <class T>
class OrderedSet {
 public:
  OrderedSet() = default;
  OrderedSet(std::vector<T> items) {
    items_.reserve(items.size());
    for (auto& item : items)
      insert(std::move(item));
  }
  bool insert(T item) {
    const size_t h = SetHash<T>()(item);
    const auto [first, last] = index_.equal_range(h);
    for (auto it = first; it != last; ++it) {
      if (items_[it->second] == item)
        return false;
    }
    index_.emplace(h, items_.size());
    items_.push_back(std::move(item));
    return true;
  }
  const std::vector<T>& items() const { return items_; }
  size_t size() const { return items_.size(); }
  bool operator==(const OrderedSet& other) const { return items_ == other.items_; }

 private:
  std::vector<T> items_;
  std::unordered_multimap<size_t, size_t> index_;
};

class ValueMap;

// References to entries of the named box (type code 12).
struct QuilletList {
  std::string boxName;
  std::vector<Key> keys;
  bool operator==(const QuilletList& other) const = default;
};

// A dynamically typed stored value. Lists and sets carry their declared element kind, which
// decides their type code. Copies are cheap: containers are shared and immutable.
class Value {
 public:
  enum class Kind {
    null,
    integer,
    floating,
    boolean,
    string,
    bytes,
    intList,
    doubleList,
    boolList,
    stringList,
    list,
    intSet,
    doubleSet,
    stringSet,
    set,
    map,
    quilletList,
    object,
  };

  Value() = default;
  Value(std::nullptr_t) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && (std::is_signed_v<T> || sizeof(T) < 8)) Value(T value)
      : v_(static_cast<int64_t>(value)) {}
  Value(double value) : v_(value) {}
  Value(bool value) : v_(value) {}
  Value(std::string value) : v_(SharedText(std::move(value))) {}
  Value(std::string_view value) : Value(std::string(value)) {}
  Value(const char* value) : Value(std::string(value)) {}
  // A string whose bytes are shared with other values (see SharedText).
  Value(SharedText text) : v_(std::move(text)) {}
  Value(ObjectPtr object);
  Value(const Value&) = default;
  Value(Value&&) noexcept = default;
  Value& operator=(const Value&) = default;
  Value& operator=(Value&&) noexcept = default;
  // Values nested any depth are freed without a deep stack.
  ~Value() {
    if (v_.index() == kListIndex || v_.index() == kSetIndex || v_.index() == kMapIndex)
      releaseNested();
  }

  static Value bytes(Bytes bytes);
  static Value intList(std::vector<int64_t> items);
  static Value doubleList(std::vector<double> items);
  static Value boolList(std::vector<bool> items);
  static Value stringList(std::vector<std::string> items);
  static Value list(std::vector<Value> items);
  static Value intSet(OrderedSet<int64_t> items);
  static Value doubleSet(OrderedSet<double> items);
  static Value stringSet(OrderedSet<std::string> items);
  static Value set(OrderedSet<Value> items);
  static Value map(ValueMap map);
  static Value quilletList(QuilletList list);
  template <class T, class... Args>
  static Value make(Args&&... args) {
    return Value(ObjectPtr(std::make_shared<const T>(std::forward<Args>(args)...)));
  }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::null; }
  bool isInt() const { return kind() == Kind::integer; }
  bool isDouble() const { return kind() == Kind::floating; }
  bool isNumber() const { return isInt() || isDouble(); }
  bool isBool() const { return kind() == Kind::boolean; }
  bool isString() const { return kind() == Kind::string; }
  bool isObject() const { return kind() == Kind::object; }
  // Any list kind (not a byte array, not a set).
  bool isList() const;

  // Typed access; a value of another kind throws TypeError.
  int64_t asInt() const;
  double asDouble() const;
  // An integer or a floating-point number as binary64.
  double asNumber() const;
  bool asBool() const;
  // The bytes of a string value, valid as long as this value (or a copy of it) lives.
  std::string_view asString() const;
  const Bytes& asBytes() const;
  const std::vector<int64_t>& asIntList() const;
  const std::vector<double>& asDoubleList() const;
  const std::vector<bool>& asBoolList() const;
  const std::vector<std::string>& asStringList() const;
  const std::vector<Value>& asList() const;
  const OrderedSet<int64_t>& asIntSet() const;
  const OrderedSet<double>& asDoubleSet() const;
  const OrderedSet<std::string>& asStringSet() const;
  const OrderedSet<Value>& asSet() const;
  const ValueMap& asMap() const;
  const QuilletList& asQuilletList() const;
  const Object& asObject() const;
  const ObjectPtr& objectPtr() const;
  // The object as T, or nullptr when the value is no T.
  template <class T>
  const T* objectAs() const {
    return isObject() ? dynamic_cast<const T*>(&asObject()) : nullptr;
  }

  bool operator==(const Value& other) const;
  std::string toString() const;
  // The name of the value's run-time type, as messages show it.
  std::string typeName() const;

 private:
  template <class T>
  using P = std::shared_ptr<const T>;
  std::variant<std::monostate, int64_t, double, bool, SharedText, P<Bytes>, P<std::vector<int64_t>>,
               P<std::vector<double>>, P<std::vector<bool>>, P<std::vector<std::string>>,
               P<std::vector<Value>>, P<OrderedSet<int64_t>>, P<OrderedSet<double>>,
               P<OrderedSet<std::string>>, P<OrderedSet<Value>>, P<ValueMap>, P<QuilletList>,
               ObjectPtr>
      v_;

  static constexpr size_t kListIndex = 10;
  static constexpr size_t kSetIndex = 14;
  static constexpr size_t kMapIndex = 15;

  template <size_t I>
  const auto& get(const char* wanted) const;
  // Frees the containers of values this value alone holds level by level, with a list of the
  // nested ones still to free instead of recursion.
  void releaseNested() noexcept;
  // When this value is the last holder of a container of values, appends the elements that
  // are themselves such containers to nested and frees the container.
  void releaseOwnContainer(std::vector<Value>& nested) noexcept;
};

// An insertion-ordered map from value to value; setting an existing key keeps its place.
class ValueMap {
 public:
  void set(Value key, Value value);
  const Value* find(const Value& key) const;
  const std::vector<std::pair<Value, Value>>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool operator==(const ValueMap& other) const;

 private:
  std::vector<std::pair<Value, Value>> entries_;
  std::unordered_multimap<size_t, size_t> index_;
};

}  // namespace quillet
