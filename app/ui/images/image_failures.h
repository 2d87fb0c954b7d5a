#pragma once

#include <QMutex>
#include <QObject>
#include <QSet>

#include <functional>

namespace vellicor::ui {

// The image files the views could not read (QML singleton `ImageFailures`). The image
// provider records a failure from its reader thread; the first failure of a path is reported
// once through `warn` and bumps `revision`, both on this object's (the UI) thread, so a
// missing file warns once however often its cards are made again. Views show their
// broken-image icon for a recorded path and do not ask for it again.
class ImageFailures : public QObject {
  Q_OBJECT
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  using Warn = std::function<void(const QString& message)>;

  explicit ImageFailures(Warn warn = {}, QObject* parent = nullptr);

  // Any thread.
  void add(const QString& path, const QString& reason);
  // Any thread: the path was read after all (a file that came back).
  void remove(const QString& path);
  Q_INVOKABLE bool contains(const QString& path) const;

  int revision() const { return revision_; }

 signals:
  void changed();

 private:
  Warn warn_;
  mutable QMutex mutex_;
  QSet<QString> paths_;
  int revision_ = 0;  // UI thread only
};

}  // namespace vellicor::ui
