#pragma once

#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "store/type_adapter.h"

namespace quillet {

// One registry entry: the adapter and its stored type id.
struct ResolvedAdapter {
  std::shared_ptr<const TypeAdapterBase> adapter;
  int typeId;
};

// The adapters by stored type id, in registration order. User ids 0..65,439 and internal ids
// 0..95 share one 16-bit space (toInternalTypeId). Not thread-safe: register during start-up,
// before boxes are opened; lookups are then read-only.
class TypeRegistry {
 public:
  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;
  virtual ~TypeRegistry() = default;

  // Registers adapter for the type it handles. A bad user id or a second user adapter for a
  // stored id throws QuilletError and stores nothing; an internal adapter replaces silently.
  template <class A>
  void registerAdapter(std::shared_ptr<A> adapter, bool internal = false) {
    using T = typename A::Handled;
    registerResolved(std::move(adapter), internal, std::is_same_v<T, Object>);
  }

  static int toInternalTypeId(int64_t typeId, bool internal);
  static bool isInternalTypeId(int storedId);

  const ResolvedAdapter* lookupAdapter(int storedId) const;
  bool isAdapterRegistered(int64_t typeId) const;
  // The adapter for the value's exact type, else the first registered for a supertype.
  const ResolvedAdapter* findAdapterForValue(const Object& value) const;

 private:
  void registerResolved(std::shared_ptr<const TypeAdapterBase> adapter, bool internal,
                        bool anyType);

  std::vector<ResolvedAdapter> entries_;
  std::unordered_map<int, size_t> byId_;
};

}  // namespace quillet
