#pragma once

#include "core/records/clearable.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vellicor::records {

struct FilterStateCopyWith;

// The history window's filter. The default value ("", none, none, false) is defaultFilter().
struct FilterState {
  QString searchString{};
  std::optional<QString> filterAppName{};  // only entries of this source application
  std::optional<int> filterTypeIndex{};    // index of a ClipboardEntryType
  bool filterFavorites = false;            // only pinned entries

  static const FilterState& defaultFilter();
  static const QStringList& fieldNames();

  // Keys exactly fieldNames(); none is a null QVariant. fromMap: every field optional; a
  // mistyped value throws RecordError.
  QVariantMap toMap() const;
  static FilterState fromMap(const QVariantMap& map);

  // "FilterState(searchString: <s>, filterAppName: <name|null>, filterTypeIndex: <i|null>,
  // filterFavorites: true|false)".
  QString toString() const;

  FilterState copyWith(const FilterStateCopyWith& changes) const;

  friend bool operator==(const FilterState&, const FilterState&) = default;
};

// filterAppName and filterTypeIndex are cleared by std::nullopt; searchString and
// filterFavorites are kept when std::nullopt.
struct FilterStateCopyWith {
  std::optional<QString> searchString{};
  Clearable<QString> filterAppName{};
  Clearable<int> filterTypeIndex{};
  std::optional<bool> filterFavorites{};
};

size_t qHash(const FilterState& filter, size_t seed = 0);

}  // namespace vellicor::records
