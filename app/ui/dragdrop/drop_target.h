#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include "ui/dragdrop/drag_items.h"

#include <functional>

namespace vellicor::ui::dragdrop {

class DragSource;

// The drop target over the history window (QML singleton `DropTarget`): files dropped from
// other applications are put on the clipboard, so that capture records them as a new entry.
// Drags of any standard format are accepted (the hint "Drop to copy" shows), but only file URIs
// of this machine are taken from a drop; texts, HTML and images are ignored. The window's own
// drags are refused. UI thread only; `source` must outlive the target.
class DropTarget : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList formats READ formats CONSTANT)
  Q_PROPERTY(QString uriListFormat READ uriListFormat CONSTANT)

 public:
  struct Actions {
    // Makes the new entry visible: favourites off, an open search closed, list at the top.
    std::function<void()> showUnfilteredHistory;
    // Puts the paths on the clipboard as file URIs; throws on failure.
    std::function<void(const QStringList& paths)> writeFilesToClipboard;
    std::function<void(const QString& message)> showError;
  };

  DropTarget(DragSource& source, Actions actions, QObject* parent = nullptr);

  // The formats a drag must offer one of: plain text, HTML, URIs and the clipboard's images.
  static QStringList formats();
  static QString uriListFormat() { return QStringLiteral("text/uri-list"); }
  // Whether a drag offering these formats shows "Drop to copy".
  Q_INVOKABLE bool offersStandardFormat(const QStringList& dragFormats) const;

  // False for a drag that started from one of the window's own cards: it is offered no drop
  // and never shows "Drop to copy".
  Q_INVOKABLE bool acceptsDrag() const;
  // The drop's URIs; nothing happens when none of them is a local file.
  Q_INVOKABLE void handleDrop(const QList<QUrl>& uris);
  // The same from the drop's text/uri-list, read as text (what other X clients send).
  Q_INVOKABLE void handleUriList(const QString& uriList) { handleDrop(parseUriList(uriList)); }

 private:
  DragSource& source_;
  Actions actions_;
};

}  // namespace vellicor::ui::dragdrop
