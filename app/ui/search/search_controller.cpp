/*
 * Drives the history window's search bar. It keeps the field's text and open state, writes to the
 * shared filter notifier, and exposes the filter as index values and change signals for QML.
 * setSearchText updates the field at once and restarts a single-shot timer, which later copies the
 * field's text into the filter. applyFilter, closeSearch and clearFilters stop that timer before
 * changing the filter. Listeners on the filter, the app names and the filtered history recompute
 * the app index, the filter-set flag and the favourites count, and emit only when these differ.
 */
#include "ui/search/search_controller.h"

#include "core/records/entry_enums.h"

#include <algorithm>

namespace vellicor::ui::search {

using records::FilterState;

SearchController::SearchController(Sources sources, std::chrono::milliseconds debounce,
                                   QObject* parent)
    : QObject(parent), sources_(std::move(sources)) {
  // Single-shot and restarted on each edit, so a burst of keystrokes reaches the filter once,
  // after the last edit.
  debounce_.setSingleShot(true);
  debounce_.setInterval(debounce);
  // Copies the field's text as it stands when the timer fires, not as it stood when the timer
  // started.
  connect(&debounce_, &QTimer::timeout, this, [this] {
    sources_.filter.setSearchString(searchText_);
    emit scrollToTopRequested();
  });
  filterSubscription_ = sources_.filter.listen([this](const FilterState&) { filterChangedNow(); });
  namesSubscription_ = sources_.appNames.listen([this](const QStringList&) {
    emit appNamesChanged();
    filterChangedNow();
  });
  historySubscription_ = sources_.filteredHistory.listen(
      [this](const filter::FilteredHistory& shown) { countFavorites(shown); });
  // The initial values are computed directly without emitting, so later changes compare against
  // them.
  countFavorites(sources_.filteredHistory.value());
  appValue_ = appValue();
  filterSet_ = filterSet();
}

int SearchController::typeValue() const {
  // With no type filter, this reads as kNoValue.
  return sources_.filter.value().filterTypeIndex.value_or(kNoValue);
}

int SearchController::appValue() const {
  const std::optional<QString>& name = sources_.filter.value().filterAppName;
  if (!name) {
    return kNoValue;
  }
  // The stored name becomes its index in the current app list. A name no longer in the list also
  // reads as kNoValue, which is why the names listener recomputes this value.
  const qsizetype index = sources_.appNames.value().indexOf(*name);
  return index < 0 ? kNoValue : static_cast<int>(index);
}

bool SearchController::filterSet() const {
  const FilterState& filter = sources_.filter.value();
  // A filter counts as set only while the bar is open, so opening or closing the bar alone can
  // change the result.
  return searchOpen_ && (!filter.searchString.isEmpty() || filter.filterAppName.has_value() ||
                         filter.filterTypeIndex.has_value());
}

void SearchController::applyFilter(const FilterChange& change) {
  if (debounce_.isActive()) {
    debounce_.stop();
    if (!change.searchString) {
      // The field's text is the search text: a pending edit is applied, never dropped.
      sources_.filter.setSearchString(searchText_);
    }
  }
  // A new search string goes into the field and the filter together, without waiting for the
  // timer.
  if (change.searchString) {
    setFieldText(*change.searchString);
    sources_.filter.setSearchString(*change.searchString);
  }
  if (change.appName) {
    sources_.filter.setFilterAppName(change.appName);
  }
  if (change.typeIndex) {
    sources_.filter.setFilterTypeIndex(change.typeIndex);
  }
  if (change.appName || change.typeIndex || change.searchString) {
    emit scrollToTopRequested();
  }
  // Opening from closed starts with an empty field unless the change brings text. For example,
  // choosing a type while closed opens an empty search filtered to that type.
  if (!searchOpen_) {
    if (!change.searchString) {
      setFieldText(QString());
    }
    setSearchOpen(true);
  }
  emit searchFieldFocusRequested();
}

// Unchanged text returns early, so the timer is not restarted and the filter keeps its pending
// update.
void SearchController::setSearchText(const QString& text) {
  if (text == searchText_) {
    return;
  }
  setFieldText(text);
  debounce_.start();
}

bool SearchController::handleKey(const KeyEventInfo& event, bool fieldHasFocus) {
  // The two empty flags differ while the timer runs. After the last character is deleted, the
  // field is empty but the filter still holds that character, so Backspace does not close the
  // search yet.
  const KeyContext context{.searchOpen = searchOpen_,
                           .filterTextEmpty = sources_.filter.value().searchString.isEmpty(),
                           .fieldTextEmpty = searchText_.isEmpty(),
                           .fieldHasFocus = fieldHasFocus};
  switch (decideKey(event, context)) {
    case KeyAction::ignored:
      return false;
    case KeyAction::handled:
      return true;
    case KeyAction::closeSearch:
      closeSearch();
      return true;
    case KeyAction::hideWindow:
      if (sources_.hideWindow) {
        sources_.hideWindow();
      }
      return true;
    case KeyAction::typeIntoSearch:
      // Example: with the field at "ab", a key carrying "c" sets "abc" in both the field and the
      // filter, and opens the search if it was closed.
      applyFilter({.searchString = searchText_ + event.text});
      return true;
  }
  return false;
}

bool SearchController::handleKey(int key, const QString& text, int modifiers, bool autoRepeat,
                                 bool release, bool fieldHasFocus) {
  // A release wins over autoRepeat, and when both are false the event counts as a press.
  const KeyPhase phase = release ? KeyPhase::up : autoRepeat ? KeyPhase::repeat : KeyPhase::down;
  return handleKey({.key = key,
                    .text = text,
                    .modifiers = Qt::KeyboardModifiers::fromInt(modifiers),
                    .phase = phase},
                   fieldHasFocus);
}

void SearchController::closeSearch(bool scroll) {
  debounce_.stop();
  // Read before the reset, because the reset clears the filter. The list scrolls to the top only
  // if something was filtered or the caller asks for it.
  const bool wasActive = filter::isFilterActive(sources_.filter.value());
  sources_.filter.resetFilters();
  setFieldText(QString());
  setSearchOpen(false);
  emit listFocusRequested();
  if (scroll || wasActive) {
    emit scrollToTopRequested();
  }
}

void SearchController::toggleSearch() {
  if (searchOpen_) {
    closeSearch();
  } else {
    openSearch();
  }
}

void SearchController::clearFilters() {
  debounce_.stop();
  setFieldText(QString());
  sources_.filter.resetFilters();
  emit scrollToTopRequested();
}

void SearchController::chooseType(int value) {
  // Any value outside 0 to the type count minus one clears the type filter.
  const bool isType = value >= 0 && value < records::kClipboardEntryTypeCount;
  sources_.filter.setFilterTypeIndex(isType ? std::optional<int>(value) : std::nullopt);
  emit scrollToTopRequested();
  emit searchFieldFocusRequested();
}

void SearchController::chooseApp(int value) {
  const QStringList& names = sources_.appNames.value();
  // The value indexes the current app list, and an index out of range clears the app filter.
  sources_.filter.setFilterAppName(
      value >= 0 && value < names.size() ? std::optional<QString>(names.at(value)) : std::nullopt);
  emit scrollToTopRequested();
  emit searchFieldFocusRequested();
}

void SearchController::toggleTypeFilter(int entryTypeIndex) {
  const FilterState& filter = sources_.filter.value();
  // A different type replaces the current one and opens the search. Choosing the same type again
  // drops only the type if any other filter or text remains; otherwise it closes the whole search.
  if (filter.filterTypeIndex != entryTypeIndex) {
    applyFilter({.typeIndex = entryTypeIndex});
  } else if (filter.filterAppName || !filter.searchString.isEmpty() || !searchText_.isEmpty()) {
    sources_.filter.setFilterTypeIndex(std::nullopt);
    emit scrollToTopRequested();
  } else {
    closeSearch();
  }
}

void SearchController::toggleAppFilter(const QString& appName) {
  const FilterState& filter = sources_.filter.value();
  // Follows the same three-way rule as the type filter.
  if (filter.filterAppName != appName) {
    applyFilter({.appName = appName});
  } else if (filter.filterTypeIndex || !filter.searchString.isEmpty() || !searchText_.isEmpty()) {
    sources_.filter.setFilterAppName(std::nullopt);
    emit scrollToTopRequested();
  } else {
    closeSearch();
  }
}

void SearchController::toggleTypeFilterOf(qint64 entryId) {
  // Nothing happens when there is no entryById source or the id finds no entry.
  if (const auto entry = sources_.entryById ? sources_.entryById(entryId) : std::nullopt) {
    toggleTypeFilter(entry->entryTypeIndex());
  }
}

void SearchController::toggleAppFilterOf(qint64 entryId) {
  if (const auto entry = sources_.entryById ? sources_.entryById(entryId) : std::nullopt) {
    toggleAppFilter(entry->appName);
  }
}

void SearchController::toggleFavoritesFilter() {
  // Flips only the favourites filter and leaves the bar's open state as it is.
  sources_.filter.setFilterFavorites(!sources_.filter.value().filterFavorites);
  emit scrollToTopRequested();
}

void SearchController::showUnfilteredHistory() {
  if (searchOpen_) {
    // With the bar open, favourites go off and the search closes with a forced scroll. With the
    // bar closed, only a set favourites filter is cleared.
    sources_.filter.setFilterFavorites(false);
    closeSearch(true);
  } else if (sources_.filter.value().filterFavorites) {
    sources_.filter.setFilterFavorites(false);
  }
}

void SearchController::setSearchOpen(bool open) {
  if (open == searchOpen_) {
    return;
  }
  searchOpen_ = open;
  emit searchOpenChanged();
  // The open state feeds filterSet, so the derived values are re-checked.
  filterChangedNow();
}

void SearchController::setFieldText(const QString& text) {
  if (text == searchText_) {
    return;
  }
  searchText_ = text;
  emit searchTextChanged();
}

void SearchController::filterChangedNow() {
  // Emitted on every call, whereas the app index and set flag below signal only when their values
  // differ.
  emit filterChanged();
  if (const int value = appValue(); value != appValue_) {
    appValue_ = value;
    emit appValueChanged();
  }
  if (const bool set = filterSet(); set != filterSet_) {
    filterSet_ = set;
    emit filterSetChanged();
  }
}

void SearchController::countFavorites(const filter::FilteredHistory& shown) {
  // Counts favourites among the entries currently shown, not in the whole history.
  const int count = static_cast<int>(
      std::count_if(shown.entries.begin(), shown.entries.end(),
                    [](const records::ClipboardEntry& entry) { return entry.isFavorite; }));
  if (count != favoriteCount_) {
    favoriteCount_ = count;
    emit favoriteCountChanged();
  }
}

}  // namespace vellicor::ui::search
