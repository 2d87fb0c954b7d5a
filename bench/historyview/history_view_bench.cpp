// The history window on a 10,000-entry history: one new entry through the list model alone
// and through the real page (QML of the application's module in a window), and the frame
// times of a scripted scroll, measured between QQuickWindow::frameSwapped signals. Needs an X
// display with OpenGL (Xvfb and Mesa).
#include "core/clock/system_clock.h"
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

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

// Links the application's QML module into the binary so that the page loaded from qrc below can
// resolve its types.
Q_IMPORT_QML_PLUGIN(VellicorPlugin)

namespace {

using namespace vellicor;
using records::ClipboardEntry;

constexpr int kEntries = 10'000;
constexpr int kImages = 200;  // distinct image files among the image entries

// Texts of 20 to 400 characters, every 20th entry an image, every 20th a file list, every
// tenth a favourite; ages spread over a year.
class Fixture {
 public:
  Fixture() {
    // A fixed seed gives the same text lengths on every run, so results from separate runs can be
    // compared.
    std::mt19937 random(18);
    const QString words = QStringLiteral(
        "invoice meeting address the quick brown fox jumps over a lazy dog while notes pile up ");
    for (int i = 0; i < kImages; ++i) {
      // Sizes step through 480 to 720 by 270 to 390 pixels (i % 7 and i % 5), and the hue steps by
      // 37 degrees. For example, i = 1 gives a 520 × 300 image at hue 37.
      QImage image(480 + (i % 7) * 40, 270 + (i % 5) * 30, QImage::Format_RGB32);
      image.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
      image.save(dir.filePath(QStringLiteral("img-%1.png").arg(i)));
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kEntries; ++i) {
      ClipboardEntry entry;
      // Ids run from 10000 at index 0 down to 1, so the list is newest first. The hash is derived
      // from the id, so each entry gets its own.
      entry.id = kEntries - i;
      entry.hash = entry.id * 7919;
      entry.appName = i % 3 == 0 ? QStringLiteral("Browser") : QStringLiteral("Text Editor");
      entry.isFavorite = i % 10 == 0;
      // Entries are 3000 s apart, so the oldest (i = 9999) is about 347 days old.
      entry.timestamp = now.addSecs(-static_cast<qint64>(i) * 3000);
      if (i % 20 == 7) {
        // Image entries name the file relative to imagesDir(). The names repeat every 200 images:
        // i = 7 and i = 207 both use img-7.png.
        entry.imageFile = QStringLiteral("img-%1.png").arg(i % kImages);
      } else if (i % 20 == 13) {
        // Three items: a report path that is never created, one of the saved images, and the
        // directory itself with the flag set.
        entry.files = {{dir.filePath(QStringLiteral("report-%1.pdf").arg(i)), false},
                       {dir.filePath(QStringLiteral("img-%1.png").arg(i % kImages)), false},
                       {dir.path(), true}};
      } else {
        // The 86-character word string is repeated until it is at least `length` long, then cut to
        // exactly `length`.
        const int length = std::uniform_int_distribution<int>(20, 400)(random);
        QString text;
        while (text.size() < length) {
          text += words;
        }
        entry.text = text.left(length);
      }
      entries.append(entry);
    }
  }

  // The shown history, newest first.
  filter::FilteredHistory initial() const {
    filter::FilteredHistory shown;
    shown.entries = entries;
    return shown;
  }

  // `shown` after one more copy: a new text entry on top, the oldest trimmed (the limit).
  static void addOne(filter::FilteredHistory& shown) {
    ClipboardEntry entry;
    // Needs a non-empty list. The first call gives id 10001, and each later call gives the next id
    // up. Removing the last entry keeps the count at 10,000.
    entry.id = shown.entries.front().id + 1;
    entry.text = QStringLiteral("new entry %1").arg(entry.id);
    entry.hash = entry.id * 7919;
    entry.timestamp = QDateTime::currentDateTimeUtc();
    shown.entries.removeLast();
    shown.entries.prepend(entry);
  }

  QString imagesDir() const { return dir.path(); }

 private:
  QTemporaryDir dir;
  QList<ClipboardEntry> entries;
};

Fixture& fixture() {
  // Built on first use and shared by every benchmark in the process. Its temporary directory, and
  // with it the image files, lasts until the process exits.
  static Fixture instance;
  return instance;
}

void BM_ModelAddOne(benchmark::State& state) {
  filter::FilteredHistory next = fixture().initial();
  // The notifier holds only the starting list. Later lists go straight to model.apply, so only the
  // model's update falls inside the timer.
  state::Notifier<filter::FilteredHistory> history(next);
  ui::HistoryListModel model(history, [] { return fixture().imagesDir(); });
  for (auto _ : state) {
    Fixture::addOne(next);
    QElapsedTimer timer;
    timer.start();
    model.apply(next);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
  }
  // Stays at 10,000 when each addOne trims as much as it adds.
  state.counters["rows"] = model.rowCount();
}

// The page in a window, as the composition root mounts it, on the history notifier.
class Page {
 public:
  // Members are built in declaration order, so `shown` is filled before `history` copies it.
  // `view`, declared last, is destroyed first, before the objects its QML refers to.
  Page() : shown(fixture().initial()), history(shown) {
    registry.setLocale(i18n::AppLocale::en);
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    // The engine takes ownership of the provider, which is why release() is called. 200 << 20 is
    // 209,715,200.
    view.engine()->addImageProvider(
        QString::fromLatin1(ui::CachedImageProvider::kProviderId),
        std::make_unique<ui::CachedImageProvider>(200 << 20, &failures).release());
    sharePlatform.isAvailable = false;
    ui::registerViewModels(*view.engine(), {
                                               .historyModel = &model,
                                               .historyController = &controller,
                                               .cardTexts = &cardTexts,
                                               .imageFailures = &failures,
                                               .search = &search,
                                               .share = &share,
                                               .dragSource = &dragSource,
                                               .dropTarget = &dropTarget,
                                               .theme = &theme,
                                               .icons = &icons,
                                               .tr = &tr,
                                           });
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // These are set before setSource so the root object is created with them rather than changed
    // afterwards.
    view.setInitialProperties(
        {{QStringLiteral("appBar"), QVariant::fromValue<QObject*>(nullptr)},
         {QStringLiteral("bottomBar"), QVariant::fromValue<QObject*>(nullptr)},
         {QStringLiteral("searchOpen"), false}});
    view.resize(400, 720);
    view.setSource(QUrl(QStringLiteral("qrc:/Vellicor/pages/HistoryPage.qml")));
    view.show();
    // Found by objectName. The card lookups and the scroll benchmark call into this item.
    list = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("historyList"));
    // Lets the window appear and the page finish its first layout before any measurement.
    settle(800);
  }

  // Runs the event loop continuously for `ms`, up to 5 ms per processEvents call, so timers and
  // queued signals are delivered rather than slept through.
  void settle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  // Waits for the next frame on screen; false after a second without one.
  bool nextFrame() {
    bool swapped = false;
    // Connected before update() so the swap this call asks for cannot be missed. The queued
    // connection runs the lambda on this thread inside processEvents. The connection is dropped
    // before returning because the lambda refers to a local.
    const QMetaObject::Connection c = QObject::connect(
        &view, &QQuickWindow::frameSwapped, &view, [&] { swapped = true; }, Qt::QueuedConnection);
    view.update();
    QElapsedTimer timer;
    timer.start();
    while (!swapped && timer.elapsed() < 1000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    QObject::disconnect(c);
    return swapped;
  }

  QQuickItem* card(int row) const {
    QQuickItem* item = nullptr;
    // Calls the list's itemAtIndex by name. The result is null for a row that has no card yet.
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item),
                              Q_ARG(int, row));
    return item;
  }

  clock::SystemClock clock;
  filter::FilteredHistory shown;
  state::Notifier<filter::FilteredHistory> history;
  ui::HistoryListModel model{history, [] { return fixture().imagesDir(); }};
  i18n::TranslationRegistry registry;
  i18n::TranslationScope scope{registry};
  ui::QmlTranslations tr{scope};
  style::testing::FakeDarkPreference dark;
  style::Theme theme{dark};
  style::IconTable icons;
  ui::ImageFailures failures;
  // The actions are stubs that complete at once, so the controller never touches the real
  // clipboard or window.
  ui::HistoryController controller{
      model, clock,
      ui::HistoryActions{
          .copyEntry = [](const ClipboardEntry&) { return QtFuture::makeReadyFuture(true); },
          .hideWindow = [] { return QtFuture::makeReadyFuture(); },
          .deleteEntry = [](std::int64_t) {},
          .setFavorite = [](std::int64_t, bool) {},
          .clearClipboard = [] {}}};
  ui::CardTexts cardTexts{model, scope, [] { return fixture().imagesDir(); }};
  filter::SearchTextCache cache;
  filter::FilterNotifier filter{cache};
  state::Notifier<QStringList> appNames;
  ui::search::SearchController search{
      {.filter = filter, .appNames = appNames, .filteredHistory = history}};
  share::RecordingShare sharePlatform;
  // These lambdas capture `this` and are valid only while the Page lives.
  ui::ShareController share{sharePlatform, [this](qint64 id) { return model.entryById(id); },
                            [] { return fixture().imagesDir(); }, [](const QString&) {}};
  ui::dragdrop::DragSource dragSource{[this](qint64 id) { return model.entryById(id); },
                                      [] { return fixture().imagesDir(); }};
  ui::dragdrop::DropTarget dropTarget{dragSource, {}};
  QQuickView view;
  QQuickItem* list = nullptr;
};

// One new entry on top of the shown 10,000: the model's update, the view's layout and the
// next frame. Counts the cards of existing rows that were made again (must stay 0).
void BM_PageAddOne(benchmark::State& state) {
  Page page;
  int recreated = 0;
  for (auto _ : state) {
    QList<QQuickItem*> before;
    // After the prepend, a reused card for old row r should appear at row r + 1. Any other item
    // there counts as recreated. Rows that had no card are skipped.
    for (int row = 0; row < 3; ++row) {  // cards that stay in view
      before.append(page.card(row));
    }
    Fixture::addOne(page.shown);
    QElapsedTimer timer;
    timer.start();
    // The notifier drives the model update. The timer covers this update plus the wait for the
    // frame that shows it.
    page.history.set(page.shown);
    const bool drawn = page.nextFrame();
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    if (!drawn) {
      state.SkipWithError("no frame");
      break;
    }
    for (int row = 0; row < before.size(); ++row) {
      if (before[row] != nullptr && page.card(row + 1) != before[row]) {
        ++recreated;
      }
    }
    // Runs outside the timed span, so the next iteration starts from a settled list.
    page.settle(650);  // the card has grown in, the list is live again
  }
  state.counters["recreated"] = recreated;
}

// A scripted scroll: 24 px further at every frame, 600 frames from the top. Frame time is the
// interval between two frameSwapped signals.
void BM_ScrollFrames(benchmark::State& state) {
  Page page;
  std::vector<double> intervals;
  for (auto _ : state) {
    // Each iteration restarts the scroll from the top.
    QMetaObject::invokeMethod(page.list, "positionViewAtBeginning");
    page.settle(300);
    QElapsedTimer clock;
    qint64 last = -1;
    int frames = 0;
    constexpr int kFrames = 600;
    // Each swap records the gap since the previous one, then scrolls 24 px, which causes the next
    // frame. The first swap only sets `last`, so 600 frames yield 599 intervals.
    const QMetaObject::Connection c = QObject::connect(
        &page.view, &QQuickWindow::frameSwapped, &page.view,
        [&] {
          const qint64 now = clock.nsecsElapsed();
          if (last >= 0) {
            intervals.push_back(static_cast<double>(now - last) / 1e6);
          }
          last = now;
          ++frames;
          page.list->setProperty("contentY", page.list->property("contentY").toReal() + 24);
        },
        Qt::QueuedConnection);
    clock.start();
    // This first step starts the frame-by-frame chain.
    page.list->setProperty("contentY", page.list->property("contentY").toReal() + 24);
    QElapsedTimer guard;
    guard.start();
    // Stops after 600 frames, or after 60 s if frames stop coming.
    while (frames < kFrames && guard.elapsed() < 60'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    QObject::disconnect(c);
    // Reports the mean time per frame. std::max keeps the division valid when no frame arrived.
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9 / std::max(frames, 1));
  }
  // Intervals from all iterations are pooled and sorted for the quantiles below.
  std::sort(intervals.begin(), intervals.end());
  if (intervals.empty()) {
    state.SkipWithError("no frames");
    return;
  }
  // Takes the index floor(q · n), capped at n − 1. With 3 × 599 = 1797 intervals, the median is
  // element 898, p95 is 1707 and p99 is 1779.
  const auto at = [&](double q) {
    return intervals[std::min(intervals.size() - 1,
                              static_cast<std::size_t>(q * intervals.size()))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = intervals.back();
  state.counters["over_16ms"] = static_cast<double>(
      std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 16.0; }));
  // Counts intervals, which is one fewer than the frames drawn in each iteration.
  state.counters["frames"] = static_cast<double>(intervals.size());
}

// Fixed iteration counts. Each benchmark reports its own measured time through SetIterationTime.
BENCHMARK(BM_ModelAddOne)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_PageAddOne)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ScrollFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Set before any QML is loaded; the pages are created only inside the benchmarks.
  QQuickStyle::setStyle(QStringLiteral("Material"));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
