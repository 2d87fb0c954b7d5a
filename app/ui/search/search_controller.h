#pragma once

#include "core/filter/filter_notifier.h"
#include "core/filter/filtered_history.h"
#include "core/state/notifier.h"
#include "ui/search/key_handler.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace vellicor::ui::search {

// The history window's search and filters as QML sees them (QML singleton `Search`): whether
// the search bar is open, the search field's text, the dropdown values, the favourites switch
// and its badge count, the page operations that open, change and close the search, and the key
// handler of the list and the bar.
//
// The field's text is the search text: every edit lands in searchText at once; the filter
// follows 300 ms after the last edit (the debounce only delays filtering). Focus moves are
// requested through signals the views act on. All references must outlive the controller.
// UI thread only.
class SearchController : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool searchOpen READ searchOpen NOTIFY searchOpenChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(int typeValue READ typeValue NOTIFY filterChanged)
  Q_PROPERTY(int appValue READ appValue NOTIFY appValueChanged)
  Q_PROPERTY(QStringList appNames READ appNames NOTIFY appNamesChanged)
  Q_PROPERTY(bool filterFavorites READ filterFavorites NOTIFY filterChanged)
  Q_PROPERTY(bool filterSet READ filterSet NOTIFY filterSetChanged)
  Q_PROPERTY(int favoriteCount READ favoriteCount NOTIFY favoriteCountChanged)

 public:
  // A dropdown without a value: its hint shows. The items' own keys are -2 ("all") and 0...
  static constexpr int kNoValue = -1;
  // The key of the "All types" and "All apps" items.
  static constexpr int kAllValue = -2;
  static constexpr std::chrono::milliseconds kDebounce{300};

  struct Sources {
    filter::FilterNotifier& filter;
    state::Notifier<QStringList>& appNames;
    state::Notifier<filter::FilteredHistory>& filteredHistory;
    std::function<void()> hideWindow = {};
    // A shown entry by id, for the cards' filter buttons.
    std::function<std::optional<records::ClipboardEntry>(qint64 entryId)> entryById = {};
  };

  // What applyFilter changes; each given value is set.
  struct FilterChange {
    std::optional<QString> appName{};
    std::optional<int> typeIndex{};
    std::optional<QString> searchString{};
  };

  explicit SearchController(Sources sources, std::chrono::milliseconds debounce = kDebounce,
                            QObject* parent = nullptr);

  bool searchOpen() const { return searchOpen_; }
  QString searchText() const { return searchText_; }
  int typeValue() const;
  int appValue() const;
  QStringList appNames() const { return sources_.appNames.value(); }
  bool filterFavorites() const { return sources_.filter.value().filterFavorites; }
  // Search is open and a search text, an application or a type is chosen (the favourites
  // switch does not count): an empty list then reads "No matching items".
  bool filterSet() const;
  int favoriteCount() const { return favoriteCount_; }
  bool debouncePending() const { return debounce_.isActive(); }

  // Sets the given values, scrolls to the top when any was given, opens the search (an empty
  // field unless searchString is given) and focuses the field.
  void applyFilter(const FilterChange& change);

  // The search field's edit: the text at once, the filter after the debounce.
  void setSearchText(const QString& text);

  // The key handler; true when the event was taken.
  bool handleKey(const KeyEventInfo& event, bool fieldHasFocus);
  Q_INVOKABLE bool handleKey(int key, const QString& text, int modifiers, bool autoRepeat,
                             bool release, bool fieldHasFocus);

  Q_INVOKABLE void openSearch() { applyFilter({}); }
  // Resets search text, application and type (the favourites switch stays), closes the bar and
  // focuses the list; scrolls to the top when asked or when a filter was active.
  Q_INVOKABLE void closeSearch(bool scroll = false);
  // The search button: closes an open search, else opens it.
  Q_INVOKABLE void toggleSearch();
  // "Clear filters": resets the filters, the search stays open.
  Q_INVOKABLE void clearFilters();
  // A dropdown choice: kAllValue (or kNoValue) removes that filter.
  Q_INVOKABLE void chooseType(int value);
  Q_INVOKABLE void chooseApp(int value);
  // A card's type and application buttons.
  Q_INVOKABLE void toggleTypeFilter(int entryTypeIndex);
  Q_INVOKABLE void toggleAppFilter(const QString& appName);
  // The same for a shown entry by id; nothing for an entry that is not shown.
  Q_INVOKABLE void toggleTypeFilterOf(qint64 entryId);
  Q_INVOKABLE void toggleAppFilterOf(qint64 entryId);
  Q_INVOKABLE void toggleFavoritesFilter();
  // Favourites off (dropped files are about to become a new entry at the top): with search open
  // it also closes, scrolling to the top.
  void showUnfilteredHistory();

 signals:
  void searchOpenChanged();
  void searchTextChanged();
  void filterChanged();
  void appValueChanged();
  void appNamesChanged();
  void filterSetChanged();
  void favoriteCountChanged();
  void searchFieldFocusRequested();
  void listFocusRequested();
  // scheduleScrollToTop: scroll once the changed list is laid out.
  void scrollToTopRequested();

 private:
  void setSearchOpen(bool open);
  void setFieldText(const QString& text);
  void filterChangedNow();
  void countFavorites(const filter::FilteredHistory& shown);

  Sources sources_;
  QTimer debounce_;
  bool searchOpen_ = false;
  QString searchText_;
  QString pendingSearch_;
  bool filterSet_ = false;
  int appValue_ = kNoValue;
  int favoriteCount_ = 0;
  state::Notifier<records::FilterState>::Subscription filterSubscription_;
  state::Notifier<QStringList>::Subscription namesSubscription_;
  state::Notifier<filter::FilteredHistory>::Subscription historySubscription_;
};

}  // namespace vellicor::ui::search
