// The history page in a real window: QML from the application's module on the real view
// models, with a fake clock and recorded card actions.
#include "core/clock/testing/fake_clock.h"
#include "core/filter/filtered_history.h"
#include "i18n/translation_registry.h"
#include "i18n/translation_scope.h"
#include "ui/dragdrop/drag_source.h"
#include "ui/dragdrop/drop_target.h"
#include "ui/history/card_texts.h"
#include "ui/history/history_controller.h"
#include "ui/images/cached_image_provider.h"
#include "ui/images/image_failures.h"
#include "ui/models/history_list_model.h"
#include "ui/style/icon_table.h"
#include "ui/style/testing/fake_dark_preference.h"
#include "ui/style/theme.h"
#include "ui/texts/qml_translations.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Imports the statically linked QML module, so qrc:/Vellicor/pages/HistoryPage.qml and its types
// resolve in this test binary.
Q_IMPORT_QML_PLUGIN(VellicorPlugin)

namespace vellicor::ui {
namespace {

using records::ClipboardEntry;

// Messages gathered by recordWarnings for the current test. SetUp empties the list, and TearDown
// fails the test if anything is in it.
QStringList gWarnings;

void recordWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // QtDebugMsg comes before QtWarningMsg in QtMsgType, so debug output passes while warnings and
  // critical messages are kept.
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
  // Binds each fixture object to the context-property name the page looks up, before show() loads
  // any source, so bindings find them on first evaluation.
  HistoryPageTest() {
    registry.setLocale(i18n::AppLocale::en);
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // The engine takes ownership of the released provider.
    view.engine()->addImageProvider(
        QString::fromLatin1(CachedImageProvider::kProviderId),
        std::make_unique<CachedImageProvider>(64 << 20, &imageFailures).release());
    QQmlContext* context = view.rootContext();
    context->setContextProperty(QStringLiteral("HistoryModel"), &model);
    context->setContextProperty(QStringLiteral("HistoryController"), &controller);
    context->setContextProperty(QStringLiteral("CardTexts"), &cardTexts);
    context->setContextProperty(QStringLiteral("ImageFailures"), &imageFailures);
    context->setContextProperty(QStringLiteral("Theme"), &theme);
    context->setContextProperty(QStringLiteral("Icons"), &icons);
    context->setContextProperty(QStringLiteral("Tr"), &tr);
    // The search's, sharing's and drag and drop's parts of the page, idle.
    search.insert(QStringLiteral("searchOpen"), false);
    share.insert(QStringLiteral("available"), false);
    context->setContextProperty(QStringLiteral("Search"), &search);
    context->setContextProperty(QStringLiteral("Share"), &share);
    context->setContextProperty(QStringLiteral("DragSource"), &dragSource);
    context->setContextProperty(QStringLiteral("DropTarget"), &dropTarget);
  }

  void SetUp() override {
    gWarnings.clear();
    // Each test gets its own handler install. The previous one is restored in TearDown, so later
    // tests and gtest's output are unaffected.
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
    // The page's root item follows the view's 400 by 720 size.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // The page alone: the app bar and the search bar are the search's, tested with it.
    view.setInitialProperties(
        {{QStringLiteral("appBar"), QVariant::fromValue<QObject*>(nullptr)},
         {QStringLiteral("bottomBar"), QVariant::fromValue<QObject*>(nullptr)},
         {QStringLiteral("searchOpen"), false}});
    view.resize(400, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/Vellicor/pages/HistoryPage.qml")));
    // On a load error, the recorded warnings tell why.
    ASSERT_EQ(view.status(), QQuickView::Ready) << gWarnings.join(u'\n').toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // historyList is the ListView that card(), cardIds() and the scroll tests call into. Later
    // helpers use list without checking it.
    list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("historyList"));
    ASSERT_NE(list, nullptr);
    clock.advance(HistoryController::kAnimatingMs);  // the first list's change is over
  }

  void setHistory(const QList<ClipboardEntry>& entries,
                  const records::FilterState& filter = records::FilterState::defaultFilter()) {
    // Runs the real filter with the fixture's search cache and publishes the result to the
    // notifier the model reads. The filter decides whether welcome rows are added.
    history.set(filter::filterHistory(entries, filter, cache));
  }

  ClipboardEntry text(std::int64_t id, const QString& body = {}, qint64 secondsAgo = 120) {
    // The defaults give each entry the text "entry <id>", a hash of id * 31 so CardTexts keys
    // differ per entry, and an age of two minutes on the fake clock.
    ClipboardEntry entry;
    entry.id = id;
    entry.text = body.isEmpty() ? QStringLiteral("entry %1").arg(id) : body;
    entry.hash = id * 31;
    entry.appName = QStringLiteral("Editor");
    entry.timestamp = clock.now().toUTC().addSecs(-secondsAgo);
    return entry;
  }

  ClipboardEntry image(std::int64_t id, const QString& file) {
    // Reuses text() for the id, hash and age, then drops the text so the entry is described by its
    // stored image file.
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
    // itemAtIndex returns nullptr for rows whose delegate is not created, such as rows scrolled
    // out of view.
    QQuickItem* item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(int, row));
    return item;
  }

  // The offscreen layers (ShaderEffectSource) in an item's tree of visual children.
  static int layersIn(const QQuickItem* item) {
    int count = 0;
    for (const QQuickItem* child : item->childItems()) {
      // Compares the C++ class name, so only ShaderEffectSource items count, at any depth.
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
      // A row without a delegate shows as 0, so comparisons with expected ids fail instead of
      // crashing.
      ids.append(item != nullptr ? item->property("entryId").toLongLong() : 0);
    }
    return ids;
  }

  QQuickItem* named(const QString& name, QObject* in = nullptr) const {
    // findChild searches by objectName through all descendants, under the whole page unless `in`
    // is given.
    return (in != nullptr ? in : view.rootObject())->findChild<QQuickItem*>(name);
  }

  QString ageOf(int row) const {
    QQuickItem* label = named(QStringLiteral("ageLabel"), card(row));
    return label != nullptr ? label->property("text").toString() : QStringLiteral("<none>");
  }

  void clickAt(QQuickItem* item, QPointF at) {
    // The point is in item coordinates; mapping it to the scene makes the click land where the
    // item is drawn.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, item->mapToScene(at).toPoint());
  }

  QtMessageHandler previousHandler = nullptr;
  QTemporaryDir images;
  clock::FakeClock clock;
  filter::SearchTextCache cache;
  state::Notifier<filter::FilteredHistory> history;
  // Members are built in declaration order: history before the model, and the model and clock
  // before the controller and CardTexts, which keep references to them.
  HistoryListModel model{history, [this] { return images.path(); }};
  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope{registry};
  QmlTranslations tr{scope};
  style::testing::FakeDarkPreference dark;
  style::Theme theme{dark};
  style::IconTable icons;
  QList<qint64> copied, deleted, favorites;
  int clears = 0;
  // Recording actions whose futures are ready at once. Deletions, favourites and clears are only
  // counted.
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
  QQmlPropertyMap search;
  QQmlPropertyMap share;
  dragdrop::DragSource dragSource{[this](qint64 id) { return model.entryById(id); },
                                  [this] { return images.path(); }};
  dragdrop::DropTarget dropTarget{dragSource, {}};
  QStringList imageWarnings;
  ImageFailures imageFailures{[this](const QString& message) { imageWarnings.append(message); }};
  // Declared after every object it exposes, so it is destroyed first and no QML binding outlives
  // them.
  QQuickView view;
  QQuickItem* list = nullptr;
};

// Walks one page through five filter states in turn. The empty and one-entry histories add welcome
// rows -1, -2 and -3. An open search with no match shows noMatchingItems, and a filter that
// empties the list shows noItems.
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
    // Waits because the view updates its delegates at its next layout, not inside setHistory.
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
  // A click in the middle of a welcome card reaches no copy action.
  clickAt(card(0), {card(0)->width() / 2, card(0)->height() / 2});
  EXPECT_TRUE(copied.isEmpty());

  // While a drag hovers, the drop overlay replaces the list and the empty-state overlay stays
  // hidden.
  page->setProperty("dragOver", true);
  EXPECT_TRUE(named(QStringLiteral("dropToCopy"))->isVisible());
  EXPECT_FALSE(list->isVisible());
  EXPECT_FALSE(named(QStringLiteral("noItems"))->property("shown").toBool());
}

TEST_F(HistoryPageTest, ListAnimatesForChangesOfLengthOrFirstCardOnly) {
  // Each case starts from 3, 2, 1 with the period over, so only the change to `next` decides.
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
    // The controller hears the change inside setHistory, so listAnimating is already set on
    // return.
    setHistory(c.next);
    EXPECT_EQ(controller.listAnimating(), c.animates) << c.name;
    if (c.animates) {
      EXPECT_TRUE(card(0)->property("listAnimating").toBool()) << c.name;
      EXPECT_FALSE(card(0)->property("hoverEnabled").toBool()) << c.name;
      // Drawn from a snapshot made for the move, given up once the list rests.
      const int whileMoving = layersIn(card(0));
      // With the fake clock, the period ends exactly at 580 ms: after 579 ms it still holds, and
      // the next 1 ms ends it.
      clock.advance(HistoryController::kAnimatingMs - 1);
      EXPECT_TRUE(controller.listAnimating()) << c.name;
      clock.advance(1);
      EXPECT_FALSE(controller.listAnimating()) << c.name;
      EXPECT_EQ(layersIn(card(0)), whileMoving - 1) << c.name;
    }
  }
}

// Thirty entries make the list scrollable. The floating button is the back-to-top arrow when
// scrolled, and a close button whenever the search is open.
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
  // scrollToTop animates, so the test waits up to 1 s for contentY to reach 0.
  QMetaObject::invokeMethod(view.rootObject(), "scrollToTop");
  EXPECT_TRUE(waitFor([&] { return list->property("contentY").toReal() == 0; }, 1000));
}

TEST_F(HistoryPageTest, AgesTickWithTheThirtySecondClock) {
  // Row 0 is 3,580 s old, which is 3,580,000 ms / 60,000 = 59 minutes. After the 30 s tick it is
  // 3,610 s, or 60 minutes, so it shows 1 hour.
  show({text(2, {}, 59 * 60 + 40), text(1, {}, 3 * 86400)});
  // With no current entry, row 0 shows its age rather than "now".
  model.setCurrentId(std::nullopt);
  EXPECT_EQ(ageOf(0), "59 minutes");
  EXPECT_EQ(ageOf(1), "3 days");
  clock.advance(HistoryController::kNowIntervalMs);
  EXPECT_EQ(ageOf(0), "1 hour");
  model.setCurrentId(2);
  EXPECT_EQ(ageOf(0), "now");
  // Changing the locale alone updates the age, without a clock tick.
  registry.setLocale(i18n::AppLocale::de);
  EXPECT_EQ(ageOf(1), "3 Tage");
}

// The insert keeps the existing delegates: the old first and second cards move down one row as the
// same objects.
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

// Entry 2 is current, so its delete button empties the clipboard, while entry 1's button deletes
// it.
TEST_F(HistoryPageTest, ClicksCopyAndTheDeleteButtonClearsTheCurrentEntry) {
  show(texts({2, 1}));
  model.setCurrentId(2);
  QQuickItem* current = card(0);
  clickAt(current, {current->width() / 2, current->height() / 2});
  EXPECT_EQ(copied, QList<qint64>{2});

  for (const int row : {0, 1}) {
    QQuickItem* item = card(row);
    // Two moves inside the card let it see the pointer arrive and then move; the test then waits
    // for showActions.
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
  // A 16-byte file cut off early in its header, so the image cannot be loaded. missing.png does
  // not exist at all.
  truncated.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  truncated.close();
  QList<ClipboardEntry> entries{image(2, QStringLiteral("missing.png")),
                                image(1, QStringLiteral("cut.png"))};
  // 38 text entries after the two images make the list long enough to scroll both out of view.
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
  // Three scroll passes recreated both image delegates, yet each file warned once: two warnings in
  // all.
  EXPECT_EQ(imageWarnings.size(), 2) << imageWarnings.join(u'\n').toStdString();
  EXPECT_EQ(cardIds().mid(0, 3), (QList<qint64>{2, 1, 40}));  // the list is still there
}

TEST_F(HistoryPageTest, ACardRemovedWhileItsImageLoadsTouchesNothing) {
  QImage big(3000, 2000, QImage::Format_RGB32);
  big.fill(Qt::darkCyan);
  ASSERT_TRUE(big.save(QDir(images.path()).filePath(QStringLiteral("big.png"))));
  show(texts({1}));
  // Each id from 10 to 15 gets its own card, so six delegates start loads of big.png and are
  // removed before they finish.
  for (std::int64_t id = 10; id < 16; ++id) {
    setHistory({image(id, QStringLiteral("big.png")), text(1)});
    QTest::qWait(5);  // the load is under way, the card is growing in
    setHistory(texts({1}));
    QTest::qWait(5);
  }
  clock.advance(HistoryController::kAnimatingMs);
  // One text entry leaves the history with the three welcome rows after it.
  ASSERT_TRUE(waitFor([&] { return cardIds() == QList<qint64>{1, -1, -2, -3}; }));
  QTest::qWait(700);  // every shrinking card is gone, every load has finished
  // Four rows remain, and TearDown's check finds no warnings from the loads that finished after
  // their cards went.
  EXPECT_EQ(model.rowCount(), 4);
}

// Row 0 holds files, row 1 an image and row 2 a text. The image tooltip arrives later from the
// thread pool; the file list arrives at once.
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
    // A move near the corner and then to the centre gives the button a hover, which it reports
    // through `hovered`.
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
  // While the list animates there is no tooltip, and no description is asked for.
  setHistory({text(4), files, text(2), text(1)});
  EXPECT_TRUE(controller.listAnimating());
  EXPECT_EQ(type->property("toolTipText").toString(), "");
}

TEST_F(HistoryPageTest, ErrorsShowInTheSnackBarForFourSeconds) {
  show(texts({1}));
  QQuickItem* bar = named(QStringLiteral("errorSnackBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  // Two messages in a row: the bar shows only the latest.
  controller.showErrorSnackBar(QStringLiteral("first failure"));
  controller.showErrorSnackBar(QStringLiteral("Cannot share: no mail program"));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->property("message").toString(), "Cannot share: no mail program");
  EXPECT_EQ(bar->y() + bar->height(), view.rootObject()->height());  // docked at the bottom
  // Real time: the bar is still up at 3.5 s and must be gone by about 5 s.
  QTest::qWait(3500);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(waitFor([&] { return !bar->isVisible(); }, 1500));
}

}  // namespace
}  // namespace vellicor::ui
