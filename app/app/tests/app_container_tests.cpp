// The composition root in one process: start-up on a fresh data folder (no keyring: the plain
// box), capture into the history, the root view in a window, the Escape chain, the language
// direction, the export's save dialog, and a start-up that stops at an unguarded step.
#include "app/app_container.h"
#include "app/app_main.h"
#include "app/desktop_integration.h"
#include "app/runner_host.h"
#include "app/save_file_dialog.h"
#include "app/testing/quick_items.h"
#include "core/logging/logger.h"
#include "i18n/translation_registry.h"
#include "platform/channel/local_messenger.h"
#include "ui/root/navigator.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPromise>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace vellicor::app {
namespace {

using app::testing::waitFor;

class AppContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
    window_.resize(400, 600);
    // The start captures what is on the clipboard: nothing an earlier test copied.
    QGuiApplication::clipboard()->clear();
  }

  QString supportDir() const { return QDir(data_.path()).filePath("vellicor"); }

  void writePreferences(const QByteArray& json) {
    ASSERT_TRUE(QDir().mkpath(supportDir()));
    QFile file(QDir(supportDir()).filePath("preferences.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
  }

  std::unique_ptr<AppContainer> startMounted() {
    auto container = std::make_unique<AppContainer>(QStringList{}, &host_);
    QFuture<void> started = container->start();
    EXPECT_TRUE(waitFor([&] { return started.isFinished(); }));
    EXPECT_NO_THROW(started.waitForFinished());
    return container;
  }

  QTemporaryDir data_;
  QQuickWindow window_;
  channel::LocalMessengerPair messengers_;  // the runner's end answers nothing
  RunnerHost host_{&window_, messengers_.second()};
};

TEST_F(AppContainerTest, StartsMountsTheRootAndCapturesIntoTheHistory) {
  auto container = startMounted();
  ASSERT_NE(container->state(), nullptr);
  ASSERT_NE(container->rootItem(), nullptr);
  EXPECT_EQ(container->rootItem()->parentItem(), window_.contentItem());
  EXPECT_TRUE(QFile::exists(QDir(supportDir()).filePath("quillet/history_plain.quillet")));

  QGuiApplication::clipboard()->setText(QStringLiteral("captured in process"));
  ASSERT_TRUE(waitFor([&] { return container->state()->historyProvider().value().size() == 1; }));
  EXPECT_EQ(container->state()->historyProvider().value()[0].text, "captured in process");
}

TEST_F(AppContainerTest, EscapeClosesThePushedPageThenDoesNothing) {
  auto container = startMounted();
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  ui::Navigator* navigator = container->navigator();
  ASSERT_NE(navigator, nullptr);
  // A page over the history page; the history page itself takes Escape for its search.
  if (!QFile::exists(QStringLiteral(":/Vellicor/pages/SettingsPage.qml"))) {
    GTEST_SKIP() << "no page to push yet";
  }
  navigator->push(QStringLiteral("SettingsPage"));
  ASSERT_TRUE(waitFor([&] { return navigator->depth() == 2; }));
  // A stack view in transition takes no pop: the key comes once the page has slid in, as a
  // user's would (under load the slide outlasts the first look at the depth).
  ASSERT_TRUE(waitFor([&] {
    return app::testing::findFirstItem(window_.contentItem(), [](QQuickItem* item) {
             return item->inherits("QQuickStackView") && item->property("busy").toBool();
           }) == nullptr;
  }));
  QTest::keyClick(&window_, Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return navigator->depth() == 1; }));
  QTest::keyClick(&window_, Qt::Key_Escape);
  QTest::qWait(50);
  EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(AppContainerTest, ArabicMirrorsTheRootAndQtsOwnTexts) {
  writePreferences(R"({"format": 1, "values": {"locale": {"text": "ar"}}})");
  auto container = startMounted();
  QQuickItem* root = container->rootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(QQmlProperty::read(root, "LayoutMirroring.enabled", qmlContext(root)).toBool());
  const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  EXPECT_NE(cancel, "Cancel") << "qtbase_ar.qm not installed?";
}

TEST_F(AppContainerTest, TheTrayFollowsTheLanguageAndOffX11ReportsItsOwnFailure) {
  QStringList warnings;
  logging::ScopedRecordListener listener([&](const logging::LogRecord& r) {
    if (r.level == logging::Level::warning) {
      warnings.append(r.loggerName + ": " + r.message);
    }
  });
  auto container = startMounted();
  // Not on X11 here (offscreen): the tray logs its own failure, start-up's guard stays silent.
  EXPECT_EQ(warnings.count("TrayHelper: Failed to init tray"), 1)
      << warnings.join('\n').toStdString();
  EXPECT_FALSE(warnings.join('\n').contains("Initializing tray failed"));
  container->languages()->setLocale(i18n::AppLocale::de);
  EXPECT_TRUE(waitFor([&] { return warnings.count("TrayHelper: Failed to init tray") == 2; }));
}

// The notification check's dialog: one at a time, over the history window; "Not now" and a
// dismissal end it, and the next check may show it again.
TEST_F(AppContainerTest, TheNotificationsDisabledDialogOpensOnceAndAnswers) {
  window_.show();
  auto container = startMounted();
  QQuickItem* root = container->rootItem();
  ASSERT_NE(root, nullptr);
  notifications::NotificationService& notifications =
      container->desktopIntegration()->notifications();
  const auto shownDialogs = [&] {
    int shown = 0;
    std::function<void(QQuickItem*)> count = [&](QQuickItem* item) {
      if (item->objectName() == "openSettingsAction" && item->isVisible()) {
        ++shown;
      }
      for (QQuickItem* child : item->childItems()) {
        count(child);
      }
    };
    count(window_.contentItem());
    return shown;
  };

  QFuture<void> first = notifications.showNotificationsDisabledDialog();
  QFuture<void> second = notifications.showNotificationsDisabledDialog();
  EXPECT_TRUE(second.isFinished()) << "a second check while the dialog is open shows none";
  ASSERT_TRUE(waitFor([&] { return shownDialogs() == 1; }));
  app::testing::pump(300);
  EXPECT_EQ(shownDialogs(), 1);
  QQuickItem* notNow = app::testing::findShownItem(window_.contentItem(), "notNowAction");
  ASSERT_NE(notNow, nullptr);
  QMetaObject::invokeMethod(notNow, "clicked");
  EXPECT_TRUE(waitFor([&] { return first.isFinished(); }));
  EXPECT_TRUE(waitFor([&] { return shownDialogs() == 0; }));

  QFuture<void> again = notifications.showNotificationsDisabledDialog();
  ASSERT_TRUE(waitFor([&] { return shownDialogs() == 1; }));
  QTest::keyClick(&window_, Qt::Key_Escape);
  EXPECT_TRUE(waitFor([&] { return again.isFinished(); })) << "Escape dismisses it";
}

// The export's save dialog: its window shows the title, the suggested file and the filter in
// save mode; `done` gets the window's answer once, none for a closed window, a second request
// while one is open and a dialog destroyed while open. (Save and Cancel clicked in the real
// dialog: settings_dialogs_tests.)
TEST_F(AppContainerTest, TheSaveDialogAnswersOnceWithTheChosenPathOrNone) {
  auto container = startMounted();
  ASSERT_NE(container->qmlEngine(), nullptr);
  QTemporaryDir folder;
  const QString suggested = QDir(folder.path()).filePath("Vellicor (en).json");
  auto dialog = std::make_unique<SaveFileDialog>(*container->qmlEngine());
  QStringList answers;
  const auto record = [&](const QString& path) { answers.append(path.isEmpty() ? "none" : path); };
  const auto fileDialog = [&]() -> QObject* {
    return dialog->window() ? dialog->window()->findChild<QObject*>("saveFileDialog") : nullptr;
  };

  dialog->choose("Edit Translation", suggested, {"JSON (*.json)"}, record);
  ASSERT_NE(dialog->window(), nullptr);
  EXPECT_TRUE(dialog->window()->isVisible());
  EXPECT_EQ(dialog->window()->title(), "Edit Translation");
  EXPECT_EQ(dialog->window()->size(),
            SaveFileDialog::kWindowSize.boundedTo(dialog->window()->screen()->availableSize()));
  QObject* file = fileDialog();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->property("title").toString(), "Edit Translation");
  EXPECT_EQ(file->property("fileMode").toInt(), 2);  // FileDialog.SaveFile
  EXPECT_EQ(file->property("selectedFile").toUrl(), QUrl::fromLocalFile(suggested));
  EXPECT_EQ(file->property("currentFolder").toUrl(), QUrl::fromLocalFile(folder.path()));
  EXPECT_EQ(file->property("nameFilters").toStringList(), QStringList({"JSON (*.json)"}));

  // A second request while it is open: answered none at once, the first stays.
  dialog->choose("Edit Translation", suggested, {"JSON (*.json)"}, record);
  EXPECT_EQ(answers, QStringList({"none"}));
  EXPECT_EQ(fileDialog(), file);

  // The window's answer (what its dialog hands over on Save): a file picked in the list comes
  // as a file URL, a typed name as a bare path (Qt 6.4); anything else is no file.
  const QString chosen = QDir(folder.path()).filePath("chosen.json");
  const QString typed = QDir(folder.path()).filePath("typed name.json");
  const struct {
    QUrl answer;
    QString expected;
  } answered[] = {
      {QUrl::fromLocalFile(chosen), chosen},
      {QUrl(typed), typed},
      {QUrl("https://example.org/x.json"), "none"},
  };
  for (const auto& a : answered) {
    SCOPED_TRACE(a.answer.toString().toStdString());
    answers.clear();
    if (!dialog->window()) {
      dialog->choose("Edit Translation", suggested, {"JSON (*.json)"}, record);
    }
    ASSERT_NE(dialog->window(), nullptr);
    dialog->finish(a.answer);
    dialog->finish(QUrl::fromLocalFile(chosen));  // a late second answer (the close) is dropped
    EXPECT_EQ(answers, QStringList({a.expected}));
    EXPECT_EQ(dialog->window(), nullptr);
    QCoreApplication::processEvents();
  }

  const struct {
    const char* name;
    std::function<void()> end;
  } cancels[] = {
      {"the window closed", [&] { dialog->window()->close(); }},
      {"the dialog destroyed", [&] { dialog.reset(); }},
  };
  for (const auto& cancel : cancels) {
    SCOPED_TRACE(cancel.name);
    answers.clear();
    if (!dialog) {
      dialog = std::make_unique<SaveFileDialog>(*container->qmlEngine());
    }
    dialog->choose("Edit Translation", suggested, {"JSON (*.json)"}, record);
    ASSERT_NE(fileDialog(), nullptr);
    cancel.end();
    EXPECT_TRUE(waitFor([&] { return !answers.isEmpty(); }));
    app::testing::pump(200);
    EXPECT_EQ(answers, QStringList({"none"}));
    EXPECT_TRUE(!dialog || dialog->window() == nullptr);
  }
}

TEST_F(AppContainerTest, QuitWaitsForFiftyPendingWritesAndAllAreReadAfterARestart) {
  {
    auto container = startMounted();
    AppState& state = *container->state();
    for (int i = 0; i < 50; ++i) {
      history::AddEntryAction add;
      add.id = state.persistenceProvider().nextEntryId();
      add.text = QStringLiteral("pending %1").arg(i);
      add.hash = 7000 + i;
      add.timestamp = QDateTime::currentDateTimeUtc();
      add.maxEntries = 100;
      // Each add waits 10 ms for its image, as a capture whose image is still being saved.
      add.saveImage = [] {
        auto saved = std::make_shared<QPromise<std::optional<QString>>>();
        saved->start();
        QTimer::singleShot(10, [saved] {
          saved->addResult(std::nullopt);
          saved->finish();
        });
        return saved->future();
      };
      state.historyProvider().dispatch(std::move(add));
    }
    ASSERT_TRUE(state.hasPendingWrites());
    QElapsedTimer quitting;
    quitting.start();
    container->desktopIntegration()->tray().quitApp();
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_LT(quitting.elapsed(), 2500);
    EXPECT_FALSE(state.hasPendingWrites());
    EXPECT_EQ(state.historyProvider().value().size(), 50);
  }
  auto restarted = startMounted();
  const history::HistoryList history = restarted->state()->historyProvider().value();
  ASSERT_EQ(history.size(), 50);
  EXPECT_EQ(history.first().text, "pending 49");
  EXPECT_EQ(history.last().text, "pending 0");
}

TEST_F(AppContainerTest, AStopAtAnUnguardedStepIsLoggedAndEndsWithCodeOne) {
  // The application-support folder cannot be made: the preference store fails twice.
  QFile blocker(supportDir());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QStringList warnings;
  logging::ScopedRecordListener listener([&](const logging::LogRecord& r) {
    if (r.level == logging::Level::warning) {
      warnings.append(r.loggerName + ": " + r.message);
    }
  });
  const auto container = startApplication({}, &host_);
  const int code = QCoreApplication::exec();
  EXPECT_EQ(code, 1);
  ASSERT_FALSE(warnings.isEmpty());
  EXPECT_TRUE(warnings.last().startsWith("Init: Start-up failed at persistence: "))
      << warnings.join('\n').toStdString();
  EXPECT_EQ(container->rootItem(), nullptr);
}

}  // namespace
}  // namespace vellicor::app

int main(int argc, char** argv) {
  // No session bus: no keyring, so the plain box is used.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-no-bus");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("vellicor");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
