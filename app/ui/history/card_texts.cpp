#include "ui/history/card_texts.h"

#include "core/records/clipboard_entry.h"
#include "i18n/translation_scope.h"
#include "i18n/translations.h"
#include "ui/history/entry_texts.h"
#include "ui/history/text_truncation.h"
#include "ui/models/history_list_model.h"

namespace vellicor::ui {

CardTexts::CardTexts(HistoryListModel& model, i18n::TranslationScope& scope,
                     std::function<QString()> imagesDir, QObject* parent)
    : QObject(parent), model_(model), scope_(scope), imagesDir_(std::move(imagesDir)) {}

CardTexts::~CardTexts() = default;

QString CardTexts::age(const QDateTime& timestamp, const QDateTime& now) const {
  return relativeTimeText(timestamp, now, scope_.translations().time());
}

QString CardTexts::truncated(const QString& text, const QFont& font, qreal width,
                             int maxLines) const {
  return truncateToLines(text, font, width, maxLines);
}

QString CardTexts::extensionLabel(const QString& path, const QString& fallback) const {
  return fileExtensionLabel(path, fallback);
}

bool CardTexts::isImageFile(const QString& path) const {
  return fileTypeOf(path) == FileType::image;
}

QString CardTexts::baseName(const QString& path) const {
  return records::pathBaseName(path);
}

QString CardTexts::moreCount(int hidden) const {
  return u'+' + QString::number(hidden);
}

QString CardTexts::description(qint64 entryId) {
  const std::optional<records::ClipboardEntry> entry = model_.entryById(entryId);
  if (!entry || entry->id < 0) {
    return {};
  }
  const ContentKey key{entry->id, entry->hash};
  if (const auto found = descriptions_.constFind(key); found != descriptions_.cend()) {
    return *found;
  }
  if (pending_.contains(key)) {
    return {};
  }
  pending_.insert(key, true);
  entryDescription(*entry, imagesDir_()).then(this, [this, key](const QString& text) {
    pending_.remove(key);
    if (descriptions_.size() >= kDescriptionCacheSize) {
      descriptions_.clear();
    }
    descriptions_.insert(key, text);
    ++descriptionRevision_;
    emit descriptionsChanged();
  });
  return {};
}

}  // namespace vellicor::ui
