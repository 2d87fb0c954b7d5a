#pragma once

#include "core/records/clipboard_entry.h"
#include "core/share/share_platform.h"
#include "core/storedimages/image_hand_off.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

namespace vellicor::ui {

// The cards' share action (QML singleton `Share`): `available` is false when the desktop
// cannot share (the button is disabled); shareEntry hands a shown entry's files, image file or
// text to the platform and shows a failure through showError. An image goes as the file that
// `images` hands out for it (a private decrypted copy of an encrypted file), released once the
// platform has taken the request. `platform` must outlive the controller. UI thread only.
class ShareController : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool available READ available CONSTANT)

 public:
  using EntryLookup = std::function<std::optional<records::ClipboardEntry>(qint64 entryId)>;

  ShareController(share::SharePlatform& platform, EntryLookup entryById,
                  std::function<QString()> imagesDir, std::function<void(const QString&)> showError,
                  storedimages::ImageHandOff images = {}, QObject* parent = nullptr);

  bool available() const { return platform_.available(); }

  // `anchor`: the card's actions row in global coordinates (an empty rectangle still anchors).
  Q_INVOKABLE void shareEntry(qint64 entryId, const QRectF& anchor);

 signals:
  // The request was handed over or failed (tests).
  void finished();

 private:
  share::SharePlatform& platform_;
  EntryLookup entryById_;
  std::function<QString()> imagesDir_;
  std::function<void(const QString&)> showError_;
  storedimages::ImageHandOff images_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace vellicor::ui
