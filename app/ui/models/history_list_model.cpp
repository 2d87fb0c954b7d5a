/*
 * Presents the filtered clipboard history as a QML list model, with welcome rows of negative ids
 * appended after the entries when the history asks for them. The constructor applies the
 * notifier's current value and then every later one through apply, which decides whether the
 * change may animate, builds the target row list, hands it to applyRows and then emits count,
 * favorite, welcome and filter notifications. applyRows reaches the target with the cheapest model
 * signals it can find: a first fill, new rows on top and rows gone at the bottom, the same ids in
 * the same order, or a general remove-then-walk. Rows hold copies of the history's entries;
 * sameEntry decides which ones send dataChanged.
 */
#include "ui/models/history_list_model.h"

#include "core/filter/filter_notifier.h"
#include "ui/history/entry_texts.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace vellicor::ui {

namespace {

// Texts that share their data are equal without reading them (a long text is compared only
// when it was really replaced).
bool sameText(const QString& a, const QString& b) {
  return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b) {
  return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

// ClipboardEntry's == for the rows of one history, which share their texts: the filter copies
// entries, it never changes them.
bool sameEntry(const records::ClipboardEntry& a, const records::ClipboardEntry& b) {
  return a.id == b.id && a.hash == b.hash && a.isFavorite == b.isFavorite &&
         a.timestamp == b.timestamp && sameText(a.text, b.text) && sameText(a.html, b.html) &&
         sameText(a.imageFile, b.imageFile) && sameText(a.appName, b.appName) &&
         (a.files.isSharedWith(b.files) || a.files == b.files);
}

}  // namespace

HistoryListModel::HistoryListModel(state::Notifier<filter::FilteredHistory>& history,
                                   std::function<QString()> imagesDir, QObject* parent)
    : QAbstractListModel(parent), imagesDir_(std::move(imagesDir)) {
  // Applying before listening fills the empty model with one insert of the whole current list.
  apply(history.value());
  subscription_ = history.listen([this](const filter::FilteredHistory& next) { apply(next); });
}

int HistoryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : count();
}

QVariant HistoryListModel::data(const QModelIndex& index, int role) const {
  // Indexes of another model, of a child or out of range give an invalid QVariant.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
    return {};
  }
  const records::ClipboardEntry& entry = rows_.at(index.row());
  switch (role) {
    case EntryIdRole:
      return QVariant::fromValue<qint64>(entry.id);
    case EntryTypeRole:
      return entry.entryTypeIndex();
    case Qt::DisplayRole:
    case TextRole:
      // The view gets at most kPreviewLength characters of the text, never a long text whole.
      return entry.text ? entry.text->left(kPreviewLength) : QString();
    case HtmlRole:
      return entry.html.value_or(QString());
    case ImagePathRole:
      return entry.storedImagePath(imagesDir_()).value_or(QString());
    case FilePathsRole:
      return entry.filePaths();
    case FileDirectoriesRole: {
      QVariantList directories;
      for (const records::ClipboardEntryFile& file : entry.files) {
        directories.append(file.isDirectory);
      }
      return directories;
    }
    case AppNameRole:
      return entry.appName;
    case IsFavoriteRole:
      return entry.isFavorite;
    case TimestampRole:
      return entry.timestamp;
    case IsTextCappedRole:
      return entry.isTextCapped();
    case HashRole:
      return QString::number(entry.hash);
    case PreviewTextRole:
      // Welcome rows (negative ids) have no preview text.
      return entry.id < 0 ? QString() : entryPreviewLines(entry);
    case IsExampleRole:
      return entry.id < 0;
    case IsCurrentRole:
      return currentId_ && entry.id == *currentId_;
    default:
      return {};
  }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const {
  return {{EntryIdRole, "entryId"},
          {EntryTypeRole, "entryType"},
          {TextRole, "text"},
          {HtmlRole, "html"},
          {ImagePathRole, "imagePath"},
          {FilePathsRole, "filePaths"},
          {FileDirectoriesRole, "fileDirectories"},
          {AppNameRole, "appName"},
          {IsFavoriteRole, "isFavorite"},
          {TimestampRole, "timestamp"},
          {IsTextCappedRole, "isTextCapped"},
          {HashRole, "hash"},
          {PreviewTextRole, "previewText"},
          {IsExampleRole, "isExample"},
          {IsCurrentRole, "isCurrent"}};
}

int HistoryListModel::rowOf(qint64 entryId) const {
  return indexOf(entryId, 0);
}

std::optional<records::ClipboardEntry> HistoryListModel::entryAt(int row) const {
  if (row < 0 || row >= rows_.size()) {
    return std::nullopt;
  }
  return rows_.at(row);
}

std::optional<records::ClipboardEntry> HistoryListModel::entryById(qint64 entryId) const {
  return entryAt(rowOf(entryId));
}

// Linear scan from `from`; -1 when the id is not at or after it.
int HistoryListModel::indexOf(std::int64_t id, qsizetype from) const {
  for (qsizetype i = from; i < rows_.size(); ++i) {
    if (rows_[i].id == id) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void HistoryListModel::setCurrentId(std::optional<qint64> entryId) {
  if (entryId == currentId_) {
    return;
  }
  // The old and the new current row are both looked up, so each gets an IsCurrentRole update; an
  // id that is not shown gives -1 and no signal.
  const int before = currentId_ ? rowOf(*currentId_) : -1;
  currentId_ = entryId;
  const int after = currentId_ ? rowOf(*currentId_) : -1;
  for (const int row : {before, after}) {
    if (row >= 0) {
      emit dataChanged(index(row), index(row), {IsCurrentRole});
    }
  }
}

void HistoryListModel::apply(const filter::FilteredHistory& next) {
  const int before = count();
  const int favoritesBefore = favoriteCount_;
  const qsizetype nextCount = next.entries.size() + (next.showWelcome ? kWelcomeCount : 0);
  // Animation needs animations not held, the same filter, and a row count that moves by at most
  // kMaxAnimatedRows, so a new search changes rows without animating.
  const bool animated = !animationsHeld_ && next.filter == filter_ &&
                        std::abs(nextCount - before) <= kMaxAnimatedRows;
  if (animated != changeAnimated_) {
    // Set before the rows change, so the view knows how to show the inserts and removes that
    // follow.
    changeAnimated_ = animated;
    emit changeAnimatedChanged();
  }
  if (next.showWelcome) {
    QList<records::ClipboardEntry> target = next.entries;
    // Welcome ids run -1, -2, ..., so they never equal a stored id and keep their rows across
    // applies; their build time differs every time but rows with negative ids are never replaced.
    for (int i = 1; i <= kWelcomeCount; ++i) {
      records::ClipboardEntry welcome;
      welcome.id = -i;
      welcome.timestamp = QDateTime::currentDateTimeUtc();
      target.append(welcome);
    }
    applyRows(target);
  } else {
    applyRows(next.entries);
  }
  favoriteCount_ = static_cast<int>(std::count_if(
      rows_.cbegin(), rows_.cend(), [](const records::ClipboardEntry& e) { return e.isFavorite; }));
  if (count() != before) {
    emit countChanged();
  }
  if (favoriteCount_ != favoritesBefore) {
    emit favoriteCountChanged();
  }
  if (showWelcome_ != next.showWelcome) {
    showWelcome_ = next.showWelcome;
    emit showWelcomeChanged();
  }
  const bool searchSet = filter::isFilterActive(next.filter);
  if (searchSet != searchFilterSet_ || !(next.filter == filter_)) {
    searchFilterSet_ = searchSet;
    filter_ = next.filter;
    emit filterChanged();
  }
  // Emitted on every apply, even when no row changed.
  emit shownListChanged();
}

// New entries on top and rows gone from the bottom (a copy, a trim): found without hashing
// every id. Gives false, changing nothing, for any other change.
bool HistoryListModel::applyAtTheEdges(const QList<records::ClipboardEntry>& target) {
  // Beyond 32 new rows on top, or 4096 id comparisons in the moved-up check below, the general
  // walk is used instead.
  constexpr qsizetype kMaxNewOnTop = 32;
  constexpr qsizetype kMaxComparisons = 4096;
  const QList<records::ClipboardEntry>& rows = rows_;
  if (rows.isEmpty() || target.isEmpty()) {
    return false;
  }
  qsizetype top = 0;  // new entries above the first row
  // Counts target entries before the current first row: rows [5,4,3] and target [7,6,5,4] give top
  // 2.
  while (top < target.size() && top <= kMaxNewOnTop && target[top].id != rows.front().id) {
    ++top;
  }
  if (top >= target.size() || top > kMaxNewOnTop) {
    return false;
  }
  // The old rows that stay must be a prefix of rows_ found at target[top...]: in the same example
  // 2 rows are kept and 1 (id 3) is gone.
  const qsizetype kept = std::min(target.size() - top, rows.size());
  for (qsizetype i = 0; i < kept; ++i) {
    if (target[top + i].id != rows[i].id) {
      return false;
    }
  }
  // An entry on top that was a row further down moved up: the general walk shows that.
  const qsizetype gone = rows.size() - kept;
  if (top * gone > kMaxComparisons) {
    return false;
  }
  for (qsizetype i = 0; i < top; ++i) {
    for (qsizetype j = kept; j < rows.size(); ++j) {
      if (rows[j].id == target[i].id) {
        return false;
      }
    }
  }
  // Removals come first, then the rows on top, then any tail, so each begin/end pair sees rows_ as
  // the step before left it.
  if (gone > 0) {
    beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(rows.size() - 1));
    rows_.remove(kept, gone);
    endRemoveRows();
  }
  if (top > 0) {
    beginInsertRows({}, 0, static_cast<int>(top - 1));
    // Default entries are inserted and then overwritten, so the insert reports exactly rows 0 to
    // top - 1.
    rows_.insert(0, top, records::ClipboardEntry{});
    std::copy(target.cbegin(), target.cbegin() + top, rows_.begin());
    endInsertRows();
  }
  // A target longer than top plus the kept rows gets the extra tail appended: rows [5,4] and
  // target [6,5,4,3] give top 1, kept 2 and one row (3) added at the bottom.
  if (const qsizetype below = target.size() - top - kept; below > 0) {
    beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(target.size() - 1));
    rows_.append(target.mid(top + kept));
    endInsertRows();
  }
  for (qsizetype i = top; i < top + kept; ++i) {
    // std::as_const reads rows_ without detaching the shared list; only rows that really differ
    // are copied and signalled.
    if (target[i].id >= 0 && !sameEntry(std::as_const(rows_)[i], target[i])) {
      rows_[i] = target[i];
      emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)));
    }
  }
  return true;
}

void HistoryListModel::applyRows(const QList<records::ClipboardEntry>& target) {
  // The first list: the rows share the history's entries instead of holding a copy of them.
  if (rows_.isEmpty() && !target.isEmpty()) {
    beginInsertRows({}, 0, static_cast<int>(target.size() - 1));
    rows_ = target;
    endInsertRows();
    return;
  }
  if (applyAtTheEdges(target)) {
    return;
  }
  // The same rows again (a keystroke that keeps the matches): only changed entries update.
  if (target.size() == rows_.size() &&
      std::equal(target.cbegin(), target.cend(), rows_.cbegin(),
                 [](const records::ClipboardEntry& a, const records::ClipboardEntry& b) {
                   return a.id == b.id;
                 })) {
    // Same ids in the same order: no row moves, only differing entries are replaced, and welcome
    // rows never are.
    for (qsizetype i = 0; i < target.size(); ++i) {
      if (target[i].id >= 0 && !sameEntry(rows_[i], target[i])) {
        rows_[i] = target[i];
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed);
      }
    }
    return;
  }
  // The general case starts from the target's ids, to find the rows that must go.
  QSet<std::int64_t> wanted;
  wanted.reserve(target.size());
  for (const records::ClipboardEntry& entry : target) {
    wanted.insert(entry.id);
  }
  // 1. Rows whose id is gone, as contiguous ranges from the bottom up.
  for (qsizetype end = rows_.size(); end > 0;) {
    if (wanted.contains(rows_[end - 1].id)) {
      --end;
      continue;
    }
    // The gone run is extended upward so one remove covers it: rows [a,x,y,b] with x and y gone
    // remove rows 1 to 2 together.
    qsizetype start = end - 1;
    while (start > 0 && !wanted.contains(rows_[start - 1].id)) {
      --start;
    }
    beginRemoveRows({}, static_cast<int>(start), static_cast<int>(end - 1));
    rows_.remove(start, end - start);
    endRemoveRows();
    end = start;
  }
  // After the removals every row's id is in the target, so the walk below only keeps, moves up or
  // inserts.
  QSet<std::int64_t> shown;
  shown.reserve(rows_.size());
  for (const records::ClipboardEntry& entry : rows_) {
    shown.insert(entry.id);
  }
  // 2. Walk the target: keep, update, move up, or insert runs of new entries.
  for (qsizetype i = 0; i < target.size();) {
    const records::ClipboardEntry& wantedEntry = target[i];
    if (i < rows_.size() && rows_[i].id == wantedEntry.id) {
      // Welcome rows differ only in their build time.
      if (wantedEntry.id >= 0 && !sameEntry(rows_[i], wantedEntry)) {
        rows_[i] = wantedEntry;
        const QModelIndex changed = index(static_cast<int>(i));
        emit dataChanged(changed, changed);
      }
      ++i;
      continue;
    }
    // Rows above i already match the target, so a shown id missing at i is further down and is
    // moved up to i; indexOf searches from i + 1, so a found row is always above 0.
    if (const int from = shown.contains(wantedEntry.id) ? indexOf(wantedEntry.id, i + 1) : -1;
        from > 0) {
      beginMoveRows({}, from, from, {}, static_cast<int>(i));
      rows_.move(from, i);
      endMoveRows();
      continue;  // compared (and updated) on the next pass
    }
    // Consecutive target entries that are not shown are inserted with one begin/end pair: target
    // [n1,n2,a] with a shown inserts n1 and n2 together.
    qsizetype runEnd = i + 1;
    while (runEnd < target.size() && !shown.contains(target[runEnd].id)) {
      ++runEnd;
    }
    beginInsertRows({}, static_cast<int>(i), static_cast<int>(runEnd - 1));
    rows_.insert(i, runEnd - i, records::ClipboardEntry{});
    for (qsizetype k = i; k < runEnd; ++k) {
      rows_[k] = target[k];
      shown.insert(target[k].id);
    }
    endInsertRows();
    i = runEnd;
  }
}

}  // namespace vellicor::ui
