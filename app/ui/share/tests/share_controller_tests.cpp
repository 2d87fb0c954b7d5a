/*
 * Tests ShareController against two fake platforms. RecordingShare keeps the paths it was handed,
 * plus the first file's bytes and permission bits at that moment. AnsweringShare settles its
 * future at once or later from a timer, optionally with a ShareError. The first test checks that a
 * failure reaches showError however late it comes, and that a success reports nothing. The second
 * checks that an encrypted stored image goes out as a private plain copy in the hand-off folder
 * that is gone afterwards, and that a missing stored file reports an error.
 */
#include "core/storedimages/stored_images.h"
#include "ui/share/share_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vellicor::ui {
namespace {

// Records what it was handed and how the file looked at that moment.
class RecordingShare : public share::SharePlatform {
 public:
  bool available() const override { return true; }
  QFuture<void> shareFiles(const QStringList& paths, const QRectF&) override {
    shared = paths;
    QFile file(paths.value(0));
    if (file.open(QIODevice::ReadOnly)) {
      bytes = file.readAll();
    }
    struct stat info {};
    if (::stat(QFile::encodeName(paths.value(0)).constData(), &info) == 0) {
      // Only the permission bits are kept, for example 0600 for a file only its owner may read and
      // write.
      mode = info.st_mode & 0777;
    }
    return QtFuture::makeReadyFuture();
  }
  QFuture<void> shareText(const QString&, const QRectF&) override {
    return QtFuture::makeReadyFuture();
  }

  QStringList shared;
  QByteArray bytes;
  mode_t mode = 0;
};

// Answers a text request as told: at once or from the event loop after `delayMs`, with success
// or with `failure`, the way a mail program's launcher exits.
class AnsweringShare : public share::SharePlatform {
 public:
  bool available() const override { return true; }
  QFuture<void> shareFiles(const QStringList&, const QRectF&) override { return answer(); }
  QFuture<void> shareText(const QString&, const QRectF&) override { return answer(); }

  std::optional<int> delayMs;
  std::optional<QString> failure;

 private:
  QFuture<void> answer() {
    // The promise is shared, so a delayed settle can still reach it after answer() has returned.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // failure is copied when answer() runs, so a timer that fires later uses the value set for
    // that case.
    auto settle = [promise, failure = failure] {
      if (failure) {
        // The exception is set before finish, so the future finishes as failed and takeResult
        // rethrows it.
        promise->setException(std::make_exception_ptr(share::ShareError(failure->toStdString())));
      }
      promise->finish();
    };
    if (delayMs) {
      QTimer::singleShot(*delayMs, settle);
    } else {
      settle();
    }
    return promise->future();
  }
};

TEST(ShareController, AFailedRequestReachesTheErrorSnackBarHoweverLateItFails) {
  int argc = 1;
  char name[] = "share_controller_tests";
  char* argv[] = {name, nullptr};
  // QSignalSpy::wait and QTimer need an event loop, hence a QCoreApplication in each test.
  QCoreApplication app(argc, argv);
  records::ClipboardEntry entry;
  entry.id = 9;
  entry.text = QStringLiteral("a text to mail");
  const QString reason =
      QStringLiteral("xdg-email failed: a required tool could not be found (no method)");
  struct Case {
    const char* name;
    std::optional<int> delayMs;
    std::optional<QString> failure;
  };
  const Case cases[] = {
      {"fails at once", std::nullopt, reason},
      {"fails from the event loop", 0, reason},
      {"fails a while later", 300, reason},
      {"handed over later", 50, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnsweringShare platform;
    platform.delayMs = c.delayMs;
    platform.failure = c.failure;
    QStringList errors;
    ShareController controller(
        platform, [&](qint64) { return std::optional(entry); }, [] { return QString(); },
        [&](const QString& e) { errors.append(e); });
    QSignalSpy finished(&controller, &ShareController::finished);
    controller.shareEntry(9, QRectF(0, 0, 10, 10));
    // In the "fails at once" case finished may already have fired inside shareEntry, so the count
    // is checked before waiting.
    ASSERT_TRUE(finished.size() == 1 || finished.wait(5000));
    EXPECT_EQ(errors, c.failure ? QStringList{*c.failure} : QStringList{});
  }
}

TEST(ShareController, AnEncryptedImageIsSharedAsAPrivateCopyThatIsRemoved) {
  int argc = 1;
  char name[] = "share_controller_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir home;
  const QString imagesDir = QDir(home.path()).filePath("images");
  ASSERT_TRUE(QDir().mkpath(imagesDir));
  storedimages::StoredImages stored(QDir(home.path()).filePath("runtime/vellicor/handoff"));
  historykey::HistoryKey::Bytes key{};
  key.fill(5);
  stored.use(imagesDir, historykey::HistoryKey(key), std::nullopt);
  const QByteArray png("\x89PNG\r\n\x1a\nnot really pixels");
  {
    QFile file(QDir(imagesDir).filePath("Vellicor_2026-03-07_09.05.02.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The image is written in the form toDisk gives it. Shared bytes equal to png therefore show
    // that the platform got a decoded copy.
    file.write(stored.toDisk(png));
  }
  records::ClipboardEntry entry;
  entry.id = 4;
  entry.imageFile = QStringLiteral("Vellicor_2026-03-07_09.05.02.png");
  RecordingShare platform;
  QStringList errors;
  ShareController controller(
      platform, [&](qint64) { return std::optional(entry); }, [&] { return imagesDir; },
      [&](const QString& e) { errors.append(e); },
      {.open = [&](const QString& path) { return stored.handOff(path); },
       .release = [&](const QString& path) { stored.release(path); }});
  QSignalSpy finished(&controller, &ShareController::finished);
  controller.shareEntry(4, QRectF(0, 0, 10, 10));
  ASSERT_TRUE(finished.size() == 1 || finished.wait(2000));

  EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
  ASSERT_EQ(platform.shared.size(), 1);
  const QString copy = platform.shared[0];
  // The copy lies under the hand-off folder, keeps the stored file's name, holds the plain bytes
  // with mode 0600, and is removed once the request has been handed over.
  EXPECT_TRUE(copy.startsWith(stored.handOffDir())) << copy.toStdString();
  EXPECT_EQ(QFileInfo(copy).fileName(), *entry.imageFile);
  EXPECT_EQ(platform.bytes, png);
  EXPECT_EQ(platform.mode, 0600u);
  EXPECT_FALSE(QFileInfo::exists(copy));

  // A stored file that is gone fails as before, with nothing handed out.
  QFile::remove(QDir(imagesDir).filePath(*entry.imageFile));
  controller.shareEntry(4, QRectF(0, 0, 10, 10));
  // The spy keeps the first emission, so this second call is complete at a count of 2.
  ASSERT_TRUE(finished.size() == 2 || finished.wait(2000));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].startsWith("File not found")) << errors[0].toStdString();
}

}  // namespace
}  // namespace vellicor::ui
