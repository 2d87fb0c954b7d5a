/*
 * Implements the dynamic Value type and its helpers: demangled type names, hashes for keys and
 * values, an insertion-ordered map keyed by Value, typed accessors, equality and text rendering. A
 * Value holds one variant alternative, and containers sit behind shared pointers to const, so
 * copies share them. Accessors throw TypeError when the held alternative is not the requested one.
 * ValueMap pairs an entries vector with a hash-to-index multimap, so lookups hash first and then
 * compare with ==. Deeply nested containers are released through an explicit stack instead of by
 * recursion.
 */
#include "store/value.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "store/quillet_error.h"

namespace quillet {

std::string typeNameOf(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter. On failure, the raw name
  // from the type_info is returned.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string Object::typeName() const {
  return typeNameOf(typeid(*this));
}
std::string Object::toString() const {
  return "Instance of '" + typeName() + "'";
}

std::string Key::toString() const {
  return isInt() ? std::to_string(asInt()) : asString();
}

// Int keys use the integer hash, and string keys use the string hash XORed with a constant;
// equality still decides whether two keys match.
size_t KeyHash::operator()(const Key& key) const {
  return key.isInt() ? std::hash<int64_t>()(key.asInt())
                     : std::hash<std::string>()(key.asString()) ^ 0x9e3779b97f4a7c15ULL;
}

size_t ValueHash::operator()(const Value& value) const {
  using K = Value::Kind;
  // The kind is multiplied into every hash, so equal payloads of different kinds, such as int 1
  // and bool true, usually hash apart.
  const size_t kind = static_cast<size_t>(value.kind()) * 0x9e3779b97f4a7c15ULL;
  switch (value.kind()) {
    case K::integer:
      return kind ^ std::hash<int64_t>()(value.asInt());
    case K::floating:
      return kind ^ std::hash<double>()(value.asDouble());
    case K::boolean:
      return kind ^ (value.asBool() ? 1 : 0);
    case K::string:
      return kind ^ std::hash<std::string_view>()(value.asString());
    case K::bytes:
      // Bytes hash by length only, so byte arrays of the same length share a hash and are told
      // apart by ==.
      return kind ^ value.asBytes().size();
    default:
      // Containers and objects: equal values share the kind; collisions are resolved by ==.
      return kind;
  }
}

// entries_ keeps insertion order, while index_ maps each hash to every entry index that has it.
void ValueMap::set(Value key, Value value) {
  const size_t h = ValueHash()(key);
  const auto [first, last] = index_.equal_range(h);
  for (auto it = first; it != last; ++it) {
    // An equal key replaces the value in place, so the entry keeps its original position.
    if (entries_[it->second].first == key) {
      entries_[it->second].second = std::move(value);
      return;
    }
  }
  index_.emplace(h, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
}

const Value* ValueMap::find(const Value& key) const {
  const auto [first, last] = index_.equal_range(ValueHash()(key));
  for (auto it = first; it != last; ++it) {
    if (entries_[it->second].first == key)
      return &entries_[it->second].second;
  }
  return nullptr;
}

// Entries are compared in order, so two maps holding the same pairs inserted in different orders
// are unequal.
bool ValueMap::operator==(const ValueMap& other) const {
  return entries_ == other.entries_;
}

// The container is dropped only when this value is its last holder, after every nested list, set
// or map Value is copied into nested. Those copies keep the children alive, so resetting v_ frees
// one level without recursing into them.
void Value::releaseOwnContainer(std::vector<Value>& nested) noexcept {
  using Variant = decltype(v_);
  static_assert(
      std::is_same_v<std::variant_alternative_t<kListIndex, Variant>, P<std::vector<Value>>>);
  static_assert(
      std::is_same_v<std::variant_alternative_t<kSetIndex, Variant>, P<OrderedSet<Value>>>);
  static_assert(std::is_same_v<std::variant_alternative_t<kMapIndex, Variant>, P<ValueMap>>);
  const auto keep = [&nested](const Value& element) {
    const size_t index = element.v_.index();
    if (index == kListIndex || index == kSetIndex || index == kMapIndex)
      nested.push_back(element);
  };
  // A use_count of 1 means no other Value shares the container; a shared container is left to its
  // other holders and only released here.
  const auto last = [](const auto& pointer) { return pointer && pointer.use_count() == 1; };
  if (const auto* list = std::get_if<kListIndex>(&v_); list && last(*list)) {
    for (const Value& element : **list)
      keep(element);
  } else if (const auto* set = std::get_if<kSetIndex>(&v_); set && last(*set)) {
    for (const Value& element : (*set)->items())
      keep(element);
  } else if (const auto* map = std::get_if<kMapIndex>(&v_); map && last(*map)) {
    for (const auto& [key, value] : (*map)->entries()) {
      keep(key);
      keep(value);
    }
  }
  // Each nested container kept has a second holder now, so freeing this one stays shallow.
  v_ = std::monostate();
}

// Drains the stack one nesting level at a time, so even a deeply nested list is freed at a fixed
// call depth; only the vector grows.
void Value::releaseNested() noexcept {
  std::vector<Value> nested;
  releaseOwnContainer(nested);
  while (!nested.empty()) {
    Value next = std::move(nested.back());
    nested.pop_back();
    next.releaseOwnContainer(nested);
  }
}

// A null pointer leaves the value as null, so this constructor never stores a null object pointer.
Value::Value(ObjectPtr object) {
  if (object)
    v_ = std::move(object);
}

// Each factory moves its argument into a new shared const container and switches the default null
// Value to that alternative.
#define QUILLET_FACTORY(fn, T)                          \
  Value Value::fn(T items) {                            \
    Value v;                                            \
    v.v_ = std::make_shared<const T>(std::move(items)); \
    return v;                                           \
  }
QUILLET_FACTORY(bytes, Bytes)
QUILLET_FACTORY(intList, std::vector<int64_t>)
QUILLET_FACTORY(doubleList, std::vector<double>)
QUILLET_FACTORY(boolList, std::vector<bool>)
QUILLET_FACTORY(stringList, std::vector<std::string>)
QUILLET_FACTORY(list, std::vector<Value>)
QUILLET_FACTORY(intSet, OrderedSet<int64_t>)
QUILLET_FACTORY(doubleSet, OrderedSet<double>)
QUILLET_FACTORY(stringSet, OrderedSet<std::string>)
QUILLET_FACTORY(set, OrderedSet<Value>)
QUILLET_FACTORY(map, ValueMap)
QUILLET_FACTORY(quilletList, QuilletList)
#undef QUILLET_FACTORY

bool Value::isList() const {
  switch (kind()) {
    case Kind::intList:
    case Kind::doubleList:
    case Kind::boolList:
    case Kind::stringList:
    case Kind::list:
      return true;
    default:
      return false;
  }
}

// The variant index is checked before std::get, so a mismatch throws TypeError naming both the
// wanted and the actual type.
template <size_t I>
const auto& Value::get(const char* wanted) const {
  if (v_.index() != I) {
    throw TypeError("Expected a value of type '" + std::string(wanted) + "', got '" + typeName() +
                    "'.");
  }
  return std::get<I>(v_);
}

int64_t Value::asInt() const {
  return get<1>("int");
}
double Value::asDouble() const {
  return get<2>("double");
}
// An int is widened to double; any kind other than int or double throws, and the error names num.
double Value::asNumber() const {
  if (isInt())
    return static_cast<double>(asInt());
  return get<2>("num");
}
bool Value::asBool() const {
  return get<3>("bool");
}
std::string_view Value::asString() const {
  return get<4>("String").view();
}
const Bytes& Value::asBytes() const {
  return *get<5>("Uint8List");
}
const std::vector<int64_t>& Value::asIntList() const {
  return *get<6>("List<int>");
}
const std::vector<double>& Value::asDoubleList() const {
  return *get<7>("List<double>");
}
const std::vector<bool>& Value::asBoolList() const {
  return *get<8>("List<bool>");
}
const std::vector<std::string>& Value::asStringList() const {
  return *get<9>("List<String>");
}
const std::vector<Value>& Value::asList() const {
  return *get<10>("List<dynamic>");
}
const OrderedSet<int64_t>& Value::asIntSet() const {
  return *get<11>("Set<int>");
}
const OrderedSet<double>& Value::asDoubleSet() const {
  return *get<12>("Set<double>");
}
const OrderedSet<std::string>& Value::asStringSet() const {
  return *get<13>("Set<String>");
}
const OrderedSet<Value>& Value::asSet() const {
  return *get<14>("Set<dynamic>");
}
const ValueMap& Value::asMap() const {
  return *get<15>("Map<dynamic, dynamic>");
}
const QuilletList& Value::asQuilletList() const {
  return *get<16>("QuilletList");
}
const Object& Value::asObject() const {
  return *get<17>("Object");
}
const ObjectPtr& Value::objectPtr() const {
  return get<17>("Object");
}

bool Value::operator==(const Value& other) const {
  // Different alternatives are never equal, so int 1 and double 1.0 compare unequal.
  if (v_.index() != other.v_.index())
    return false;
  return std::visit(
      [&](const auto& a) -> bool {
        using T = std::decay_t<decltype(a)>;
        const auto& b = std::get<T>(other.v_);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_arithmetic_v<T>) {
          return a == b;
        } else if constexpr (std::is_same_v<T, ObjectPtr>) {
          // The same pointer counts as equal without calling equals; otherwise the objects decide
          // for themselves.
          return a == b || a->equals(*b);
        } else if constexpr (std::is_same_v<T, SharedText>) {
          return a.view() == b.view();
        } else {
          // Containers compare by pointer first and then by contents, so shared copies skip the
          // element-wise walk.
          return a == b || *a == *b;
        }
      },
      v_);
}

namespace {

std::string numberText(double d) {
  if (std::isnan(d))
    return "NaN";
  if (std::isinf(d))
    return d > 0 ? "Infinity" : "-Infinity";
  // Whole numbers below 1e21 in magnitude print in fixed form with one decimal; for example, 3
  // gives 3.0 and -2 gives -2.0.
  if (d == std::floor(d) && std::fabs(d) < 1e21) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << d;
    return s.str();
  }
  // Other values print with 17 significant digits in the stream's default form; for example, 0.1
  // gives 0.10000000000000001 and 1e21 gives 1e+21.
  std::ostringstream s;
  s.precision(17);
  s << d;
  return s.str();
}

template <class Range, class F>
std::string joined(const Range& items, const char* open, const char* close, F text) {
  // Item texts are separated by a comma and a space, so an empty range gives just the brackets,
  // such as [] or {}.
  std::string out = open;
  bool first = true;
  for (const auto& item : items) {
    if (!first)
      out += ", ";
    first = false;
    out += text(item);
  }
  return out + close;
}

}  // namespace

std::string Value::toString() const {
  const auto valueText = [](const Value& v) { return v.toString(); };
  const auto intText = [](int64_t v) { return std::to_string(v); };
  const auto stringText = [](const std::string& v) { return v; };
  const auto boolText = [](bool v) { return std::string(v ? "true" : "false"); };
  switch (kind()) {
    case Kind::null:
      return "null";
    case Kind::integer:
      return std::to_string(asInt());
    case Kind::floating:
      return numberText(asDouble());
    case Kind::boolean:
      return asBool() ? "true" : "false";
    case Kind::string:
      return std::string(asString());
    case Kind::bytes:
      return joined(asBytes(), "[", "]", [](uint8_t b) { return std::to_string(b); });
    case Kind::intList:
      return joined(asIntList(), "[", "]", intText);
    case Kind::doubleList:
      return joined(asDoubleList(), "[", "]", numberText);
    case Kind::boolList:
      return joined(asBoolList(), "[", "]", boolText);
    case Kind::stringList:
      return joined(asStringList(), "[", "]", stringText);
    case Kind::list:
      return joined(asList(), "[", "]", valueText);
    case Kind::intSet:
      return joined(asIntSet().items(), "{", "}", intText);
    case Kind::doubleSet:
      return joined(asDoubleSet().items(), "{", "}", numberText);
    case Kind::stringSet:
      return joined(asStringSet().items(), "{", "}", stringText);
    case Kind::set:
      return joined(asSet().items(), "{", "}", valueText);
    case Kind::map:
      return joined(asMap().entries(), "{", "}", [](const std::pair<Value, Value>& e) {
        return e.first.toString() + ": " + e.second.toString();
      });
    case Kind::quilletList:
      // A QuilletList prints only its keys, with ints as numbers and strings as they are.
      return joined(asQuilletList().keys, "[", "]", [](const Key& k) { return k.toString(); });
    case Kind::object:
      return asObject().toString();
  }
  return "";
}

std::string Value::typeName() const {
  switch (kind()) {
    case Kind::null:
      return "Null";
    case Kind::integer:
      return "int";
    case Kind::floating:
      return "double";
    case Kind::boolean:
      return "bool";
    case Kind::string:
      return "String";
    case Kind::bytes:
      return "Uint8List";
    case Kind::intList:
      return "List<int>";
    case Kind::doubleList:
      return "List<double>";
    case Kind::boolList:
      return "List<bool>";
    case Kind::stringList:
      return "List<String>";
    case Kind::list:
      return "List<dynamic>";
    case Kind::intSet:
      return "Set<int>";
    case Kind::doubleSet:
      return "Set<double>";
    case Kind::stringSet:
      return "Set<String>";
    case Kind::set:
      return "Set<dynamic>";
    case Kind::map:
      return "Map<dynamic, dynamic>";
    case Kind::quilletList:
      return "QuilletList";
    case Kind::object:
      return asObject().typeName();
  }
  return "";
}

}  // namespace quillet
