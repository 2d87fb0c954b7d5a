#pragma once

#include <QObject>

namespace vellicor::style {

// The desktop's light or dark preference, which the theme follows in the system mode.
// Implementations emit changed() whenever prefersDark() may answer differently. UI thread.
class DarkPreference : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual bool prefersDark() const = 0;

 signals:
  void changed();
};

}  // namespace vellicor::style
