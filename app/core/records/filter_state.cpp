/*
 * Implements the filter record's map conversion, text form, field-wise copy and Qt hash. fromMap
 * fills absent fields with the default values, so an empty map reads back as defaultFilter().
 * Reading goes through FieldReader, which throws RecordError on a mistyped field.
 */
#include "core/records/filter_state.h"

#include "core/records/map_fields.h"

#include <limits>

namespace vellicor::records {

// Built once on first call and shared; callers get a reference, never a copy.
const FilterState& FilterState::defaultFilter() {
  static const FilterState filter;
  return filter;
}

const QStringList& FilterState::fieldNames() {
  static const QStringList names = {QStringLiteral("searchString"), QStringLiteral("filterAppName"),
                                    QStringLiteral("filterTypeIndex"),
                                    QStringLiteral("filterFavorites")};
  return names;
}

QVariantMap FilterState::toMap() const {
  // searchString and filterFavorites are never none, so they are always stored as real values
  // rather than null variants.
  return {{QStringLiteral("searchString"), searchString},
          {QStringLiteral("filterAppName"), detail::toVariant(filterAppName)},
          {QStringLiteral("filterTypeIndex"), detail::toVariant(filterTypeIndex)},
          {QStringLiteral("filterFavorites"), filterFavorites}};
}

FilterState FilterState::fromMap(const QVariantMap& map) {
  const detail::FieldReader read(map, "FilterState");
  FilterState filter;
  filter.searchString = read.text("searchString").value_or(QString());
  filter.filterAppName = read.text("filterAppName");
  if (const auto index = read.integer("filterTypeIndex")) {
    // The value is read as 64 bits and must fit an int before narrowing; 3000000000 throws
    // "integer out of range".
    if (*index < std::numeric_limits<int>::min() || *index > std::numeric_limits<int>::max()) {
      read.fail("filterTypeIndex", "integer out of range");
    }
    filter.filterTypeIndex = static_cast<int>(*index);
  }
  filter.filterFavorites = read.boolean("filterFavorites").value_or(false);
  return filter;
}

QString FilterState::toString() const {
  return QStringLiteral("FilterState(searchString: ") + searchString +
         QStringLiteral(", filterAppName: ") + detail::orNull(filterAppName) +
         QStringLiteral(", filterTypeIndex: ") +
         (filterTypeIndex ? QString::number(*filterTypeIndex) : QStringLiteral("null")) +
         QStringLiteral(", filterFavorites: ") +
         (filterFavorites ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')');
}

FilterState FilterState::copyWith(const FilterStateCopyWith& changes) const {
  FilterState next;
  // searchString and filterFavorites use plain optionals, so they can only be replaced, never
  // cleared.
  next.searchString = changes.searchString.value_or(searchString);
  next.filterAppName = changes.filterAppName.applyTo(filterAppName);
  next.filterTypeIndex = changes.filterTypeIndex.applyTo(filterTypeIndex);
  next.filterFavorites = changes.filterFavorites.value_or(filterFavorites);
  return next;
}

size_t qHash(const FilterState& filter, size_t seed) {
  // Non-optional fields go in first; each optional then adds a presence flag before its value.
  seed = qHashMulti(seed, filter.searchString, filter.filterFavorites);
  seed = detail::hashOptional(filter.filterAppName, seed);
  return detail::hashOptional(filter.filterTypeIndex, seed);
}

}  // namespace vellicor::records
