/*
 * Checks how TypeRegistry maps user and internal type ids to stored ids and picks an adapter for a
 * value. TagAdapter writes nothing and reads a fresh T, so only registration and lookup are
 * exercised. storedIdFor reports the stored id of the adapter the registry picks. Cases cover id
 * ranges and their errors, the engine's built-in adapters, duplicate ids, one type under two ids,
 * an exact type against an earlier supertype, and an adapter for every Object.
 */
#include <gtest/gtest.h>

#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/builtin_types.h"
#include "store/quillet_error.h"
#include "test_support.h"

namespace quillet {
namespace {

// A small hierarchy so lookups can choose between an exact type and a supertype.
struct Animal : Object {};
struct Dog : Animal {};
struct Cat : Animal {};

template <class T>
struct TagAdapter : TypeAdapter<T> {
  explicit TagAdapter(int id) : TypeAdapter<T>(id) {}
  Value read(BinaryReader&) const override { return Value::make<T>(); }
  void write(BinaryWriter&, const T&) const override {}
};

// findAdapterForValue must be non-null here; the typeId on the entry is the stored id, not the
// user id.
int storedIdFor(const TypeRegistry& registry, const Value& v) {
  return registry.findAdapterForValue(v.asObject())->typeId;
}

TEST(TypeRegistry, TranslatesUserAndInternalIds) {
  // From the rows: user ids 0..223 store as id+32 (0→32, 223→255), user ids 224..65439 as id+96
  // (224→320, 65439→65535), internal ids 16..31 unchanged, and internal 32..95 as id+224 (32→256).
  const std::vector<std::tuple<int64_t, bool, int>> table = {
      {0, false, 32},    {223, false, 255}, {224, false, 320}, {65439, false, 65535},
      {16, true, 16},    {31, true, 31},    {32, true, 256},   {95, true, 319},
      {200, false, 232}, {201, false, 233}, {1, false, 33},
  };
  for (const auto& [id, internal, stored] : table) {
    EXPECT_EQ(TypeRegistry::toInternalTypeId(id, internal), stored) << id;
    EXPECT_EQ(TypeRegistry::isInternalTypeId(stored), internal) << id;
  }
  // 65440 is one past the largest user id and -1 is below zero; both fail with the range message.
  for (const int64_t bad : {int64_t{65440}, int64_t{-1}}) {
    try {
      TypeRegistry::toInternalTypeId(bad, false);
      FAIL();
    } catch (const QuilletError& e) {
      EXPECT_EQ(e.message(), "TypeId " + std::to_string(bad) +
                                 " not allowed. Type ids must be in the range 0 <= typeId <= "
                                 "65439.");
    }
  }
  TypeRegistry registry;
  // isAdapterRegistered and registerAdapter check the user id range as well.
  EXPECT_THROW(registry.isAdapterRegistered(65440), QuilletError);
  EXPECT_THROW(registry.registerAdapter(std::make_shared<TagAdapter<Dog>>(-1)), QuilletError);
}

TEST(TypeRegistry, EngineAdaptersAreRegisteredInOrder) {
  test::Registry registry;
  // Stored ids 232 and 233 are user ids 200 and 201 plus 32.
  for (const int stored : {16, 17, 18, 20, 232, 233}) {
    EXPECT_NE(registry.lookupAdapter(stored), nullptr) << stored;
  }
  EXPECT_TRUE(registry.isAdapterRegistered(200));
  EXPECT_TRUE(registry.isAdapterRegistered(201));
  EXPECT_FALSE(registry.isAdapterRegistered(0));
  // A date-time subtype of the older layout keeps its code; other date-times get 18.
  EXPECT_EQ(storedIdFor(registry, Value::make<DateTimeWithoutTz>(0)), 16);
  EXPECT_EQ(storedIdFor(registry, Value::make<DateTime>(0, false)), 18);
}

TEST(TypeRegistry, SecondUserAdapterForAnIdFailsAndStoresNothing) {
  TypeRegistry registry;
  registry.registerAdapter(std::make_shared<TagAdapter<Dog>>(224));
  try {
    registry.registerAdapter(std::make_shared<TagAdapter<Cat>>(224));
    FAIL();
  } catch (const QuilletError& e) {
    EXPECT_EQ(e.message(), "There is already a TypeAdapter for typeId 224.");
  }
  // The failed registration leaves no trace, so Cat still has no adapter.
  EXPECT_EQ(registry.findAdapterForValue(Cat()), nullptr);
  // An internal adapter replaces silently and keeps the entry's place.
  registry.registerAdapter(std::make_shared<TagAdapter<Cat>>(320 - 224), true);
  EXPECT_EQ(registry.lookupAdapter(320)->adapter->handledType(), typeid(Cat));
}

TEST(TypeRegistry, SameTypeUnderAnotherIdWarnsAndTheEarlierKeepsServing) {
  TypeRegistry registry;
  test::LogCapture log;
  registry.registerAdapter(std::make_shared<TagAdapter<Dog>>(4));
  registry.registerAdapter(std::make_shared<TagAdapter<Dog>>(5));
  // Exactly one warning, naming both adapters by their demangled type names.
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string n =
      "quillet::(anonymous namespace)::TagAdapter<quillet::(anonymous "
      "namespace)::Dog>";
  EXPECT_EQ(log.lines()[0],
            "WARNING: You are trying to register " + n +
                " (typeId 5) for type quillet::(anonymous namespace)::Dog but there is already a "
                "TypeAdapter for this type: " +
                n + " (typeId 4). Note that " + n + " (typeId 5) will have no effect as " + n +
                " (typeId 4) takes precedence. If you want to override the existing adapter, set "
                "override: true.");
  // The second adapter is still stored under 5+32 = 37, but writing a Dog picks the first one at
  // 4+32 = 36.
  EXPECT_NE(registry.lookupAdapter(37), nullptr);
  EXPECT_EQ(storedIdFor(registry, Value::make<Dog>()), 36);
}

TEST(TypeRegistry, ExactTypeWinsOverAnEarlierSupertype) {
  TypeRegistry registry;
  registry.registerAdapter(std::make_shared<TagAdapter<Animal>>(1));
  registry.registerAdapter(std::make_shared<TagAdapter<Dog>>(2));
  // Dog uses its own adapter at 2+32 = 34 even though Animal's was registered first; Cat and
  // Animal fall back to Animal's 33.
  EXPECT_EQ(storedIdFor(registry, Value::make<Dog>()), 34);
  EXPECT_EQ(storedIdFor(registry, Value::make<Cat>()), 33);
  EXPECT_EQ(storedIdFor(registry, Value::make<Animal>()), 33);
}

TEST(TypeRegistry, AnyValueAdapterWarnsAndIsStored) {
  TypeRegistry registry;
  test::LogCapture log;
  // An adapter for the base Object type matches any value, so registering it logs a warning.
  registry.registerAdapter(std::make_shared<TagAdapter<Object>>(9));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("Registering type adapters for dynamic type must be avoided", 0),
            0u);
  EXPECT_NE(log.lines()[0].find("registerAdapter<MyType>(MyTypeAdapter())"), std::string::npos);
  // As the only adapter, it serves Cat under 9+32 = 41.
  EXPECT_EQ(storedIdFor(registry, Value::make<Cat>()), 41);
}

}  // namespace
}  // namespace quillet
