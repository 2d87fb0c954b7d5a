/*
 * Forwards most card texts to the free functions of entry_texts, and answers description() from a
 * cache keyed by entry id and content hash. A first request starts entryDescription. A result that
 * is already finished is cached and returned at once. A pending one is marked in pending_; when it
 * arrives, it fills the cache and raises descriptionRevision through a queued call, so bindings
 * that read that property ask again and find the text.
 */
#include "ui/history/card_texts.h"

#include "core/records/clipboard_entry.h"
#include "i18n/translation_scope.h"
#include "i18n/translations.h"
#include "ui/history/entry_texts.h"
#include "ui/history/text_truncation.h"
#include "ui/models/history_list_model.h"

#include <QMetaObject>

namespace vellicor::ui {

CardTexts::CardTexts(HistoryListModel& model, i18n::TranslationScope& scope,
                     std::function<QString()> imagesDir, OpenImageFile openImage, QObject* parent)
    : QObject(parent),
      model_(model),
      scope_(scope),
      imagesDir_(std::move(imagesDir)),
      openImage_(std::move(openImage)) {}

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

// Unknown or negative ids give "" and start nothing. A cached key returns its text, and a key
// still pending returns "" without a second request.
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
  const auto keep = [this, key](const QString& text) {
    // At 512 stored texts, the next insert first clears them all and leaves one, so entries asked
    // for later are described anew.
    if (descriptions_.size() >= kDescriptionCacheSize) {
      descriptions_.clear();
    }
    descriptions_.insert(key, text);
  };
  QFuture<QString> described = entryDescription(*entry, imagesDir_(), openImage_);
  // Files and texts are described at once: answered now, with no change signal inside the
  // binding that asked.
  if (described.isFinished()) {
    keep(described.result());
    return descriptions_.value(key);
  }
  pending_.insert(key, true);
  // Runs on this object's thread once the future finishes. The text fills the cache even if the
  // asking row has gone.
  described.then(this, [this, key, keep](const QString& text) {
    pending_.remove(key);
    keep(text);
    // Queued: a future that finished meanwhile runs this at once, inside the asking binding.
    QMetaObject::invokeMethod(
        this,
        [this] {
          ++descriptionRevision_;
          emit descriptionsChanged();
        },
        Qt::QueuedConnection);
  });
  return {};
}

}  // namespace vellicor::ui
