#pragma once

#include <QFuture>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace vellicor::share {

// A share that could not be handed over; what() is shown to the user.
class ShareError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The desktop's way of handing text or files to another application. The anchor is the
// rectangle of the control that asked, in global coordinates; desktops without an anchored
// share dialog ignore it. UI thread only.
class SharePlatform {
 public:
  virtual ~SharePlatform() = default;

  // False when this desktop cannot share at all: the share action is none.
  virtual bool available() const = 0;

  // Finish once the content is handed over; fail with ShareError.
  virtual QFuture<void> shareFiles(const QStringList& paths, const QRectF& anchor) = 0;
  virtual QFuture<void> shareText(const QString& text, const QRectF& anchor) = 0;
};

}  // namespace vellicor::share
