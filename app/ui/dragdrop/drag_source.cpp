/*
 * Runs drags of history cards. startDrag checks the entry, hands off an image file when needed,
 * builds the items and schedules run() for the next loop pass. run() builds the QDrag and marks
 * the entry as dragging while runDrag_ blocks. Afterwards it releases the handed-off file and the
 * card's mouse grab, then emits finished. starting_ and draggingId_ together keep a second drag
 * from starting until the first has ended.
 */
#include "ui/dragdrop/drag_source.h"

#include "core/logging/logger.h"

#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace vellicor::ui::dragdrop {

namespace {

constexpr int kMaxPictureWidth = 320;
constexpr qreal kPictureOpacity = 0.8;

// The card as it is on screen, scaled down to at most kMaxPictureWidth logical pixels, with the
// pointer's place in it; a null pixmap when the window cannot be read.
void setCardPicture(QDrag& drag, QQuickItem& card) {
  QQuickWindow* window = card.window();
  if (window == nullptr || card.width() <= 0 || card.height() <= 0) {
    return;
  }
  const QImage shot = window->grabWindow();
  if (shot.isNull()) {
    return;
  }
  // The grab is in device pixels, so the card's scene rect is multiplied by the ratio and clipped
  // to the shot.
  const qreal ratio = shot.devicePixelRatio();
  const QRectF area = card.mapRectToScene(QRectF(0, 0, card.width(), card.height()));
  const QRect pixels = QRect((area.topLeft() * ratio).toPoint(), (area.size() * ratio).toSize())
                           .intersected(shot.rect());
  if (pixels.isEmpty()) {
    return;
  }
  // Scale is taken on the logical width. A 640-wide card at ratio 2 is 1280 pixels, scaled by 0.5
  // to 640 pixels, which shows as 320 logical pixels once the ratio is set back below.
  const qreal scale = std::min<qreal>(1.0, kMaxPictureWidth / area.width());
  QImage picture = shot.copy(pixels).scaledToWidth(static_cast<int>(pixels.width() * scale),
                                                   Qt::SmoothTransformation);
  // Painting into a transparent premultiplied image at kPictureOpacity makes the picture
  // see-through.
  QImage faded(picture.size(), QImage::Format_ARGB32_Premultiplied);
  faded.fill(Qt::transparent);
  {
    QPainter painter(&faded);
    painter.setOpacity(kPictureOpacity);
    painter.drawImage(0, 0, picture);
  }
  faded.setDevicePixelRatio(ratio);
  drag.setPixmap(QPixmap::fromImage(faded));
  const QPointF pointer = card.mapFromGlobal(QCursor::pos());
  // The pointer's place in the card is scaled like the picture; a pointer outside it leaves the
  // drag's default hot spot.
  const QPoint hotSpot = (pointer * scale).toPoint();
  if (QRect(QPoint(), faded.size() / ratio).contains(hotSpot)) {
    drag.setHotSpot(hotSpot);
  }
}

}  // namespace

DragSource::DragSource(EntryLookup entryById, std::function<QString()> imagesDir, RunDrag runDrag,
                       storedimages::ImageHandOff images, QObject* parent)
    : QObject(parent),
      entryById_(std::move(entryById)),
      imagesDir_(std::move(imagesDir)),
      runDrag_(std::move(runDrag)),
      images_(std::move(images)) {
  // Without a runner the drag goes through QDrag::exec, offering only the copy action.
  if (!runDrag_) {
    runDrag_ = [](QDrag& drag) { return drag.exec(Qt::CopyAction); };
  }
}

bool DragSource::startDrag(qint64 entryId, QQuickItem* card) {
  // starting_ covers the gap between a successful startDrag and run(), so a second call in that
  // gap fails too. Ids of 0 or below are refused without a lookup.
  if (active() || starting_ || entryId <= 0) {
    return false;
  }
  const std::optional<records::ClipboardEntry> entry = entryById_(entryId);
  if (!entry) {
    return false;
  }
  // None when storedImagePath finds no path for the entry's image, e.g. a name leading out of the
  // images folder.
  std::optional<QString> imagePath = entry->storedImagePath(imagesDir_());
  std::optional<QString> handedOff;
  // Only an image entry without files is handed off; a failing hand-off is logged and refuses the
  // drag.
  if (imagePath && !entry->hasFiles()) {
    try {
      handedOff = images_.readable(*imagePath);
    } catch (const std::exception& error) {
      logging::Logger::named(QStringLiteral("Images"))
          .warning(QStringLiteral("Cannot drag the image: ") + QString::fromUtf8(error.what()));
      return false;
    }
    // From here on the drag points at the handed-out file, not the stored one.
    imagePath = handedOff;
  }
  QList<DragItem> items = dragItemsFor(*entry, imagePath);
  if (items.isEmpty()) {
    // A file handed out for a drag that will not happen is given back at once.
    if (handedOff) {
      images_.done(*handedOff);
    }
    return false;
  }
  // Started from the loop, not from inside the pointer handler that asked: the drag runs its
  // own event loop.
  starting_ = true;
  QTimer::singleShot(0, this,
                     [this, entryId, items = std::move(items), card = QPointer(card), handedOff] {
                       starting_ = false;
                       run(entryId, items, card, handedOff);
                     });
  return true;
}

void DragSource::run(qint64 entryId, QList<DragItem> items, QPointer<QQuickItem> card,
                     std::optional<QString> handedOff) {
  QDrag drag(this);
  drag.setMimeData(mimeDataFor(items).release());  // the drag owns its data
  if (card) {
    setCardPicture(drag, *card);
  }
  // The entry is marked as dragging before runDrag_ blocks, so the drop target sees active()
  // during the drag and refuses it.
  setDragging(entryId);
  const Qt::DropAction action = runDrag_(drag);
  setDragging(std::nullopt);
  if (handedOff) {
    images_.done(*handedOff);  // a target may still read it after the drop: see ImageHandOff
  }
  if (card) {
    // Any mouse grab the card still holds is released once the drag has ended.
    card->ungrabMouse();
  }
  // finished comes only after active is false again and the hand-off has been released.
  emit finished(action);
}

void DragSource::setDragging(std::optional<qint64> entryId) {
  // activeChanged fires only on a real change, so one drag gives exactly two signals.
  if (entryId != draggingId_) {
    draggingId_ = entryId;
    emit activeChanged();
  }
}

}  // namespace vellicor::ui::dragdrop
