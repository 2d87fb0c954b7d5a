#pragma once

#include "core/records/clipboard_entry.h"
#include "core/storedimages/image_hand_off.h"
#include "ui/dragdrop/drag_items.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QDrag;
class QQuickItem;

namespace vellicor::ui::dragdrop {

// Drags cards out of the window (QML singleton `DragSource`): text as text/plain, files as
// file URIs (all files of a card at once), an image as its stored file's URI, offering only
// the copy action. While a drag of ours runs, `active` is true and `draggingId` names the
// card's entry; the drop target refuses such drags, and the card draws itself faded. The entry
// id never leaves the process. An image is dragged as the file that `images` hands out for it
// (a private decrypted copy of an encrypted file), released when the drag has ended. UI thread
// only.
class DragSource : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool active READ active NOTIFY activeChanged)
  Q_PROPERTY(qint64 draggingId READ draggingId NOTIFY activeChanged)

 public:
  using EntryLookup = std::function<std::optional<records::ClipboardEntry>(qint64 entryId)>;
  // Runs the drag and gives the action the target took (QDrag::exec by default; tests).
  using RunDrag = std::function<Qt::DropAction(QDrag& drag)>;

  DragSource(EntryLookup entryById, std::function<QString()> imagesDir, RunDrag runDrag = {},
             storedimages::ImageHandOff images = {}, QObject* parent = nullptr);

  bool active() const { return draggingId_.has_value(); }
  qint64 draggingId() const { return draggingId_.value_or(0); }

  // Starts dragging the card of an entry on the next loop pass, with the card's picture under
  // the pointer. False, and no drag, when the entry offers nothing to drag (an example card,
  // an entry without content, an image whose file is unknown) or a drag is already running.
  Q_INVOKABLE bool startDrag(qint64 entryId, QQuickItem* card = nullptr);

 signals:
  void activeChanged();
  void finished(Qt::DropAction action);

 private:
  void run(qint64 entryId, QList<DragItem> items, QPointer<QQuickItem> card,
           std::optional<QString> handedOff);
  void setDragging(std::optional<qint64> entryId);

  EntryLookup entryById_;
  std::function<QString()> imagesDir_;
  RunDrag runDrag_;
  storedimages::ImageHandOff images_;
  std::optional<qint64> draggingId_;
  bool starting_ = false;
};

}  // namespace vellicor::ui::dragdrop
