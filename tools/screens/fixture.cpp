/*
 * Fills a freshly opened desktop history store with sample clipboard entries. writeFixture opens
 * persistence with a quillet engine, the secret-service store and a language registry, pumping the
 * event loop until the open finishes or 30 s pass, and stops there for Fixture::empty. Otherwise
 * historyEntries builds ten entries of varied kinds, writing the image and files they refer to,
 * and persistHistory stores them. Any failed write or open throws std::runtime_error.
 */
#include "fixture.h"

#include "core/persistence/desktop_persistence.h"
#include "core/persistence/quillet_history_engine.h"
#include "core/records/clipboard_entry.h"
#include "i18n/system_locale_source.h"
#include "i18n/translation_registry.h"
#include "securestore/secret_service_store.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <stdexcept>

namespace vellicor::screens {
namespace {

using records::ClipboardEntry;
using records::ClipboardEntryFile;

// The shapes are placed by fractions of width and height, so any size gives the same scene; both
// sun radii use the height, so the sun stays round whatever the width.
QImage picture(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, height);
  sky.setColorAt(0, QColor(0x3a, 0x7b, 0xd5));
  sky.setColorAt(1, QColor(0xf6, 0xc1, 0x77));
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xff, 0xe0, 0x82));
  painter.drawEllipse(QPointF(width * 0.72, height * 0.38), height * 0.12, height * 0.12);
  QPainterPath hills;
  hills.moveTo(0, height);
  hills.cubicTo(width * 0.25, height * 0.45, width * 0.45, height * 0.95, width * 0.65,
                height * 0.6);
  hills.cubicTo(width * 0.8, height * 0.4, width * 0.9, height * 0.7, width, height * 0.55);
  hills.lineTo(width, height);
  hills.closeSubpath();
  painter.setBrush(QColor(0x2e, 0x5e, 0x3e));
  painter.drawPath(hills);
  return image;
}

// Throws when the file cannot be opened or not every byte was written, so a half-written fixture
// stops the run.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

// Returns six entries in order: the report, the photo, the empty folder, and then the three files
// from the loop.
QList<ClipboardEntryFile> makeFiles(const QString& filesDir) {
  QDir dir(filesDir);
  dir.mkpath(QStringLiteral("Holiday photos"));
  const QString report = dir.filePath(QStringLiteral("Quarterly report.pdf"));
  writeFile(report, QByteArrayLiteral("%PDF-1.4\n%fixture\n"));
  const QString photo = dir.filePath(QStringLiteral("beach.png"));
  if (!picture(800, 600).save(photo)) {
    throw std::runtime_error("cannot write " + photo.toStdString());
  }
  QList<ClipboardEntryFile> files{
      {.path = report, .isDirectory = false},
      {.path = photo, .isDirectory = false},
      {.path = dir.filePath(QStringLiteral("Holiday photos")), .isDirectory = true}};
  // More than a card has room for: the row ends in "+N". One in a folder with a dot in its
  // name and none in its own.
  dir.mkpath(QStringLiteral("v.1"));
  // "v.1/ab" lies inside the dotted folder made just above, which must exist before the write.
  for (const char* name : {"notes.txt", "budget.xlsx", "v.1/ab"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    writeFile(path, QByteArrayLiteral("fixture\n"));
    files.append({.path = path, .isDirectory = false});
  }
  return files;
}

// Builds sixty numbered paragraphs, each ending in a newline.
QString longText() {
  QString text;
  for (int i = 1; i <= 60; ++i) {
    text += QStringLiteral(
                "Paragraph %1. The quick brown fox jumps over the lazy dog while the clipboard "
                "keeps every word of this long note, far more than a card shows.\n")
                .arg(i);
  }
  return text;
}

QList<ClipboardEntry> historyEntries(const QString& imagesDir, const QString& filesDir,
                                     const std::function<std::int64_t()>& nextId) {
  const QString imageName = QStringLiteral("fixture-sunset.png");
  if (!picture(1200, 700).save(QDir(imagesDir).filePath(imageName))) {
    throw std::runtime_error("cannot write the fixture image");
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QList<ClipboardEntry> list;
  // Each entry gets the caller's next id, a hash of 1000 plus that id so every hash differs, and a
  // timestamp secondsAgo before one shared now; id 7 gives hash 1007.
  auto add = [&](ClipboardEntry entry, qint64 secondsAgo) {
    entry.id = nextId();
    entry.hash = 1000 + entry.id;
    entry.timestamp = now.addSecs(-secondsAgo);
    list.append(std::move(entry));
  };
  // Ages grow from 4 minutes to 400 days, so the list runs newest first.
  add({.text = QStringLiteral("Meet at the north entrance at 9:30, bring the badge."),
       .appName = QStringLiteral("Text Editor")},
      4 * 60);
  add({.text = QStringLiteral("Release notes: faster start-up, a new search bar."),
       .html = QStringLiteral("<p><b>Release notes:</b> faster start-up, a new <i>search</i> "
                              "bar.</p>"),
       .appName = QStringLiteral("Browser")},
      38 * 60);
  add({.text = QStringLiteral("Image 1200 × 700"),
       .imageFile = imageName,
       .appName = QStringLiteral("Image Viewer")},
      3 * 3600);
  add({.files = makeFiles(filesDir), .appName = QStringLiteral("Files")}, 26 * 3600);
  add({.text = QStringLiteral("Jane Doe\n12 Main Street\nSpringfield\nIL 62701\nUnited States\n"
                              "+1 555 0100"),
       .appName = QStringLiteral("Contacts")},
      2 * 86400);
  // Only spaces; it is one minute older than the address entry.
  add({.text = QStringLiteral("     "), .appName = QStringLiteral("Text Editor")}, 2 * 86400 + 60);
  add({.text = QStringLiteral("for (const auto& entry : history) {\n  show(entry);\n}"),
       .appName = QStringLiteral("Terminal"),
       .isFavorite = true},
      3 * 86400);
  add({.text = longText(), .appName = QStringLiteral("Text Editor")}, 15 * 86400);
  add({.text = QStringLiteral("https://example.org/docs/getting-started"),
       .appName = QStringLiteral("Browser")},
      70 * 86400);
  add({.text = QStringLiteral("مرحبا بالعالم — نص عربي قصير"),
       .appName = QStringLiteral("Text Editor")},
      400 * 86400);
  return list;
}

}  // namespace

void writeFixture(Fixture fixture, const QString& filesDir) {
  auto engine = persistence::makeOwnedQuilletHistoryEngine();
  platform::linux_desktop::SecretServiceStore secureStore;
  i18n::QtSystemLocaleSource locales;
  i18n::TranslationRegistry languages(i18n::loadLanguageData, &locales);
  QFuture<std::shared_ptr<persistence::PersistenceService>> opening =
      persistence::initDesktopPersistence(
          {.secureStore = secureStore, .engine = *engine, .languages = languages});
  // Polls with processEvents because the open may need this thread's event loop, and throws after
  // 30 s.
  const QDeadlineTimer deadline(30000);
  while (!opening.isFinished()) {
    if (deadline.hasExpired()) {
      throw std::runtime_error("the fixture's store did not open within 30 s");
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  const std::shared_ptr<persistence::PersistenceService> service = opening.result();
  // For the empty fixture the store is only opened and nothing is written.
  if (fixture == Fixture::empty) {
    return;
  }
  // Both folders must exist before historyEntries writes the image and files into them.
  QDir().mkpath(service->imagesDir());
  QDir().mkpath(filesDir);
  // Ids from the box's counter, so entries captured later get fresh ones.
  const QList<ClipboardEntry> list =
      historyEntries(service->imagesDir(), filesDir, [&] { return service->nextEntryId(); });
  // The same list is passed as order and as entries, and writeOrder is set so the stored order
  // follows the list.
  service->persistHistory({.writeOrder = true, .list = list, .entries = list});
}

}  // namespace vellicor::screens
