#pragma once

// The real composition root in a window of this process, for tests that drive the settings
// screen and its dialogs: fresh data and config folders, history encryption off unless the
// preferences say otherwise, items found by object name, taps and keys through the window.
#include "app/app_container.h"
#include "app/runner_host.h"
#include "app/testing/quick_items.h"
#include "platform/channel/local_messenger.h"
#include "ui/root/navigator.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vellicor::app::testing {

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    QCoreApplication::setApplicationName(QStringLiteral("vellicor"));
    qputenv("XDG_DATA_HOME", home_.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home_.filePath("config").toUtf8());
    qputenv("HOME", home_.path().toUtf8());
    window_.resize(420, 640);
  }
  void TearDown() override { container_.reset(); }

  QString supportDir() const { return home_.filePath("data/vellicor"); }
  QString path(const QString& relative) const { return home_.filePath(relative); }

  // Preference values of the store's JSON file ({"key": {"bool": false}, ...}).
  void writePreferences(const QByteArray& values) {
    ASSERT_TRUE(QDir().mkpath(supportDir()));
    QFile file(QDir(supportDir()).filePath("preferences.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray all = R"("history_encryption": {"bool": false})";
    if (!values.isEmpty()) {
      all += ", " + values;
    }
    file.write(R"({"format": 1, "values": {)" + all + "}}");
  }
  QByteArray storedPreferences() const {
    QFile file(QDir(supportDir()).filePath("preferences.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void start() {
    container_ = std::make_unique<AppContainer>(QStringList{}, &host_);
    QFuture<void> started = container_->start();
    ASSERT_TRUE(waitFor([&] { return started.isFinished(); }));
    started.waitForFinished();
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void restart() {
    window_.hide();
    container_.reset();
    QCoreApplication::processEvents();
    start();
  }

  AppContainer& app() { return *container_; }
  ui::Navigator& navigator() { return *container_->navigator(); }
  // Items by object name, only those shown and with a size (what a user could tap).
  QQuickItem* item(const QString& name) { return findShownItem(window_.contentItem(), name); }
  // The pop-up's own rules may hide the window (a lost focus, the delayed start-up); a hidden
  // window lays nothing out, so the tests show it again before they look or tap.
  void ensureShown() {
    if (!window_.isVisible() || !window_.isExposed()) {
      window_.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
  }
  QQuickItem* waitItem(const QString& name, int ms = 10000) {
    ensureShown();
    QQuickItem* found = nullptr;
    waitFor([&] { return (found = item(name)) != nullptr; }, ms);
    return found;
  }
  // Taps `row` until `shown` appears (at most three taps): under load a tap can land while
  // the pop-up is still being placed or shown.
  QQuickItem* tapUntilShown(const QString& row, const QString& shown) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      tap(row);
      if (QQuickItem* found = waitItem(shown, 4000)) {
        return found;
      }
    }
    return nullptr;
  }
  QQuickItem* inside(QQuickItem* root, const QString& name) { return findShownItem(root, name); }

  void openSettings() {
    navigator().push(QStringLiteral("SettingsPage"));
    ASSERT_TRUE(waitFor([&] { return navigator().depth() == 2; }));
    ASSERT_NE(waitItem("settingsPage"), nullptr);
    settle();
  }

  // Scrolls the settings list until the item is inside the window, then taps its centre.
  void tap(QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    QPointer<QQuickItem> target(item);
    ensureShown();
    scrollIntoView(target);
    waitStill(target);
    ASSERT_FALSE(target.isNull()) << "the item went while it was being tapped";
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QCoreApplication::processEvents();
  }
  void tap(const QString& name) { tap(waitItem(name)); }

  // Until the item stops moving and no page is sliding: a page slide or a dialog's opening
  // has ended (a stack view in transition takes no taps). Still means the same place over
  // three looks 50 ms apart, so a frame that comes late under load does not pass for the end.
  // At most four seconds.
  void waitStill(QQuickItem* item) {
    QPointer<QQuickItem> target(item);
    QRectF last;
    int still = 0;
    for (int i = 0; i < 80 && target; ++i) {
      const QRectF now = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
      still = i > 0 && now == last ? still + 1 : 0;
      if (still >= 2 && !stackBusy(window_.contentItem())) {
        return;
      }
      last = now;
      QTest::qWait(50);
    }
  }
  static bool stackBusy(QQuickItem* root) {
    if (root->metaObject()->indexOfProperty("busy") >= 0 && root->inherits("QQuickStackView") &&
        root->property("busy").toBool()) {
      return true;
    }
    const QList<QQuickItem*> children = root->childItems();
    return std::any_of(children.begin(), children.end(),
                       [](QQuickItem* child) { return stackBusy(child); });
  }

  void scrollIntoView(QQuickItem* target) {
    QQuickItem* scroller = item("settingsScroller");
    if (scroller == nullptr || !isInside(target, scroller)) {
      return;
    }
    const qreal top = target->mapToItem(scroller, QPointF(0, 0)).y();
    qreal y = scroller->property("contentY").toReal();
    const qreal height = scroller->height();
    if (top < 0 || top + target->height() > height) {
      const qreal maxY = std::max<qreal>(0, scroller->property("contentHeight").toReal() - height);
      y = std::clamp<qreal>(y + top - height / 3, 0, maxY);
      scroller->setProperty("contentY", y);
      QCoreApplication::processEvents();
    }
  }
  static bool isInside(QQuickItem* item, QQuickItem* ancestor) {
    for (QQuickItem* p = item; p != nullptr; p = p->parentItem()) {
      if (p == ancestor) {
        return true;
      }
    }
    return false;
  }

  // Lets a page slide or a dialog's opening end: a stack view in transition takes no taps.
  void settle() { QTest::qWait(400); }

  void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&window_, key, modifiers);
    QCoreApplication::processEvents();
  }

  // Saves the window's picture (for looking at it while writing tests).
  void grab(const QString& name) {
    const QByteArray dir = qgetenv("VELLICOR_TEST_GRABS");
    if (!dir.isEmpty()) {
      QTest::qWait(350);
      window_.grabWindow().save(QDir(QString::fromUtf8(dir)).filePath(name + ".png"));
    }
  }

  QTemporaryDir home_;
  QQuickWindow window_;
  channel::LocalMessengerPair messengers_;
  RunnerHost host_{&window_, messengers_.second()};
  std::unique_ptr<AppContainer> container_;
};

}  // namespace vellicor::app::testing
