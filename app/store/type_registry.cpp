/*
 * Maps adapter type ids into one 16-bit stored-id space and keeps adapters in a vector with an
 * id-to-index map beside it. Registration translates the id and rejects a second user adapter for
 * the same id. It warns when a user adapter's type already has an adapter under another id, then
 * replaces or appends the entry. Lookups go by stored id through the map, or by value through a
 * linear scan of the vector.
 */
#include "store/type_registry.h"

#include "store/engine_log.h"
#include "store/quillet_error.h"

namespace quillet {
namespace {

// This is 65,439, the largest user id whose stored id (the id plus 96) still fits in 65,535.
constexpr int64_t kMaxUserTypeId = 65535 - 96;

std::string describe(const TypeAdapterBase& adapter) {
  return adapter.adapterName() + " (typeId " + std::to_string(adapter.typeId()) + ")";
}

}  // namespace

int TypeRegistry::toInternalTypeId(int64_t typeId, bool internal) {
  // Internal ids 0..31 keep their value and 32..95 move to 256..319; for example, 40 becomes 264.
  if (internal)
    return static_cast<int>(typeId < 32 ? typeId : typeId + 224);
  if (typeId < 0 || typeId > kMaxUserTypeId) {
    throw QuilletError("TypeId " + std::to_string(typeId) +
                       " not allowed. Type ids must be in the range 0 <= typeId <= " +
                       std::to_string(kMaxUserTypeId) + ".");
  }
  // User ids 0..223 land in 32..255 and ids from 224 upward land in 320..65,535, so they skip both
  // internal ranges; for example, 5 becomes 37 and 300 becomes 396.
  return static_cast<int>(typeId <= 223 ? typeId + 32 : typeId + 96);
}

bool TypeRegistry::isInternalTypeId(int storedId) {
  return (storedId >= 0 && storedId <= 31) || (storedId >= 256 && storedId <= 319);
}

const ResolvedAdapter* TypeRegistry::lookupAdapter(int storedId) const {
  const auto it = byId_.find(storedId);
  return it == byId_.end() ? nullptr : &entries_[it->second];
}

bool TypeRegistry::isAdapterRegistered(int64_t typeId) const {
  return lookupAdapter(toInternalTypeId(typeId, false)) != nullptr;
}

const ResolvedAdapter* TypeRegistry::findAdapterForValue(const Object& value) const {
  const std::type_index exact(typeid(value));
  const ResolvedAdapter* supertype = nullptr;
  // An exact type match anywhere in the list wins. Otherwise the earliest entry that accepts the
  // value as a subtype is kept.
  for (const auto& entry : entries_) {
    if (entry.adapter->handledType() == exact)
      return &entry;
    if (!supertype && entry.adapter->handles(value))
      supertype = &entry;
  }
  return supertype;
}

void TypeRegistry::registerResolved(std::shared_ptr<const TypeAdapterBase> adapter, bool internal,
                                    bool anyType) {
  if (anyType) {
    engineLog(
        "Registering type adapters for dynamic type must be avoided, otherwise all the write "
        "requests to Quillet will be handled by given adapter. Please explicitly provide adapter "
        "type on registerAdapter method to avoid this kind of issues. For example if you want to "
        "register MyTypeAdapter for MyType class you can call like this: "
        "registerAdapter<MyType>(MyTypeAdapter())");
  }
  const int storedId = toInternalTypeId(adapter->typeId(), internal);
  // Internal registrations skip both the duplicate check and the same-type warning.
  if (!internal) {
    if (byId_.contains(storedId)) {
      throw QuilletError("There is already a TypeAdapter for typeId " +
                         std::to_string(adapter->typeId()) + ".");
    }
    for (const auto& entry : entries_) {
      if (entry.adapter->handledType() != adapter->handledType())
        continue;
      if (entry.adapter->typeId() != adapter->typeId()) {
        const std::string n = describe(*adapter), o = describe(*entry.adapter);
        engineLog("WARNING: You are trying to register " + n + " for type " +
                  adapter->handledTypeName() +
                  " but there is already a TypeAdapter for this type: " + o + ". Note that " + n +
                  " will have no effect as " + o +
                  " takes precedence. If you want to override the existing adapter, set "
                  "override: true.");
      }
      break;
    }
  }
  // Only an internal adapter can reach this point with an existing id. Its entry is replaced in
  // place, so the index stored in byId_ stays valid.
  const auto it = byId_.find(storedId);
  if (it != byId_.end()) {
    entries_[it->second] = ResolvedAdapter{std::move(adapter), storedId};
    return;
  }
  byId_.emplace(storedId, entries_.size());
  entries_.push_back(ResolvedAdapter{std::move(adapter), storedId});
}

}  // namespace quillet
