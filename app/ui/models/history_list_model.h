#pragma once

#include "core/filter/filtered_history.h"
#include "core/records/clipboard_entry.h"
#include "core/state/notifier.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace vellicor::ui {

// The entries the history window shows (the filtered history, newest first) as a list model,
// followed by the three welcome rows (ids -1, -2, -3, never stored; the views take their texts
// from the translations) while the filtered history asks for them. Each new list is applied
// as row removals, moves and inserts by entry id, and data changes for entries whose content
// changed; the model is never reset. QML reads it as the singleton `HistoryModel`. UI thread
// only; the notifier must outlive the model.
class HistoryListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
  Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY showWelcomeChanged)
  // A search text, an application or a type filter is set (the favourites switch aside).
  Q_PROPERTY(bool searchFilterSet READ searchFilterSet NOTIFY filterChanged)
  Q_PROPERTY(bool appFilterActive READ appFilterActive NOTIFY filterChanged)
  Q_PROPERTY(bool typeFilterActive READ typeFilterActive NOTIFY filterChanged)
  // Shown entries that are favourites.
  Q_PROPERTY(int favoriteCount READ favoriteCount NOTIFY favoriteCountChanged)
  // Whether the views animate the list change being applied: a change of the history by a few
  // rows (a copy, a deletion, a pin) with the same filter, while animations are not held. A
  // new filter or a change of many rows replaces the cards at once. Set before the first row
  // signal of a change.
  Q_PROPERTY(bool changeAnimated READ changeAnimated NOTIFY changeAnimatedChanged)

 public:
  enum Role {
    EntryIdRole = Qt::UserRole + 1,
    EntryTypeRole,        // records::ClipboardEntryType as int: text 0, image 1, files 2
    TextRole,             // the text's first kPreviewLength code units; "" without text
    HtmlRole,             // "" without HTML
    ImagePathRole,        // the stored image's full path; "" without image
    FilePathsRole,        // QStringList
    FileDirectoriesRole,  // QVariantList of bool, one per path
    AppNameRole,
    IsFavoriteRole,
    TimestampRole,  // QDateTime (UTC)
    IsTextCappedRole,
    HashRole,         // the content hash as a decimal text (QML numbers are doubles)
    PreviewTextRole,  // entryPreviewLines: at most 512 code units, line breaks kept
    IsExampleRole,    // a welcome row (negative id)
    IsCurrentRole,    // the entry is on the clipboard now
  };
  Q_ENUM(Role)

  // Text beyond this many code units is not handed to the views.
  static constexpr qsizetype kPreviewLength = 4096;

  HistoryListModel(state::Notifier<filter::FilteredHistory>& history,
                   std::function<QString()> imagesDir, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return static_cast<int>(rows_.size()); }
  bool showWelcome() const { return showWelcome_; }
  bool searchFilterSet() const { return searchFilterSet_; }
  bool appFilterActive() const { return filter_.filterAppName.has_value(); }
  bool typeFilterActive() const { return filter_.filterTypeIndex.has_value(); }
  int favoriteCount() const { return favoriteCount_; }
  bool changeAnimated() const { return changeAnimated_; }
  // Held, no change is animated (the history controller holds them while the list still moves
  // from an earlier change, so a burst of copies is applied at once).
  void setAnimationsHeld(bool held) { animationsHeld_ = held; }
  bool animationsHeld() const { return animationsHeld_; }

  // The entry on the clipboard now (the clipboard state's historyId); none when no shown
  // entry is.
  void setCurrentId(std::optional<qint64> entryId);

  // The row of an entry id; -1 when it is not shown.
  Q_INVOKABLE int rowOf(qint64 entryId) const;
  // The entry shown in a row; none outside the rows.
  std::optional<records::ClipboardEntry> entryAt(int row) const;
  std::optional<records::ClipboardEntry> entryById(qint64 entryId) const;

  // Applies a list by ids (public for tests; the notifier calls it).
  void apply(const filter::FilteredHistory& next);

  static constexpr int kWelcomeCount = 3;
  // A history change that adds or removes more rows than this is not animated.
  static constexpr int kMaxAnimatedRows = 3;

 signals:
  // After each applied list, once every row change of it is done.
  void shownListChanged();
  void countChanged();
  void favoriteCountChanged();
  void showWelcomeChanged();
  void filterChanged();
  void changeAnimatedChanged();

 private:
  int indexOf(std::int64_t id, qsizetype from) const;
  void applyRows(const QList<records::ClipboardEntry>& target);
  bool applyAtTheEdges(const QList<records::ClipboardEntry>& target);

  std::function<QString()> imagesDir_;
  QList<records::ClipboardEntry> rows_;
  bool showWelcome_ = false;
  bool searchFilterSet_ = false;
  records::FilterState filter_;
  int favoriteCount_ = 0;
  bool changeAnimated_ = true;
  bool animationsHeld_ = false;
  std::optional<qint64> currentId_;
  state::Notifier<filter::FilteredHistory>::Subscription subscription_;
};

}  // namespace vellicor::ui
