// The history window's search, filters, clear dialog and drag and drop in the real views: the
// composition root in this process on an X display, keys and clicks as events, and a second X
// client (dnd_peer) that drags into and takes drops from the window over XDND, moved by
// xdotool.
#include "app/app_container.h"
#include "app/app_state.h"
#include "app/runner_host.h"
#include "app/testing/quick_items.h"
#include "i18n/translation_registry.h"
#include "platform/channel/local_messenger.h"
#include "ui/dragdrop/drag_source.h"
#include "ui/root/navigator.h"
#include "ui/search/search_controller.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace vellicor::app {
namespace {

using app::testing::findItem;
using app::testing::pump;
using app::testing::waitFor;
using records::ClipboardEntry;

// Each test gets a new fixture: a fresh temporary data directory, a 400 x 700 window, a started
// container and the search view model, plus any peer processes it spawns, which TearDown ends.
class HistoryToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(data_.isValid());
    // Set before the container is built, so anything it keeps under the XDG data home lands in
    // this test's own temporary directory, and no test sees another's history.
    qputenv("XDG_DATA_HOME", data_.path().toUtf8());
    window_.setGeometry(0, 0, 400, 700);
    // The start captures what is on the clipboard, and a drop of an earlier test left its
    // files there: each test starts with only the cards it adds.
    QGuiApplication::clipboard()->clear();
    // The host was built from window_ and the second messenger of the pair, so the container is
    // tied to this window.
    container_ = std::make_unique<AppContainer>(QStringList{}, &host_);
    QFuture<void> started = container_->start();
    // Polling with waitFor lets a start that never finishes fail the test on its timeout instead
    // of hanging; the waitForFinished after it then returns at once.
    ASSERT_TRUE(waitFor([&] { return started.isFinished(); }));
    started.waitForFinished();
    window_.show();
    window_.requestActivate();
    // Items are looked up and keys and clicks are sent only after the window is exposed, since
    // events sent before that may not reach the scene.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    search_ = container_->viewModels().search;
    ASSERT_NE(search_, nullptr);
  }

  // Each peer is killed and given up to two seconds to exit before it is deleted. The members then
  // go in reverse declaration order: container_ before host_, messengers_ and window_, with data_
  // removed last.
  void TearDown() override {
    for (QProcess* peer : peers_) {
      peer->kill();
      peer->waitForFinished(2000);
      delete peer;
    }
  }

  // Valid only after SetUp has created container_.
  AppState& state() { return *container_->state(); }
  QQuickItem* item(const char* name) {
    return findItem(window_.contentItem(), QString::fromLatin1(name));
  }

  // Adds entries, oldest first; the last is on top.
  void addEntries(const QList<ClipboardEntry>& entries) {
    // Each add waits for its dispatch before the next, so ids from nextEntryId rise in list order
    // and the last entry ends on top. The hash covers the text and the file paths joined by
    // newlines; an entry with no text hashes only its paths.
    for (const ClipboardEntry& e : entries) {
      history::AddEntryAction add;
      add.id = state().persistenceProvider().nextEntryId();
      add.text = e.text;
      for (const auto& f : e.files) {
        add.files.append(f.path);
      }
      add.hash = qHash(e.text.value_or(QString()) + add.files.join(QLatin1Char('\n')));
      add.appName = e.appName;
      add.timestamp = QDateTime::currentDateTimeUtc();
      add.maxEntries = 100;
      QFuture<history::HistoryList> done = state().historyProvider().dispatch(add);
      ASSERT_TRUE(waitFor([&] { return done.isFinished(); }));
      // The favourite toggle is dispatched without waiting; the pump(100) after the loop gives it
      // and the views time on the event loop before the test reads them.
      if (e.isFavorite) {
        state().historyProvider().dispatch(history::ToggleFavoriteAction{add.id, true});
      }
    }
    pump(100);
  }

  // Builds a text-only entry with no files; an empty app name gives an entry with no application.
  static ClipboardEntry text(const QString& t, const QString& app, bool favorite = false) {
    ClipboardEntry e;
    e.text = t;
    e.appName = app;
    e.isFavorite = favorite;
    return e;
  }

  // Printable ASCII keys carry their upper-case code, as a keyboard sends them.
  void typeText(const QString& text) {
    // For ASCII letters Qt's key codes are the upper-case code points, so 'a' goes out as
    // Qt::Key_A (0x41) with the text "a".
    for (const QChar c : text) {
      QTest::sendKeyEvent(QTest::Click, &window_, static_cast<Qt::Key>(c.toUpper().unicode()),
                          QString(c), Qt::NoModifier);
    }
  }

  bool searchOpen() { return search_->property("searchOpen").toBool(); }
  QString fieldText() { return search_->property("searchText").toString(); }
  // Walks up from the item with active focus and reports the first ancestor named searchField or
  // historyList; "other" means focus sits elsewhere, "none" that no item has it.
  QString focused() {
    QQuickItem* focus = window_.activeFocusItem();
    for (QQuickItem* i = focus; i != nullptr; i = i->parentItem()) {
      if (i->objectName() == QLatin1String("searchField") ||
          i->objectName() == QLatin1String("historyList")) {
        return i->objectName();
      }
    }
    return focus ? QStringLiteral("other") : QStringLiteral("none");
  }
  // The filter actually applied to the list, which can lag behind fieldText while typing is
  // debounced.
  QString filterText() { return state().filterProvider().value().searchString; }
  int shownRows() {
    return static_cast<int>(state().filteredHistoryProvider().value().entries.size());
  }

  // A peer window at (x, y), 300 x 300. Keep on top is turned on, as a user dragging from
  // another window does: otherwise the pop-up hides when the other window takes the focus.
  QProcess* startPeer(const QStringList& args) {
    // Only switched on when it is off, so the setting is left alone on later peers of the same
    // test.
    if (!state().settingsProvider().value().keepOnTop) {
      state().settingsProvider().setKeepOnTop(true);
    }
    auto* peer = new QProcess;
    // DND_PEER_EXE is a build-time macro with the path of the dnd_peer program.
    peer->start(QStringLiteral(DND_PEER_EXE), args);
    peers_.append(peer);
    EXPECT_TRUE(peer->waitForStarted(5000));
    // dnd_peer prints "ready" once its window is shown; the pump afterwards gives that window time
    // before the pointer moves over it.
    EXPECT_TRUE(waitFor([&] { return peer->canReadLine(); }, 10000));
    EXPECT_EQ(peer->readLine().trimmed(), QByteArray("ready"));
    pump(300);
    return peer;
  }

  // Presses at `from`, moves in 20 steps to `to` and releases, as a user drags; returns once
  // xdotool is done. `during` runs on the event loop while the pointer is over `to`.
  // The window's own point on the screen (the pop-up docks itself at a screen edge).
  QPoint onScreen(QQuickItem* item, QPointF at) {
    // Item point to scene, then scene to screen, since xdotool works in screen coordinates.
    return window_.mapToGlobal(item->mapToScene(at)).toPoint();
  }
  QPoint windowCentre() {
    return window_.mapToGlobal(QPoint(window_.width() / 2, window_.height() / 2));
  }

  // Builds one xdotool command: move to from, press button 1, 20 moves 40 ms apart along the
  // straight line, a 0.6 s pause, release. For from (120, 200) and to (320, 550), step 10 gives
  // (120, 200) + (2000, 3500) / 20 = (220, 375). The moves take 0.8 s, so the release comes about
  // 1.4 s after xdotool starts.
  void dragWithPointer(QPoint from, QPoint to, const std::function<void()>& during = {}) {
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()),
                     QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 20; ++i) {
      const QPoint p = from + (to - from) * i / 20;
      args << QStringLiteral("sleep") << QStringLiteral("0.04") << QStringLiteral("mousemove")
           << QString::number(p.x()) << QString::number(p.y());
    }
    args << QStringLiteral("sleep") << QStringLiteral("0.6") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(xdotool.waitForStarted());
    // The window's own drags run a nested event loop: timers still fire inside it.
    QTimer::singleShot(1200, [&] {
      if (during) {
        during();
      }
    });
    // Up to 15 s for the whole gesture, then 500 ms for the drop to be handled.
    ASSERT_TRUE(waitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 15000));
    pump(500);
  }

  // Declaration order matters: host_ is initialised from window_ and messengers_, so both must
  // come before it.
  QTemporaryDir data_;
  QQuickWindow window_;
  channel::LocalMessengerPair messengers_;
  RunnerHost host_{&window_, messengers_.second()};
  std::unique_ptr<AppContainer> container_;
  QObject* search_ = nullptr;
  QList<QProcess*> peers_;
};

// The rows run in sequence and each starts from the state the previous one left; after each row's
// keys and 50 ms of events the search state and field are checked, and focus and visibility only
// for rows that do not hide the window.
TEST_F(HistoryToolsTest, TheKeyboardTable) {
  addEntries({text(QStringLiteral("abcde and more"), QStringLiteral("Mail")),
              text(QStringLiteral("meeting notes"), QStringLiteral("Editor"))});
  item("historyList")->forceActiveFocus();
  struct Row {
    const char* name;
    std::function<void()> keys;
    bool open;
    const char* field;
    const char* focus;
    bool hidden;
  };
  const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = {}) {
    return [this, k, m] { QTest::keyClick(&window_, k, m); };
  };
  const Row rows[] = {
      {"Ctrl+F", key(Qt::Key_F, Qt::ControlModifier), false, "", "historyList", false},
      {"Alt+X", key(Qt::Key_X, Qt::AltModifier), false, "", "historyList", false},
      {"arrow down", key(Qt::Key_Down), false, "", "historyList", false},
      {"F5", key(Qt::Key_F5), false, "", "historyList", false},
      {"a opens the search and filters at once",
       [this] {
         // A first letter typed on the list both opens the search and applies the filter at once.
         QTest::keyClick(&window_, Qt::Key_A, {});
         EXPECT_EQ(filterText(), QStringLiteral("a"));
       },
       true, "a", "searchField", false},
      {"b edits the field, the filter follows later",
       [this] {
         QTest::keyClick(&window_, Qt::Key_B, {});
         // The second letter is in the field ("ab") but the filter still reads "a": later edits
         // are debounced.
         EXPECT_EQ(filterText(), QStringLiteral("a"));
       },
       true, "ab", "searchField", false},
      {"Escape closes the search", key(Qt::Key_Escape), false, "", "historyList", false},
      {"five characters in one burst",
       [this] {
         // The search was closed by Escape; five letters reopen it, and once the debounced filter
         // reads "abcde" only "abcde and more" matches, one row.
         typeText(QStringLiteral("abcde"));
         ASSERT_TRUE(waitFor([&] { return filterText() == QStringLiteral("abcde"); }, 2000));
         EXPECT_EQ(shownRows(), 1);
       },
       true, "abcde", "searchField", false},
      {"Backspace with a pending debounce only waits",
       [this] {
         // Five characters plus one: the sixth Backspace arrives on an empty field while the
         // filter still waits on the debounce, so the search stays open.
         for (int i = 0; i < 6; ++i) {
           QTest::keyClick(&window_, Qt::Key_Backspace);
         }
       },
       true, "", "searchField", false},
      {"Backspace once the filter is empty closes",
       [this] {
         // Only after the filter has caught up and is empty does a Backspace close the search.
         ASSERT_TRUE(waitFor([&] { return filterText().isEmpty(); }, 2000));
         QTest::keyClick(&window_, Qt::Key_Backspace);
       },
       false, "", "historyList", false},
      {"Escape with search closed hides the window", key(Qt::Key_Escape), false, "", "historyList",
       true},
  };
  for (const Row& row : rows) {
    row.keys();
    if (row.hidden) {
      // Focus and visibility are not checked for this row, as the window is gone.
      EXPECT_TRUE(waitFor([&] { return !window_.isVisible(); }, 3000)) << row.name;
    }
    pump(50);
    EXPECT_EQ(searchOpen(), row.open) << row.name;
    EXPECT_EQ(fieldText(), QString::fromLatin1(row.field)) << row.name;
    if (!row.hidden) {
      EXPECT_EQ(focused(), QString::fromLatin1(row.focus)) << row.name;
      EXPECT_TRUE(window_.isVisible()) << row.name;
    }
  }
}

// Whatever closes over the history page, the keys come back to it: typing starts a search and
// Escape closes it, also after the window was hidden and shown again.
TEST_F(HistoryToolsTest, EveryMenuDialogAndPageThatClosesGivesTheKeysBackToTheList) {
  // Three entries with one favourite, so confirming the clear dialog later leaves exactly one
  // entry, "pinned".
  addEntries({text(QStringLiteral("pinned"), QStringLiteral("Mail"), true),
              text(QStringLiteral("alpha"), QStringLiteral("Mail")),
              text(QStringLiteral("beta"), QStringLiteral("Editor"))});
  ASSERT_TRUE(waitFor([&] { return window_.isActive(); }, 5000));
  item("historyList")->forceActiveFocus();
  // Waits for the named item to exist, be visible and have a width, then clicks at its centre in
  // scene coordinates.
  const auto click = [this](const char* name) {
    QQuickItem* target = nullptr;
    ASSERT_TRUE(waitFor([&] {
      target = item(name);
      return target != nullptr && target->isVisible() && target->width() > 0;
    })) << name;
    pump(350);  // a menu or dialog that opens takes no click before it is in place
    QTest::mouseClick(&window_, Qt::LeftButton, {},
                      target->mapToScene({target->width() / 2, target->height() / 2}).toPoint());
  };
  const auto escape = [this] { QTest::keyClick(&window_, Qt::Key_Escape); };
  // Passes when the item is gone or hidden; the extra 300 ms lets the closing finish before the
  // next key.
  const auto popupGone = [this](const char* name) {
    ASSERT_TRUE(waitFor([&] { return item(name) == nullptr || !item(name)->isVisible(); })) << name;
    pump(300);
  };
  ui::Navigator* navigator = container_->navigator();
  const struct {
    const char* name;
    std::function<void()> closeOver;
  } rows[] = {
      {"the menu closed with Escape",
       [&] {
         click("menuButton");
         pump(350);
         escape();
         popupGone("settingsMenuEntry");
       }},
      {"Settings opened from the menu and closed with Escape",
       [&] {
         click("menuButton");
         click("settingsMenuEntry");
         // Depth 2 means the settings page is pushed above the history page; Escape must bring it
         // back to 1.
         ASSERT_TRUE(waitFor([&] { return navigator->depth() == 2; }));
         pump(600);  // slid in
         escape();
         ASSERT_TRUE(waitFor([&] { return navigator->depth() == 1; }, 3000));
         pump(600);
       }},
      {"the menu closed by a click outside it",
       [&] {
         click("menuButton");
         pump(350);
         QTest::mouseClick(&window_, Qt::LeftButton, {}, QPoint(window_.width() / 2, 600));
         popupGone("settingsMenuEntry");
       }},
      {"the clear dialog cancelled",
       [&] {
         click("menuButton");
         click("clearMenuEntry");
         click("cancelAction");
         popupGone("clearHistoryDialog");
       }},
      {"the clear dialog confirmed",
       [&] {
         click("menuButton");
         click("clearMenuEntry");
         click("okAction");
         popupGone("clearHistoryDialog");
         ASSERT_TRUE(waitFor([&] { return state().historyProvider().value().size() == 1; }));
       }},
      {"the window hidden and shown again after the menu",
       [&] {
         click("menuButton");
         pump(350);
         escape();
         popupGone("settingsMenuEntry");
         window_.hide();
         pump(200);
         window_.show();
         window_.requestActivate();
         ASSERT_TRUE(waitFor([&] { return window_.isActive(); }, 5000));
       }},
  };
  // After each way of closing, the list must hold the focus, a typed P must open the search with
  // "p", and Escape must close it again with the window still shown.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.closeOver();
    pump(100);
    EXPECT_EQ(focused(), QStringLiteral("historyList"));
    QTest::keyClick(&window_, Qt::Key_P, {});
    EXPECT_TRUE(searchOpen());
    EXPECT_EQ(fieldText(), QStringLiteral("p"));
    escape();
    EXPECT_FALSE(searchOpen());
    EXPECT_EQ(focused(), QStringLiteral("historyList"));
    EXPECT_TRUE(window_.isVisible());
  }

  // "Clear filters" keeps the search open with the keys in its field.
  typeText(QStringLiteral("zzz"));
  ASSERT_TRUE(waitFor([&] { return item("noMatchingItems")->opacity() == 1.0; }, 3000));
  click("noMatchingItemsButton");
  ASSERT_TRUE(waitFor([&] { return shownRows() == 1; }, 2000));
  pump(100);
  EXPECT_EQ(focused(), QStringLiteral("searchField"));
  typeText(QStringLiteral("pin"));
  EXPECT_EQ(fieldText(), QStringLiteral("pin"));
  escape();
  EXPECT_FALSE(searchOpen());
  EXPECT_EQ(focused(), QStringLiteral("historyList"));
}

// The empty field's caret waits at the reading start, beside the magnifier: on the right in
// Arabic, where the text will start.
TEST_F(HistoryToolsTest, TheEmptySearchFieldsCaretSitsAtTheReadingStart) {
  // The search is opened directly through the view model, with no entries added.
  QMetaObject::invokeMethod(search_, "openSearch");
  pump(100);
  QQuickItem* field = item("searchField");
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(focused(), QStringLiteral("searchField"));
  for (const i18n::AppLocale locale : {i18n::AppLocale::en, i18n::AppLocale::ar}) {
    const bool rightToLeft = locale == i18n::AppLocale::ar;
    container_->languages()->setLocale(locale);
    pump(100);
    ASSERT_TRUE(fieldText().isEmpty());
    const QRectF caret = field->property("cursorRectangle").toRectF();
    // Left to right the caret's left edge should sit at the left padding; right to left its right
    // edge at the width minus the right padding, within 4 px.
    const qreal start = rightToLeft ? field->width() - field->property("rightPadding").toReal()
                                    : field->property("leftPadding").toReal();
    EXPECT_NEAR(rightToLeft ? caret.right() : caret.left(), start, 4)
        << "locale " << (rightToLeft ? "ar" : "en") << ", caret at " << caret.x() << " of "
        << field->width();
  }
}

TEST_F(HistoryToolsTest, TypeAndApplicationDropdownsEmptyTextsAndTheFavouritesSwitch) {
  // Four entries: one with no application, two text entries, and a file entry whose single file is
  // the data directory itself.
  addEntries({text(QStringLiteral("from nowhere"), QString()),
              text(QStringLiteral("alpha report"), QStringLiteral("Mail")),
              text(QStringLiteral("beta notes"), QStringLiteral("Editor"))});
  ClipboardEntry files;
  files.files = {{data_.path(), true}};
  files.appName = QStringLiteral("Files");
  addEntries({files});
  search_->setProperty("searchText", QString());
  QMetaObject::invokeMethod(search_, "openSearch");
  pump(100);
  QQuickItem* typeBox = item("typeDropdownBox");
  ASSERT_NE(typeBox, nullptr);

  // Type index 2 shows only the file entry and names the box "Files"; -2 brings all four back with
  // the label "Type".
  QMetaObject::invokeMethod(search_, "chooseType", Q_ARG(int, 2));
  pump(100);
  EXPECT_EQ(shownRows(), 1);
  EXPECT_EQ(typeBox->property("displayText").toString(), QStringLiteral("Files"));
  QMetaObject::invokeMethod(search_, "chooseType", Q_ARG(int, -2));
  pump(100);
  EXPECT_EQ(shownRows(), 4);
  EXPECT_EQ(typeBox->property("displayText").toString(), QStringLiteral("Type"));

  const QStringList apps = search_->property("appNames").toStringList();
  // Application names come sorted with the empty name last, so index 3 picks the entry with no
  // application, shown as "Unknown".
  ASSERT_EQ(apps, (QStringList{"Editor", "Files", "Mail", ""}));
  QMetaObject::invokeMethod(search_, "chooseApp", Q_ARG(int, 3));
  pump(100);
  QQuickItem* appBox = item("appDropdownBox");
  EXPECT_EQ(appBox->property("displayText").toString(), QStringLiteral("Unknown"));
  ASSERT_EQ(shownRows(), 1);
  EXPECT_EQ(state().filteredHistoryProvider().value().entries[0].text, "from nowhere");

  // Nothing matches: "No matching items" with "Clear filters", which keeps the search open.
  item("searchField")->forceActiveFocus();
  typeText(QStringLiteral("zzz"));
  ASSERT_TRUE(waitFor([&] { return item("noMatchingItems")->opacity() == 1.0; }, 3000));
  EXPECT_FALSE(item("noItems")->isVisible());
  QQuickItem* overlay = item("noMatchingItems");
  // Breadth first from the overlay: the first item that is a QQuickAbstractButton is taken as the
  // "Clear filters" button.
  QList<QQuickItem*> pending{overlay};
  QQuickItem* button = nullptr;
  while (!pending.isEmpty() && button == nullptr) {
    QQuickItem* i = pending.takeFirst();
    if (i->inherits("QQuickAbstractButton")) {
      button = i;
    }
    pending.append(i->childItems());
  }
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(
      &window_, Qt::LeftButton, {},
      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
  // All four rows come back, yet the search stays open with an empty field.
  ASSERT_TRUE(waitFor([&] { return shownRows() == 4; }, 2000));
  EXPECT_TRUE(searchOpen());
  EXPECT_EQ(fieldText(), QString());

  // The favourites switch with no favourites: "No items", the title "Favorites", no badge.
  QMetaObject::invokeMethod(search_, "closeSearch", Q_ARG(bool, false));
  QTest::mouseClick(&window_, Qt::LeftButton, {},
                    item("favoritesToggle")->mapToScene(QPointF(20, 20)).toPoint());
  ASSERT_TRUE(waitFor([&] { return item("noItems")->opacity() == 1.0; }, 3000));
  EXPECT_EQ(shownRows(), 0);
  EXPECT_EQ(item("appBarTitle")->property("text").toString(), QStringLiteral("Favorites"));
  EXPECT_FALSE(item("favoritesBadge")->isVisible());
}

TEST_F(HistoryToolsTest, ClearDialogWithItsDefaultsKeepsFavourites) {
  addEntries({text(QStringLiteral("pinned"), QStringLiteral("Mail"), true),
              text(QStringLiteral("one"), QStringLiteral("Mail")),
              text(QStringLiteral("two"), QStringLiteral("Mail"))});
  // The favourite makes the badge visible before the clear.
  EXPECT_TRUE(item("favoritesBadge")->isVisible());
  QTest::mouseClick(&window_, Qt::LeftButton, {},
                    item("menuButton")->mapToScene(QPointF(20, 20)).toPoint());
  ASSERT_TRUE(
      waitFor([&] { return item("clearMenuEntry") && item("clearMenuEntry")->isVisible(); }));
  pump(300);
  QQuickItem* clear = item("clearMenuEntry");
  QTest::mouseClick(&window_, Qt::LeftButton, {},
                    clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2)).toPoint());
  ASSERT_TRUE(waitFor([&] { return item("okAction") && item("okAction")->isVisible(); }));
  pump(300);
  QQuickItem* ok = item("okAction");
  QTest::mouseClick(&window_, Qt::LeftButton, {},
                    ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
  // With the dialog's defaults only the favourite is kept, and the clipboard is expected to end up
  // with no text.
  ASSERT_TRUE(waitFor([&] { return state().historyProvider().value().size() == 1; }));
  EXPECT_EQ(state().historyProvider().value()[0].text, "pinned");
  EXPECT_TRUE(waitFor([] { return QGuiApplication::clipboard()->text().isEmpty(); }));
}

TEST_F(HistoryToolsTest, TextDroppedByAnotherClientShowsTheHintAndIsIgnored) {
  addEntries({text(QStringLiteral("already here"), QString())});
  const qsizetype before = state().historyProvider().value().size();

  // The peer spans (20, 100) to (320, 400); the drag starts at (120, 200), inside it, and ends
  // over the pop-up's centre.
  startPeer({"source", "20", "100", "text/plain", "dropped words"});
  bool hinted = false;
  dragWithPointer({120, 200}, windowCentre(), [&] { hinted = item("dropToCopy")->isVisible(); });
  // The hint is read by `during` while the pointer hovers over the window.
  EXPECT_TRUE(hinted);  // accepted while hovering...
  pump(800);
  // The drop of plain text leaves the history size unchanged, and the hint is gone afterwards.
  EXPECT_EQ(state().historyProvider().value().size(), before);  // ...ignored when dropped
  EXPECT_FALSE(item("dropToCopy")->isVisible());
}

TEST_F(HistoryToolsTest, FilesDroppedByAnotherClientBecomeAnEntry) {
  QFile file(data_.filePath(QStringLiteral("dropped report.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The uri-list line ends in CRLF; dnd_peer trims it before setting the URL.
  const QString uri = QUrl::fromLocalFile(file.fileName()).toString() + QStringLiteral("\r\n");
  // The peer spans (20, 450) to (320, 750); the drag starts at (120, 550), inside it.
  startPeer({"source", "20", "450", "text/uri-list", uri});
  dragWithPointer({120, 550}, windowCentre());
  ASSERT_TRUE(waitFor([&] {
    const auto& list = state().historyProvider().value();
    return !list.isEmpty() && !list[0].files.isEmpty();
  }));
  // The file dropped by the peer becomes the entry at the top of the list.
  EXPECT_EQ(state().historyProvider().value()[0].filePaths(), QStringList{file.fileName()});
}

TEST_F(HistoryToolsTest, ACardDraggedOverItsOwnWindowShowsNoDropHintAndCopiesNothing) {
  addEntries({text(QStringLiteral("second card"), QString()),
              text(QStringLiteral("dragged card text"), QString())});
  pump(700);
  QQuickItem* card = item("entryCard0");
  ASSERT_NE(card, nullptr);
  // Twenty pixels below the card's top, in its middle, and 300 px straight down, so the pointer
  // stays over the window.
  const QPoint start = onScreen(card, QPointF(card->width() / 2, 20));
  const qsizetype before = state().historyProvider().value().size();
  // hinted starts true and dragging false, so if `during` never runs both checks fail.
  bool hinted = true;
  bool dragging = false;
  dragWithPointer(start, start + QPoint(0, 300), [&] {
    hinted = item("dropToCopy")->isVisible();
    dragging = container_->viewModels().dragSource->property("active").toBool();
  });
  EXPECT_TRUE(dragging);
  EXPECT_FALSE(hinted);
  pump(500);
  EXPECT_EQ(state().historyProvider().value().size(), before);
  // Once the drag is over, the drag source is no longer active.
  EXPECT_FALSE(container_->viewModels().dragSource->property("active").toBool());
}

TEST_F(HistoryToolsTest, ACardDragsItsTextIntoAnotherClient) {
  addEntries({text(QStringLiteral("dragged card text"), QString())});
  pump(700);
  QQuickItem* card = item("entryCard0");
  ASSERT_NE(card, nullptr);
  const QPoint start = onScreen(card, QPointF(card->width() / 2, 20));
  // The target peer spans (20, 100) to (320, 400), so (170, 250) lands inside it and it prints one
  // line per drop.
  QProcess* peer = startPeer({"target", "20", "100"});
  dragWithPointer(start, {170, 250});
  ASSERT_TRUE(waitFor([&] { return peer->canReadLine(); }, 5000));
  EXPECT_EQ(peer->readLine().trimmed(), QByteArray("text:dragged card text"));
}

}  // namespace
}  // namespace vellicor::app

int main(int argc, char** argv) {
  // No keyring on this bus: the plain box is used.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-no-bus");
  // Must be set before QGuiApplication is built, since the platform plugin is chosen then; xdotool
  // and the peers need X.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("vellicor");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
