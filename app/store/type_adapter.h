#pragma once

#include <concepts>
#include <string>
#include <typeindex>

#include "store/value.h"

namespace quillet {

class BinaryReader;
class BinaryWriter;

// The contract of every type adapter: a type id, a read from a reader positioned at the
// payload, a write of one value's payload. The type byte in front of the payload is written
// and read by the writer and reader, not by the adapter. Adapters are immutable and may be
// shared.
class TypeAdapterBase {
 public:
  explicit TypeAdapterBase(int typeId) : typeId_(typeId) {}
  virtual ~TypeAdapterBase() = default;

  int typeId() const { return typeId_; }
  virtual Value read(BinaryReader& reader) const = 0;
  // Writes the payload of value, which is an instance of the handled type.
  virtual void writeObject(BinaryWriter& writer, const Object& value) const = 0;

  // The handled type, exactly, and whether value is an instance of it (or of a subtype).
  virtual std::type_index handledType() const = 0;
  virtual bool handles(const Object& value) const = 0;
  virtual std::string handledTypeName() const = 0;
  // The adapter's own run-time type name.
  virtual std::string adapterName() const { return typeNameOf(typeid(*this)); }

 private:
  int typeId_;
};

// An adapter of the type T (Object itself is the any-value type).
template <class T>
requires std::derived_from<T, Object>
class TypeAdapter : public TypeAdapterBase {
 public:
  using TypeAdapterBase::TypeAdapterBase;
  using Handled = T;

  virtual void write(BinaryWriter& writer, const T& value) const = 0;

  void writeObject(BinaryWriter& writer, const Object& value) const final {
    write(writer, dynamic_cast<const T&>(value));
  }
  std::type_index handledType() const final { return typeid(T); }
  bool handles(const Object& value) const final {
    if constexpr (std::is_same_v<T, Object>) {
      return true;
    } else {
      return dynamic_cast<const T*>(&value) != nullptr;
    }
  }
  std::string handledTypeName() const final { return typeNameOf(typeid(T)); }
};

}  // namespace quillet
