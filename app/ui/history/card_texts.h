#pragma once

#include "ui/history/entry_texts.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

namespace vellicor::i18n {
class TranslationScope;
}

namespace vellicor::ui {

class HistoryListModel;

// The texts of the entry cards that need C++ (QML singleton `CardTexts`): ages in the
// current language, the preview's line truncation, file chip labels and the type button's
// description, requested on first use and kept per entry content. UI thread only; the
// model and the scope must outlive this object.
class CardTexts : public QObject {
  Q_OBJECT
  // Counts finished descriptions; bindings that read description() depend on it.
  Q_PROPERTY(int descriptionRevision READ descriptionRevision NOTIFY descriptionsChanged)

 public:
  static constexpr qsizetype kDescriptionCacheSize = 512;

  CardTexts(HistoryListModel& model, i18n::TranslationScope& scope,
            std::function<QString()> imagesDir, OpenImageFile openImage = openRegularImageFile,
            QObject* parent = nullptr);
  ~CardTexts() override;

  // relativeTimeText of an entry's timestamp against `now`.
  Q_INVOKABLE QString age(const QDateTime& timestamp, const QDateTime& now) const;
  // truncateToLines for a preview.
  Q_INVOKABLE QString truncated(const QString& text, const QFont& font, qreal width,
                                int maxLines) const;
  // A file chip: the extension label ("PDF", or `fallback`), whether it shows a thumbnail,
  // and the name under it.
  Q_INVOKABLE QString extensionLabel(const QString& path, const QString& fallback) const;
  Q_INVOKABLE bool isImageFile(const QString& path) const;
  Q_INVOKABLE QString baseName(const QString& path) const;
  // The chip row's overflow label: "+" and the number of files not shown.
  Q_INVOKABLE QString moreCount(int hidden) const;

  // The entry's description once known; "" until then (the first call requests it). A row
  // that goes while its description is pending is never touched: the result only fills the
  // cache.
  Q_INVOKABLE QString description(qint64 entryId);

  int descriptionRevision() const { return descriptionRevision_; }

 signals:
  void descriptionsChanged();

 private:
  // Entry id and content hash: a re-copy with other content asks again.
  using ContentKey = std::pair<qint64, qint64>;

  HistoryListModel& model_;
  i18n::TranslationScope& scope_;
  std::function<QString()> imagesDir_;
  OpenImageFile openImage_;
  QHash<ContentKey, QString> descriptions_;
  QHash<ContentKey, bool> pending_;
  int descriptionRevision_ = 0;
};

}  // namespace vellicor::ui
