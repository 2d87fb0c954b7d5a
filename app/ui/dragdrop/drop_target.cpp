/*
 * Decides which drags the window accepts and turns a drop into a clipboard write. Own drags are
 * refused through the source's active state. Of the dropped URIs only local file paths are kept;
 * they are passed to writeFilesToClipboard after the history is shown unfiltered. A throwing write
 * is reported through showError.
 */
#include "ui/dragdrop/drop_target.h"

#include <algorithm>

#include "core/logging/error_text.h"
#include "ui/dragdrop/drag_items.h"
#include "ui/dragdrop/drag_source.h"

namespace vellicor::ui::dragdrop {

DropTarget::DropTarget(DragSource& source, Actions actions, QObject* parent)
    : QObject(parent), source_(source), actions_(std::move(actions)) {}

QStringList DropTarget::formats() {
  return {
      QStringLiteral("text/plain"), QStringLiteral("text/html"),  QStringLiteral("text/uri-list"),
      QStringLiteral("image/png"),  QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
      QStringLiteral("image/bmp"),  QStringLiteral("image/tiff"), QStringLiteral("image/webp"),
      QStringLiteral("image/heic"), QStringLiteral("image/heif")};
}

bool DropTarget::offersStandardFormat(const QStringList& dragFormats) const {
  const QStringList standard = formats();
  // True when at least one offered format is in formats(); an empty list gives false.
  return std::any_of(dragFormats.cbegin(), dragFormats.cend(),
                     [&standard](const QString& format) { return standard.contains(format); });
}

bool DropTarget::acceptsDrag() const {
  return !source_.active();
}

void DropTarget::handleDrop(const QList<QUrl>& uris) {
  // Checked again here, so a drop of the window's own drag onto itself does nothing.
  if (!acceptsDrag()) {
    return;
  }
  QStringList paths;
  for (const QUrl& uri : uris) {
    if (const auto path = droppedPath(uri)) {
      paths.append(*path);
    }
  }
  if (paths.isEmpty()) {
    return;
  }
  // The history is shown unfiltered before the write, so this happens even when the write then
  // throws.
  if (actions_.showUnfilteredHistory) {
    actions_.showUnfilteredHistory();
  }
  try {
    actions_.writeFilesToClipboard(paths);
  } catch (...) {
    // Without showError a failure is swallowed.
    if (actions_.showError) {
      actions_.showError(logging::errorText(std::current_exception()));
    }
  }
}

}  // namespace vellicor::ui::dragdrop
