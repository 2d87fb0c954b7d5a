// The history page in a real window: QML from the application's module on the real view
// models, with a fake clock and recorded card actions.
#include "core/clock/testing/fake_clock.h"
#include "core/filter/filter_notifier.h"
#include "core/filter/filtered_history.h"
#include "core/share/testing/recording_share.h"
#include "i18n/translation_registry.h"
#include "i18n/translation_scope.h"
#include "ui/dragdrop/drag_source.h"
#include "ui/dragdrop/drop_target.h"
#include "ui/history/card_texts.h"
#include "ui/history/history_controller.h"
#include "ui/images/cached_image_provider.h"
#include "ui/images/image_failures.h"
#include "ui/models/history_list_model.h"
#include "ui/qml/view_models.h"
#include "ui/search/search_controller.h"
#include "ui/share/share_controller.h"
#include "ui/style/icon_table.h"
#include "ui/style/testing/fake_dark_preference.h"
#include "ui/style/theme.h"
#include "ui/texts/qml_translations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <functional>

Q_IMPORT_QML_PLUGIN(VellicorPlugin)

namespace vellicor::ui {
namespace {

using records::ClipboardEntry;

QStringList gWarnings;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type >= QtWarningMsg) {
    gWarnings.append(message);
  }
}

template <class Predicate>
bool waitFor(Predicate done, int ms = 3000) {
  return QTest::qWaitFor(done, ms);
}

class HistoryPageTest : public ::testing::Test {
 protected:
  HistoryPageTest() {
    registry.setLocale(i18n::AppLocale::en);
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    view.engine()->addImageProvider(
        QString::fromLatin1(CachedImageProvider::kProviderId),
        std::make_unique<CachedImageProvider>(64 << 20, &imageFailures).release());
    // The search's, sharing's and drag and drop's parts of the page, idle.
    sharePlatform.isAvailable = false;
    registerViewModels(*view.engine(), {
                                           .historyModel = &model,
                                           .historyController = &controller,
                                           .cardTexts = &cardTexts,
                                           .imageFailures = &imageFailures,
                                           .search = &search,
                                           .share = &share,
                                           .dragSource = &dragSource,
                                           .dropTarget = &dropTarget,
                                           .theme = &theme,
                                           .icons = &icons,
                                           .tr = &tr,
                                       });
  }

  void SetUp() override {
    gWarnings.clear();
    previousHandler = qInstallMessageHandler(recordWarnings);
    ASSERT_TRUE(images.isValid());
  }

  void TearDown() override {
    qInstallMessageHandler(previousHandler);
    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(u'\n').toStdString();
  }

  // Shows the page on `entries` (the real filter decides on the welcome rows).
  void show(const QList<ClipboardEntry>& entries,
            const records::FilterState& filter = records::FilterState::defaultFilter()) {
    setHistory(entries, filter);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // The page alone: the app bar and the search bar are the search's, tested with it.
    view.setInitialProperties(
        {{QStringLiteral("appBar"), QVariant::fromValue<QObject*>(nullptr)},
         {QStringLiteral("bottomBar"), QVariant::fromValue<QObject*>(nullptr)},
         {QStringLiteral("searchOpen"), false}});
    view.resize(400, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/Vellicor/pages/HistoryPage.qml")));
    ASSERT_EQ(view.status(), QQuickView::Ready) << gWarnings.join(u'\n').toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("historyList"));
    ASSERT_NE(list, nullptr);
    clock.advance(HistoryController::kAnimatingMs);  // the first list's change is over
  }

  void setHistory(const QList<ClipboardEntry>& entries,
                  const records::FilterState& filter = records::FilterState::defaultFilter()) {
    history.set(filter::filterHistory(entries, filter, cache));
  }

  ClipboardEntry text(std::int64_t id, const QString& body = {}, qint64 secondsAgo = 120) {
    ClipboardEntry entry;
    entry.id = id;
    entry.text = body.isEmpty() ? QStringLiteral("entry %1").arg(id) : body;
    entry.hash = id * 31;
    entry.appName = QStringLiteral("Editor");
    entry.timestamp = clock.now().toUTC().addSecs(-secondsAgo);
    return entry;
  }

  ClipboardEntry image(std::int64_t id, const QString& file) {
    ClipboardEntry entry = text(id);
    entry.text.reset();
    entry.imageFile = file;
    return entry;
  }

  QList<ClipboardEntry> texts(std::initializer_list<std::int64_t> ids) {
    QList<ClipboardEntry> list;
    for (const std::int64_t id : ids) {
      list.append(text(id));
    }
    return list;
  }

  QQuickItem* card(int row) const {
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(int, row));
    return item;
  }

  // The offscreen layers (ShaderEffectSource) in an item's tree of visual children.
  static int layersIn(const QQuickItem* item) {
    int count = 0;
    for (const QQuickItem* child : item->childItems()) {
      count +=
          (qstrcmp(child->metaObject()->className(), "QQuickShaderEffectSource") == 0 ? 1 : 0) +
          layersIn(child);
    }
    return count;
  }

  QList<qint64> cardIds() const {
    QList<qint64> ids;
    for (int row = 0; row < model.rowCount(); ++row) {
      QQuickItem* item = card(row);
      ids.append(item != nullptr ? item->property("entryId").toLongLong() : 0);
    }
    return ids;
  }

  QQuickItem* named(const QString& name, QObject* in = nullptr) const {
    return (in != nullptr ? in : view.rootObject())->findChild<QQuickItem*>(name);
  }

  QString ageOf(int row) const {
    QQuickItem* label = named(QStringLiteral("ageLabel"), card(row));
    return label != nullptr ? label->property("text").toString() : QStringLiteral("<none>");
  }

  void clickAt(QQuickItem* item, QPointF at) {
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, item->mapToScene(at).toPoint());
  }

  QtMessageHandler previousHandler = nullptr;
  QTemporaryDir images;
  clock::FakeClock clock;
  filter::SearchTextCache cache;
  state::Notifier<filter::FilteredHistory> history;
  HistoryListModel model{history, [this] { return images.path(); }};
  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope{registry};
  QmlTranslations tr{scope};
  style::testing::FakeDarkPreference dark;
  style::Theme theme{dark};
  style::IconTable icons;
  QList<qint64> copied, deleted, favorites;
  int clears = 0;
  HistoryController controller{
      model, clock,
      HistoryActions{.copyEntry =
                         [this](const ClipboardEntry& entry) {
                           copied.append(entry.id);
                           return QtFuture::makeReadyFuture(true);
                         },
                     .hideWindow = [] { return QtFuture::makeReadyFuture(); },
                     .deleteEntry = [this](std::int64_t id) { deleted.append(id); },
                     .setFavorite = [this](std::int64_t id, bool) { favorites.append(id); },
                     .clearClipboard = [this] { ++clears; }}};
  CardTexts cardTexts{model, scope, [this] { return images.path(); }};
  filter::FilterNotifier filter{cache};
  state::Notifier<QStringList> appNames;
  search::SearchController search{
      {.filter = filter, .appNames = appNames, .filteredHistory = history}};
  share::RecordingShare sharePlatform;
  ShareController share{sharePlatform, [this](qint64 id) { return model.entryById(id); },
                        [this] { return images.path(); }, [](const QString&) {}};
  dragdrop::DragSource dragSource{[this](qint64 id) { return model.entryById(id); },
                                  [this] { return images.path(); }};
  dragdrop::DropTarget dropTarget{dragSource, {}};
  QStringList imageWarnings;
  ImageFailures imageFailures{[this](const QString& message) { imageWarnings.append(message); }};
  QQuickView view;
  QQuickItem* list = nullptr;
};

TEST_F(HistoryPageTest, WelcomeCardsAndTheThreeEmptyStates) {
  show({});
  QQuickItem* page = view.rootObject();
  records::FilterState search = records::FilterState::defaultFilter();
  search.searchString = QStringLiteral("no such words");
  records::FilterState favoritesOnly = records::FilterState::defaultFilter();
  favoritesOnly.filterFavorites = true;
  records::FilterState appOnly = records::FilterState::defaultFilter();
  appOnly.filterAppName = QStringLiteral("Nowhere");
  const struct {
    const char* name;
    QList<ClipboardEntry> entries;
    records::FilterState filter;
    bool searchOpen;
    QList<qint64> ids;
    bool noMatching;
    bool noItems;
  } cases[] = {
      {"empty history",
       {},
       records::FilterState::defaultFilter(),
       false,
       {-1, -2, -3},
       false,
       false},
      {"one entry",
       texts({1}),
       records::FilterState::defaultFilter(),
       false,
       {1, -1, -2, -3},
       false,
       false},
      {"search matches nothing", texts({2, 1}), search, true, {}, true, false},
      {"favourites switch, no favourites", texts({2, 1}), favoritesOnly, true, {}, false, true},
      {"app filter left set, search closed", texts({2, 1}), appOnly, false, {}, false, true},
  };
  for (const auto& c : cases) {
    page->setProperty("searchOpen", c.searchOpen);
    setHistory(c.entries, c.filter);
    ASSERT_TRUE(waitFor([&] { return cardIds() == c.ids; })) << c.name;
    EXPECT_EQ(named(QStringLiteral("noMatchingItems"))->property("shown").toBool(), c.noMatching)
        << c.name;
    EXPECT_EQ(named(QStringLiteral("noItems"))->property("shown").toBool(), c.noItems) << c.name;
  }
  // The overlays fade in over 500 ms.
  EXPECT_TRUE(waitFor([&] { return named(QStringLiteral("noItems"))->opacity() == 1.0; }));
  // Welcome cards: the short texts, no favourite button, not clickable.
  setHistory({});
  ASSERT_TRUE(waitFor([&] { return cardIds() == QList<qint64>{-1, -2, -3}; }));
  EXPECT_EQ(ageOf(0), QStringLiteral("Tips"));
  clickAt(card(0), {card(0)->width() / 2, card(0)->height() / 2});
  EXPECT_TRUE(copied.isEmpty());

  page->setProperty("dragOver", true);
  EXPECT_TRUE(named(QStringLiteral("dropToCopy"))->isVisible());
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(named(QStringLiteral("noItems"))->property("shown").toBool());
}

TEST_F(HistoryPageTest, ListAnimatesForChangesOfLengthOrFirstCardOnly) {
  const QList<ClipboardEntry> start = texts({3, 2, 1});
  show(start);
  QList<ClipboardEntry> changedText = start;
  changedText[1].text = QStringLiteral("edited");
  const struct {
    const char* name;
    QList<ClipboardEntry> next;
    bool animates;
  } cases[] = {
      {"remove first", texts({2, 1}), true},
      {"add", texts({4, 3, 2, 1}), true},
      {"move to the top", texts({1, 3, 2}), true},
      {"same length, same first id, reordered", texts({3, 1, 2}), false},
      {"same ids, a changed text", changedText, false},
  };
  for (const auto& c : cases) {
    setHistory(start);
    clock.advance(HistoryController::kAnimatingMs);
    ASSERT_FALSE(controller.listAnimating());
    setHistory(c.next);
    EXPECT_EQ(controller.listAnimating(), c.animates) << c.name;
    if (c.animates) {
      EXPECT_TRUE(card(0)->property("listAnimating").toBool()) << c.name;
      EXPECT_FALSE(card(0)->property("hoverEnabled").toBool()) << c.name;
      // Drawn from a snapshot made for the move, given up once the list rests.
      const int whileMoving = layersIn(card(0));
      clock.advance(HistoryController::kAnimatingMs - 1);
      EXPECT_TRUE(controller.listAnimating()) << c.name;
      clock.advance(1);
      EXPECT_FALSE(controller.listAnimating()) << c.name;
      EXPECT_EQ(layersIn(card(0)), whileMoving - 1) << c.name;
    }
  }
}

// A keystroke in the search changes many cards at once: they are replaced without the size
// transitions and snapshots of a copy, which would redraw the window for half a second.
TEST_F(HistoryPageTest, ASearchReplacesTheCardsAtOnceWhileACopyStillGrowsIn) {
  const QList<ClipboardEntry> start = texts({6, 5, 4, 3, 2, 1});
  show(start);
  records::FilterState search = records::FilterState::defaultFilter();
  search.searchString = QStringLiteral("entry 5");
  setHistory(start, search);
  QMetaObject::invokeMethod(list, "forceLayout");
  EXPECT_FALSE(controller.listAnimating());
  EXPECT_EQ(cardIds(), (QList<qint64>{5}));
  // Closing the search brings the other cards back at their full height.
  setHistory(start);
  QMetaObject::invokeMethod(list, "forceLayout");
  EXPECT_FALSE(controller.listAnimating());
  ASSERT_NE(card(0), nullptr);
  EXPECT_EQ(card(0)->property("reveal").toReal(), 1.0);
  EXPECT_FALSE(card(0)->property("listAnimating").toBool());  // drawn live, no snapshot
  // A copy once the list is still grows in.
  clock.advance(HistoryController::kAnimatingMs);
  QList<ClipboardEntry> copied = start;
  copied.prepend(text(7));
  setHistory(copied);
  QMetaObject::invokeMethod(list, "forceLayout");
  EXPECT_TRUE(controller.listAnimating());
  ASSERT_NE(card(0), nullptr);
  EXPECT_LT(card(0)->property("reveal").toReal(), 1.0);
}

// Copies faster than the list moves (a burst): the first animates, the others are put in at
// once and hold the animations until the list has been still for the period.
TEST_F(HistoryPageTest, ABurstOfCopiesAnimatesOnceAndTheListComesToRest) {
  QList<ClipboardEntry> entries = texts({2, 1});
  show(entries);
  for (std::int64_t id = 3; id <= 8; ++id) {
    entries.prepend(text(id));
    setHistory(entries);
    QMetaObject::invokeMethod(list, "forceLayout");
    ASSERT_NE(card(0), nullptr);
    EXPECT_EQ(card(0)->property("reveal").toReal() < 1.0, id == 3) << id;
    clock.advance(100);
  }
  EXPECT_FALSE(controller.listAnimating());  // the first copy's period is over
  clock.advance(HistoryController::kAnimatingMs - 100);
  EXPECT_FALSE(model.animationsHeld());
  entries.prepend(text(9));
  setHistory(entries);
  EXPECT_TRUE(controller.listAnimating());
}

// Hidden, the window shows no age: nothing wakes the program every 30 s to re-read the time.
TEST_F(HistoryPageTest, AgesAreNotReReadWhileTheWindowIsHiddenAndAtOnceWhenShown) {
  show(texts({1}));
  QSignalSpy reads(&controller, &HistoryController::nowChanged);
  const std::size_t timers = clock.activeTimers();
  controller.setWindowShown(false);
  EXPECT_EQ(clock.activeTimers(), timers - 1);
  clock.advance(5 * HistoryController::kNowIntervalMs);
  EXPECT_EQ(reads.size(), 0);
  controller.setWindowShown(true);
  EXPECT_EQ(reads.size(), 1);
  EXPECT_EQ(controller.now(), clock.now());
  clock.advance(HistoryController::kNowIntervalMs);
  EXPECT_EQ(reads.size(), 2);
}

TEST_F(HistoryPageTest, BackToTopWhenScrolledAndCancelWhileSearching) {
  QList<ClipboardEntry> many;
  for (std::int64_t id = 30; id > 0; --id) {
    many.append(text(id));
  }
  show(many);
  QQuickItem* button = named(QStringLiteral("floatingListButton"));
  QQuickItem* icon = named(QStringLiteral("floatingIcon"));
  EXPECT_FALSE(button->isVisible());
  list->setProperty("contentY", 1);
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(icon->property("name").toString(), "arrowUpward");
  view.rootObject()->setProperty("searchOpen", true);
  EXPECT_EQ(icon->property("name").toString(), "close");
  list->setProperty("contentY", 0);
  EXPECT_TRUE(button->isVisible());  // Cancel whatever the position
  view.rootObject()->setProperty("searchOpen", false);
  EXPECT_FALSE(button->isVisible());

  list->setProperty("contentY", 900);
  QMetaObject::invokeMethod(view.rootObject(), "scrollToTop");
  EXPECT_TRUE(waitFor([&] { return list->property("contentY").toReal() == 0; }, 1000));
}

// A click on a card of a scrolled list copies it; its capture later puts the entry on top
// under a new id, while the list is still scrolling up (its cards near the top made or not
// yet) or once it is there. Either way the list comes to rest with the new card on top.
TEST_F(HistoryPageTest, TheCopiedCardEndsOnTopWhenItsCaptureLandsDuringOrAfterTheScroll) {
  const struct {
    const char* name;
    qreal scrolledTo;
    bool duringTheScroll;
  } cases[] = {
      {"far down, lands while scrolling", 1800, true},
      {"one card down, lands while scrolling", 200, true},
      {"far down, lands at the top", 1800, false},
  };
  QList<ClipboardEntry> many;
  for (std::int64_t id = 30; id > 0; --id) {
    many.append(text(id));
  }
  show(many);
  std::int64_t nextId = 31;
  for (const auto& c : cases) {
    setHistory(many);
    clock.advance(HistoryController::kAnimatingMs);
    QMetaObject::invokeMethod(list, "forceLayout");
    list->setProperty("contentY", list->property("originY").toReal() + c.scrolledTo);
    const qreal scrolled = list->property("contentY").toReal();
    QQuickItem* clicked = nullptr;
    QMetaObject::invokeMethod(list, "itemAt", Q_RETURN_ARG(QQuickItem*, clicked),
                              Q_ARG(qreal, list->width() / 2),
                              Q_ARG(qreal, scrolled + list->height() / 2));
    ASSERT_NE(clicked, nullptr) << c.name;
    const qint64 clickedId = clicked->property("entryId").toLongLong();
    copied.clear();
    clickAt(clicked, {clicked->width() / 2, clicked->height() / 2});
    ASSERT_EQ(copied, QList<qint64>{clickedId}) << c.name;
    if (c.duringTheScroll) {
      ASSERT_TRUE(waitFor([&] { return list->property("contentY").toReal() < scrolled; }))
          << c.name;
    } else {
      ASSERT_TRUE(waitFor([&] { return !view.rootObject()->property("showBackToTop").toBool(); }))
          << c.name;
    }

    QList<ClipboardEntry> moved = many;
    moved.removeIf([&](const ClipboardEntry& entry) { return entry.id == clickedId; });
    ClipboardEntry top = text(clickedId);
    top.id = nextId++;
    moved.prepend(top);
    setHistory(moved);
    QMetaObject::invokeMethod(list, "forceLayout");
    // Comes to rest at the top (the new card grows in over 500 ms) ...
    EXPECT_TRUE(
        waitFor([&] { return !view.rootObject()->property("showBackToTop").toBool(); }, 1500))
        << c.name << ": left at " << list->property("contentY").toReal() << " below the top at "
        << list->property("originY").toReal();
    // ... which is the copied entry's new card, at its full height.
    ASSERT_TRUE(waitFor([&] {
      return card(0) && card(1) && card(0)->height() == card(1)->height();
    })) << c.name;
    clock.advance(HistoryController::kAnimatingMs);  // the list's change is over
    EXPECT_EQ(card(0)->property("entryId").toLongLong(), top.id) << c.name;
    EXPECT_NEAR(card(0)->y(), list->property("contentY").toReal(), 0.5) << c.name;
    EXPECT_FALSE(view.rootObject()->property("showBackToTop").toBool()) << c.name;
    many = moved;
  }
}

TEST_F(HistoryPageTest, AgesTickWithTheThirtySecondClock) {
  show({text(2, {}, 59 * 60 + 40), text(1, {}, 3 * 86400)});
  model.setCurrentId(std::nullopt);
  EXPECT_EQ(ageOf(0), "59 minutes");
  EXPECT_EQ(ageOf(1), "3 days");
  clock.advance(HistoryController::kNowIntervalMs);
  EXPECT_EQ(ageOf(0), "1 hour");
  model.setCurrentId(2);
  EXPECT_EQ(ageOf(0), "now");
  registry.setLocale(i18n::AppLocale::de);
  EXPECT_EQ(ageOf(1), "3 Tage");
}

TEST_F(HistoryPageTest, ANewEntryKeepsTheOtherCardsDelegates) {
  show(texts({3, 2, 1}));
  QQuickItem* first = card(0);
  QQuickItem* second = card(1);
  ASSERT_TRUE(first && second);
  setHistory(texts({4, 3, 2, 1}));
  // The view applies the insert at its next layout.
  ASSERT_TRUE(waitFor([&] { return card(0) && card(0)->property("entryId").toLongLong() == 4; }));
  EXPECT_EQ(card(1), first);
  EXPECT_EQ(card(2), second);
  // The new card grows in from zero height.
  ASSERT_NE(card(0), nullptr);
  EXPECT_LT(card(0)->height(), second->height());
  EXPECT_TRUE(waitFor([&] { return card(0)->height() == second->height(); }, 1500));
}

TEST_F(HistoryPageTest, ClicksCopyAndTheDeleteButtonClearsTheCurrentEntry) {
  show(texts({2, 1}));
  model.setCurrentId(2);
  QQuickItem* current = card(0);
  clickAt(current, {current->width() / 2, current->height() / 2});
  EXPECT_EQ(copied, QList<qint64>{2});

  for (const int row : {0, 1}) {
    QQuickItem* item = card(row);
    QTest::mouseMove(&view, item->mapToScene({item->width() / 3, item->height() / 2}).toPoint());
    QTest::mouseMove(&view, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    ASSERT_TRUE(waitFor([&] { return item->property("showActions").toBool(); })) << row;
    QQuickItem* button = named(QStringLiteral("deleteButton"), item);
    ASSERT_NE(button, nullptr);
    clickAt(button, {button->width() / 2, button->height() / 2});
  }
  EXPECT_EQ(clears, 1);                  // the current entry stays
  EXPECT_EQ(deleted, QList<qint64>{1});  // the other one goes
  EXPECT_EQ(copied, QList<qint64>{2});   // the buttons took their clicks
}

TEST_F(HistoryPageTest, AnUnreadableImageShowsThePlaceholderAndWarnsOncePerFile) {
  QFile truncated(QDir(images.path()).filePath(QStringLiteral("cut.png")));
  ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
  truncated.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  truncated.close();
  QList<ClipboardEntry> entries{image(2, QStringLiteral("missing.png")),
                                image(1, QStringLiteral("cut.png"))};
  for (std::int64_t id = 40; id > 2; --id) {
    entries.append(text(id));
  }
  show(entries);
  for (const int row : {0, 1}) {
    ASSERT_TRUE(waitFor([&] {
      QQuickItem* icon = named(QStringLiteral("brokenImageIcon"), card(row));
      return icon != nullptr && icon->isVisible();
    })) << row;
  }
  // Scrolled away (the delegates go) and back (new delegates ask again).
  for (int pass = 0; pass < 3; ++pass) {
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QTest::qWait(50);
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    ASSERT_TRUE(waitFor([&] {
      QQuickItem* icon = named(QStringLiteral("brokenImageIcon"), card(0));
      return icon != nullptr && icon->isVisible();
    }));
  }
  QTest::qWait(50);
  EXPECT_EQ(imageWarnings.size(), 2) << imageWarnings.join(u'\n').toStdString();
  EXPECT_EQ(cardIds().mid(0, 3), (QList<qint64>{2, 1, 40}));  // the list is still there
}

TEST_F(HistoryPageTest, ACardRemovedWhileItsImageLoadsTouchesNothing) {
  QImage big(3000, 2000, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  ASSERT_TRUE(big.save(QDir(images.path()).filePath(QStringLiteral("big.png"))));
  show(texts({1}));
  for (std::int64_t id = 10; id < 16; ++id) {
    setHistory({image(id, QStringLiteral("big.png")), text(1)});
    QTest::qWait(5);  // the load is under way, the card is growing in
    setHistory(texts({1}));
    QTest::qWait(5);
  }
  clock.advance(HistoryController::kAnimatingMs);
  ASSERT_TRUE(waitFor([&] { return cardIds() == QList<qint64>{1, -1, -2, -3}; }));
  QTest::qWait(700);  // every shrinking card is gone, every load has finished
  EXPECT_EQ(model.rowCount(), 4);
}

TEST_F(HistoryPageTest, TheTypeButtonsTooltipIsTheEntrysDescription) {
  ClipboardEntry files = text(3);
  files.text.reset();
  files.files = {{QStringLiteral("/home/me/a.txt"), false}, {QStringLiteral("/home/me/b"), true}};
  QImage picture(320, 200, QImage::Format_RGB32);
  picture.fill(Qt::darkRed);
  ASSERT_TRUE(picture.save(QDir(images.path()).filePath(QStringLiteral("shot.png"))));
  show({files, image(2, QStringLiteral("shot.png")), text(1)});
  const auto hoverType = [&](int row) {
    QQuickItem* button = named(QStringLiteral("typeButton"), card(row));
    EXPECT_NE(button, nullptr);
    QTest::mouseMove(&view, button->mapToScene({4, 4}).toPoint());
    QTest::mouseMove(&view,
                     button->mapToScene({button->width() / 2, button->height() / 2}).toPoint());
    EXPECT_TRUE(waitFor([&] { return button->property("hovered").toBool(); }));
    return button;
  };
  // The image's description is read off the UI thread.
  QQuickItem* imageType = hoverType(1);
  EXPECT_TRUE(waitFor([&] {
    return imageType->property("toolTipText")
        .toString()
        .startsWith(QStringLiteral("PNG 320x200 ("));
  }));
  QQuickItem* type = hoverType(0);
  EXPECT_TRUE(waitFor(
      [&] { return type->property("toolTipText").toString() == "/home/me/a.txt\n/home/me/b"; }));
  // A long text's tooltip: a few lines at most, elided, within the window.
  QString longText;
  for (int line = 0; line < 40; ++line) {
    longText += QStringLiteral("line %1 of a long text that goes on and on\n").arg(line);
  }
  setHistory({text(5, longText), files, image(2, QStringLiteral("shot.png")), text(1)});
  QTest::qWait(600);  // the new card has grown in
  clock.advance(HistoryController::kAnimatingMs);
  QQuickItem* longType = hoverType(0);
  QQuickItem* tipText = nullptr;
  EXPECT_TRUE(waitFor([&] {
    tipText = named(QStringLiteral("toolTipText"), longType);
    return tipText != nullptr && tipText->isVisible();
  }));
  ASSERT_NE(tipText, nullptr);
  EXPECT_LE(tipText->property("lineCount").toInt(), 6);
  EXPECT_TRUE(tipText->property("truncated").toBool());
  EXPECT_LE(tipText->mapRectToScene({0, 0, tipText->width(), tipText->height()}).width(),
            view.width());
  // While the list animates there is no tooltip, and no description is asked for.
  setHistory({text(4), files, text(2), text(1)});
  EXPECT_TRUE(controller.listAnimating());
  EXPECT_EQ(type->property("toolTipText").toString(), "");
}

TEST_F(HistoryPageTest, TextPreviewsKeepTheirLinesUpToFour) {
  show({text(2, QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix")),
        text(1, QStringLiteral("Jane Doe\r\n12 Main St\r\nSpringfield"))});
  QQuickItem* six = named(QStringLiteral("previewText"), card(0));
  QQuickItem* address = named(QStringLiteral("previewText"), card(1));
  ASSERT_NE(six, nullptr);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(six->property("lineCount").toInt(), 4);
  EXPECT_EQ(six->property("text").toString(), QString::fromUtf8("one\ntwo\nthree\nfour\u2026"));
  EXPECT_FALSE(six->property("truncated").toBool());  // one ellipsis, not two
  EXPECT_EQ(address->property("lineCount").toInt(), 3);
  EXPECT_FALSE(address->property("truncated").toBool());
}

TEST_F(HistoryPageTest, WelcomeTipsAreWholeTextsInANarrowWindow) {
  registry.setLocale(i18n::AppLocale::de);
  show({});
  view.resize(280, 720);
  ASSERT_TRUE(waitFor([&] { return cardIds() == QList<qint64>{-1, -2, -3}; }));
  QTest::qWait(50);
  const qreal previewHeight = view.rootObject()->property("previewHeight").toReal();
  for (int row = 0; row < 3; ++row) {
    QQuickItem* tip = named(QStringLiteral("tipText"), card(row));
    ASSERT_NE(tip, nullptr) << row;
    EXPECT_FALSE(tip->property("truncated").toBool()) << row;
    // Beyond four lines in German at this width: the card grows with the text.
    EXPECT_GT(tip->property("lineCount").toInt(), 4) << row;
    EXPECT_GE(tip->parentItem()->height() + 1, tip->property("contentHeight").toReal()) << row;
    EXPECT_GT(card(row)->height(), previewHeight + 2 * 38) << row;
  }
}

// The colour of the window at an item's point, as drawn.
QColor drawnAt(QQuickView& view, const QQuickItem* item, QPointF at) {
  const QImage image = view.grabWindow();
  const QPointF point = item->mapToScene(at) * view.devicePixelRatio();
  return image.pixelColor(point.toPoint());
}

// Whether a pixel of the item's box is drawn in `colour` (each channel within a few steps).
bool drawsColour(QQuickView& view, const QQuickItem* item, const QColor& colour) {
  const QImage image = view.grabWindow();
  const QRect box = item->mapRectToScene({0, 0, item->width(), item->height()}).toAlignedRect();
  for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y) {
    for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x) {
      const QColor drawn =
          image.pixelColor(QPointF(QPointF(x, y) * view.devicePixelRatio()).toPoint());
      if (std::abs(drawn.red() - colour.red()) <= 6 &&
          std::abs(drawn.green() - colour.green()) <= 6 &&
          std::abs(drawn.blue() - colour.blue()) <= 6) {
        return true;
      }
    }
  }
  return false;
}

// A text of only white space has nothing to preview: the card shows "-" in the error colour,
// drawn where it can be seen in both themes; an entry without any text shows "-" as text.
TEST_F(HistoryPageTest, ATextOfOnlyWhiteSpaceShowsTheDashInTheErrorColour) {
  ClipboardEntry nothing = text(1);
  nothing.text.reset();
  show({text(2, QStringLiteral("   \n\t  ")), nothing});
  QTest::qWait(700);  // grown in and drawn
  for (const bool isDark : {false, true}) {
    dark.set(isDark);
    ASSERT_EQ(theme.isDark(), isDark);
    QTest::qWait(400);  // the colours have moved over
    QQuickItem* mark = named(QStringLiteral("emptyTextMark"), card(0));
    ASSERT_NE(mark, nullptr) << isDark;
    EXPECT_EQ(mark->property("text").toString(), QStringLiteral("-"));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->property("color").value<QColor>(), theme.error()) << isDark;
    EXPECT_TRUE(drawsColour(view, mark, theme.error())) << "dark " << isDark;
    EXPECT_EQ(named(QStringLiteral("previewText"), card(0)), nullptr);

    QQuickItem* none = named(QStringLiteral("previewText"), card(1));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->property("text").toString(), QStringLiteral("-"));
    EXPECT_EQ(none->property("color").value<QColor>(), theme.onSurface()) << isDark;
    EXPECT_FALSE(drawsColour(view, none, theme.error())) << "dark " << isDark;
  }
}

TEST_F(HistoryPageTest, TheMoreCountSitsOnAFadeOverTheLastChips) {
  ClipboardEntry files = text(1);
  files.text.reset();
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt", "f.txt", "g.txt"}) {
    files.files.append({QStringLiteral("/home/me/") + QString::fromLatin1(name), false});
  }
  show({files});
  QQuickItem* cover = named(QStringLiteral("moreCover"), card(0));
  ASSERT_NE(cover, nullptr);
  ASSERT_TRUE(cover->isVisible());
  QTest::qWait(700);  // grown in and drawn
  // Its end is the card's colour (as drawn beside the age, where nothing is on the card),
  // over the chip below; its start lets the chip show.
  const QColor fill = drawnAt(view, card(0), {card(0)->width() * 0.25, 12});
  const QColor end = drawnAt(view, cover, {cover->width() * 0.9, cover->height() * 0.15});
  const QColor start = drawnAt(view, cover, {8, cover->height() * 0.5});
  const auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
  };
  EXPECT_TRUE(near(end, fill)) << end.name().toStdString() << " " << fill.name().toStdString();
  EXPECT_FALSE(near(start, fill)) << start.name().toStdString();
}

TEST_F(HistoryPageTest, ChipsAndButtonsShowTextsAsWritten) {
  ClipboardEntry files = text(2);
  files.text.reset();
  files.files = {{QStringLiteral("/home/v.1/ab"), false},
                 {QStringLiteral("/srv/x.d/notes.md"), false}};
  show({files, text(1)});
  QStringList labels;
  const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
    if (item->objectName() == QStringLiteral("extensionLabel")) {
      labels.append(item->property("text").toString());
    }
    for (QQuickItem* child : item->childItems()) {
      collect(child);
    }
  };
  collect(card(0));
  EXPECT_EQ(labels, (QStringList{QStringLiteral("File"), QStringLiteral("MD")}));

  QQuickItem* page = view.rootObject();
  page->setProperty("searchOpen", true);
  records::FilterState search = records::FilterState::defaultFilter();
  search.searchString = QStringLiteral("no such words");
  setHistory({files, text(1)}, search);
  QQuickItem* button = named(QStringLiteral("noMatchingItemsButton"));
  ASSERT_TRUE(waitFor([&] { return button->isVisible(); }));
  const auto* content = button->property("contentItem").value<QQuickItem*>();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->property("font").value<QFont>().capitalization(), QFont::MixedCase);
  EXPECT_EQ(content->property("text").toString(), "Clear filters");
}

}  // namespace
}  // namespace vellicor::ui
