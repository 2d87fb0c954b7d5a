/*
 * Checks FilterState's shared default, its text form, the map round trip and hash, the rejection
 * of bad map values, and copyWith's rules for which fields change.
 */
#include "core/records/filter_state.h"
#include "core/records/record_error.h"

#include <gtest/gtest.h>

namespace vellicor::records {
namespace {

TEST(FilterState, DefaultStringFormAndMap) {
  const FilterState& d = FilterState::defaultFilter();
  EXPECT_EQ(&d, &FilterState::defaultFilter());
  EXPECT_EQ(d, FilterState{});
  EXPECT_EQ(d.toString(),
            "FilterState(searchString: , filterAppName: null, filterTypeIndex: null, "
            "filterFavorites: false)");
  // An empty map gives the default state, so every key in the map is optional.
  EXPECT_EQ(FilterState::fromMap({}), d);

  const FilterState f{"abc", "Editor", 2, true};
  EXPECT_EQ(f.toString(),
            "FilterState(searchString: abc, filterAppName: Editor, filterTypeIndex: 2, "
            "filterFavorites: true)");
  EXPECT_EQ(FilterState::fromMap(f.toMap()), f);
  EXPECT_EQ(qHash(f), qHash(FilterState{"abc", "Editor", 2, true}));
  EXPECT_NE(f, d);
  // A type index too large for its field and a favourites flag given as text both make fromMap
  // throw RecordError.
  EXPECT_THROW(FilterState::fromMap({{"filterTypeIndex", 5000000000LL}}), RecordError);
  EXPECT_THROW(FilterState::fromMap({{"filterFavorites", "yes"}}), RecordError);
}

TEST(FilterState, CopyWith) {
  const FilterState f{"abc", "Editor", 2, true};
  EXPECT_EQ(f.copyWith({}), f);
  // Passing none clears the nullable app name and type index, but the plain favourites flag keeps
  // its true value.
  const FilterState cleared = f.copyWith({.filterAppName = std::nullopt,
                                          .filterTypeIndex = std::nullopt,
                                          .filterFavorites = std::nullopt});
  EXPECT_EQ(cleared, (FilterState{"abc", std::nullopt, std::nullopt, true}));
  // Fields not named keep their values, and an empty string or 0 is set as given rather than read
  // as absent.
  EXPECT_EQ(f.copyWith({.searchString = "", .filterTypeIndex = 0}),
            (FilterState{"", "Editor", 0, true}));
}

}  // namespace
}  // namespace vellicor::records
