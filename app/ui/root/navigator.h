#pragma once

#include <QObject>
#include <QString>

namespace vellicor::ui {

// The application-wide navigator: the one route stack of the root view. C++ and QML ask it to
// push a page or close the topmost route; the root view's StackView performs the requests
// and reports its depth back. QML reads it as the singleton `Navigator`. UI thread only.
class Navigator : public QObject {
  Q_OBJECT
  Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

 public:
  using QObject::QObject;

  int depth() const { return depth_; }
  void setDepth(int depth);

  // Pushes a page of the root view by its component name ("SettingsPage", "AboutPage").
  Q_INVOKABLE void push(const QString& page);
  // Closes the topmost pushed page; with only the home page left nothing happens.
  Q_INVOKABLE void maybePop();

 signals:
  void depthChanged();
  void pushRequested(const QString& page);
  void popRequested();

 private:
  int depth_ = 1;
};

}  // namespace vellicor::ui
