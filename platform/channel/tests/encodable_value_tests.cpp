/*
 * Tests EncodableValue on its own: which kind each constructor picks, equality that needs both
 * kind and content to match, map order and lookup with NaN keys, the integer() accessor, text-key
 * find() and the describe() rendering.
 */
#include "platform/channel/encodable_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellicor::channel {
namespace {

TEST(EncodableValue, ConstructorsPickTheKind) {
  EXPECT_EQ(EncodableValue().kind(), EncodableValue::Kind::null);
  EXPECT_EQ(EncodableValue(nullptr).kind(), EncodableValue::Kind::null);
  EXPECT_EQ(EncodableValue(true).kind(), EncodableValue::Kind::boolean);
  EXPECT_EQ(EncodableValue(std::int32_t{7}).kind(), EncodableValue::Kind::int32);
  EXPECT_EQ(EncodableValue(std::int64_t{7}).kind(), EncodableValue::Kind::int64);
  EXPECT_EQ(EncodableValue(7.0).kind(), EncodableValue::Kind::float64);
  // A string literal must not turn into a bool.
  EXPECT_EQ(EncodableValue("text").kind(), EncodableValue::Kind::text);
  EXPECT_EQ(EncodableValue(EncodableBytes{1}).kind(), EncodableValue::Kind::bytes);
  EXPECT_EQ(EncodableValue(EncodableList{}).kind(), EncodableValue::Kind::list);
  EXPECT_EQ(EncodableValue(EncodableMap{}).kind(), EncodableValue::Kind::map);
}

TEST(EncodableValue, EqualityIsByKindAndContent) {
  EXPECT_EQ(EncodableValue(EncodableList{1, "a", EncodableMap{{"k", 2.5}}}),
            EncodableValue(EncodableList{1, "a", EncodableMap{{"k", 2.5}}}));
  // Same number, different kinds: not equal.
  EXPECT_NE(EncodableValue(std::int32_t{1}), EncodableValue(std::int64_t{1}));
  // A plain 1 builds an int32 and 1.0 builds a float64, so the two differ even though the numbers
  // compare equal in C++.
  EXPECT_NE(EncodableValue(1), EncodableValue(1.0));
  EXPECT_NE(EncodableValue(EncodableList{1}), EncodableValue(EncodableList{1, 2}));
}

TEST(EncodableValue, NanKeysKeepTheMapUsable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EncodableMap map;
  map[EncodableValue(nan)] = 1;
  map[EncodableValue(-nan)] = 2;  // every NaN is the same key
  map[EncodableValue(1.0)] = 3;
  map[EncodableValue(std::numeric_limits<double>::infinity())] = 4;
  // Both NaNs land on one entry and infinity is a key of its own, so three entries remain.
  ASSERT_EQ(map.size(), 3u);
  // NaN sorts after every number.
  EXPECT_TRUE(std::isnan(*map.rbegin()->first.getIf<double>()));
  // The lookup finds the single NaN entry, whose value the -nan assignment replaced with 2.
  EXPECT_EQ(map.at(EncodableValue(nan)), EncodableValue(2));
}

TEST(EncodableValue, IntegerWidensBothIntegerKindsOnly) {
  EXPECT_EQ(EncodableValue(std::int32_t{-5}).integer(), -5);
  EXPECT_EQ(EncodableValue(std::int64_t{1} << 40).integer(), std::int64_t{1} << 40);
  // A whole-number double and a bool are both refused: integer() answers only for int32 and int64.
  EXPECT_EQ(EncodableValue(5.0).integer(), std::nullopt);
  EXPECT_EQ(EncodableValue(true).integer(), std::nullopt);
}

TEST(EncodableValue, FindLooksUpTextKeysOfMaps) {
  const EncodableValue map(EncodableMap{{"a", 1}, {EncodableValue(2), "two"}});
  ASSERT_NE(map.find("a"), nullptr);
  EXPECT_EQ(*map.find("a"), EncodableValue(1));
  EXPECT_EQ(map.find("b"), nullptr);
  EXPECT_EQ(map.find("2"), nullptr);  // an integer key is not the text "2"
  // find() answers only for maps, so a list holding the text and a null value both give nullptr.
  EXPECT_EQ(EncodableValue(EncodableList{"a"}).find("a"), nullptr);
  EXPECT_EQ(EncodableValue().find("a"), nullptr);
}

TEST(EncodableValue, Describe) {
  // int64 values get an L suffix, whole doubles still show a fraction, bytes print as hex, and
  // quotes and control characters are escaped, the newline as \x0a.
  EXPECT_EQ(describe(EncodableValue(
                EncodableMap{{"a", EncodableList{true, nullptr, std::int64_t{3}, 2.0, 0.5}},
                             {"b", EncodableBytes{0x0f, 0xa0}},
                             {"c", "q\"\n"}})),
            R"({"a": [true, null, 3L, 2.0, 0.5], "b": bytes[0f a0], "c": "q\"\x0a"})");
}

}  // namespace
}  // namespace vellicor::channel
