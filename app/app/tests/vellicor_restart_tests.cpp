// The real vellicor on a desktop with a keyring: what is copied in other programs is in the
// encrypted history after a restart, and the box file holds none of it in plain text.
#include "core/securestore/tests/keyring_daemon.h"
#include "stored_history.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace vellicor::app {
namespace {

using securestore::testing::KeyringDaemon;

// Copies `data` to the clipboard as `type` with xclip (which serves it until the next copy).
void copyWithXclip(const QByteArray& data, const QString& type) {
  QProcess xclip;
  xclip.start("xclip", {"-selection", "clipboard", "-t", type});
  ASSERT_TRUE(xclip.waitForStarted(5000));
  xclip.write(data);
  xclip.closeWriteChannel();
  ASSERT_TRUE(xclip.waitForFinished(5000)) << xclip.readAllStandardError().toStdString();
}

class Vellicor {
 public:
  explicit Vellicor(const QString& dataHome) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(VELLICOR_EXE, {});
  }
  ~Vellicor() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // Reads output until `text` has appeared `times` times in all of it.
  bool waitForOutput(const QString& text, int times = 1, int ms = 15000) {
    QDeadlineTimer deadline(ms);
    while (output_.count(text) < times && !deadline.hasExpired()) {
      process_.waitForReadyRead(100);
      output_ += QString::fromUtf8(process_.readAll());
    }
    return output_.count(text) >= times;
  }
  int terminate() {
    process_.terminate();
    EXPECT_TRUE(process_.waitForFinished(10000));
    output_ += QString::fromUtf8(process_.readAll());
    return process_.exitCode();
  }
  const QString& output() const { return output_; }
  // WARNING lines other than the tray's: this display has no notification area.
  qsizetype unexpectedWarnings() const {
    return output_.count("[WARNING]") - output_.count("[WARNING] [TrayHelper] Failed to init tray");
  }

 private:
  QProcess process_;
  QString output_;
};

mode_t modeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 0777;
}

TEST(VellicorRestart, CopiesSurviveARestartEncryptedAndPrivate) {
  KeyringDaemon keyring;
  QTemporaryDir data;
  const QString support = QDir(data.path()).filePath("vellicor");
  const QByteArray secret = "vellicor-secret-text-4711";

  {
    Vellicor app(data.path());
    ASSERT_TRUE(app.waitForOutput("Start-up complete")) << app.output().toStdString();
    copyWithXclip(secret, "UTF8_STRING");
    ASSERT_TRUE(app.waitForOutput("Clipboard state:", 1)) << app.output().toStdString();
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    image.save(&buffer, "PNG");
    copyWithXclip(png, "image/png");
    ASSERT_TRUE(app.waitForOutput("Clipboard state:", 2)) << app.output().toStdString();
    copyWithXclip("file:///etc/hostname\r\nfile:///tmp\r\n", "text/uri-list");
    ASSERT_TRUE(app.waitForOutput("Clipboard state:", 3)) << app.output().toStdString();
    EXPECT_EQ(app.terminate(), 0);
    EXPECT_FALSE(app.output().contains(QString::fromLatin1(secret))) << "the log shows the copy";
    EXPECT_EQ(app.unexpectedWarnings(), 0) << app.output().toStdString();
  }

  const QString box = QDir(support).filePath("quillet/history_enc.quillet");
  QFile boxFile(box);
  ASSERT_TRUE(boxFile.open(QIODevice::ReadOnly));
  EXPECT_FALSE(boxFile.readAll().contains(secret)) << "the box holds the text in the clear";
  EXPECT_EQ(modeOf(support), 0700U);
  EXPECT_EQ(modeOf(QFileInfo(box).path()), 0700U);
  EXPECT_EQ(modeOf(box), 0600U);

  {
    // What the next start loads: the same entries, newest first, read with the keyring's key.
    const StoredHistory stored(data.path());
    ASSERT_FALSE(stored->inMemoryMode());
    const auto entries = stored->initialHistory();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].filePaths(), QStringList({"/etc/hostname", "/tmp"}));
    ASSERT_TRUE(entries[1].imageFile.has_value());
    EXPECT_TRUE(QFile::exists(QDir(stored->imagesDir()).filePath(*entries[1].imageFile)));
    EXPECT_EQ(entries[2].text, QString::fromLatin1(secret));
  }

  Vellicor again(data.path());
  ASSERT_TRUE(again.waitForOutput("Start-up complete")) << again.output().toStdString();
  EXPECT_EQ(again.terminate(), 0);
  EXPECT_EQ(again.unexpectedWarnings(), 0) << again.output().toStdString();
}

}  // namespace
}  // namespace vellicor::app
