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
  explicit Vellicor(const QString& dataHome, const QString& runtimeDir = {},
                    const QStringList& arguments = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    if (!runtimeDir.isEmpty()) {
      env.insert("XDG_RUNTIME_DIR", runtimeDir);
    }
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(VELLICOR_EXE, arguments);
  }
  qint64 pid() const { return process_.processId(); }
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

QByteArray redPng() {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The soft and hard "Max core file size" of a running process.
QStringList coreLimits(qint64 pid) {
  QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
  if (!limits.open(QIODevice::ReadOnly)) {
    return {};
  }
  for (const QString& line : QString::fromLatin1(limits.readAll()).split('\n')) {
    if (line.startsWith("Max core file size")) {
      return line.mid(26).split(' ', Qt::SkipEmptyParts).mid(0, 2);
    }
  }
  return {};
}

// With encryption on nothing copied lies on disk in the clear, the process cannot dump its
// memory, and a copied value cannot write lines of its own into the log.
TEST(VellicorAtRest, ImagesEncryptedNoCoreDumpsAndAnUnforgeableLog) {
  KeyringDaemon keyring;
  QTemporaryDir data;
  const QString runtime = QDir(data.path()).filePath("run");
  ASSERT_TRUE(QDir().mkpath(runtime));
  QFile::setPermissions(runtime,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString images = QDir(data.path()).filePath("vellicor/images");
  const QByteArray png = redPng();

  // The start captures what the clipboard holds (an earlier test's copy, or this text when
  // xclip took the clipboard first): the copies below are counted once this text is in.
  copyWithXclip("there at the start", "UTF8_STRING");
  Vellicor app(data.path(), runtime, {"-v"});
  ASSERT_TRUE(app.waitForOutput("Start-up complete")) << app.output().toStdString();
  EXPECT_EQ(
      app.output().count("[PersistenceService] History box \"history_enc\" is open (encrypted"), 1)
      << app.output().toStdString();
  EXPECT_EQ(coreLimits(app.pid()), QStringList({"0", "0"}));
  ASSERT_TRUE(app.waitForOutput("Clipboard state: ClipboardState(text: 18 B"))
      << app.output().toStdString();

  const int states = static_cast<int>(app.output().count("Clipboard state:"));
  copyWithXclip(png, "image/png");
  ASSERT_TRUE(app.waitForOutput("Clipboard state:", states + 1)) << app.output().toStdString();
  const int fileLists = static_cast<int>(app.output().count("Clipboard files:"));
  const QString forged = "2026-01-01 00:00:00.000 [WARNING] [PersistenceService] forged";
  copyWithXclip(
      "file:///tmp/a%0A2026-01-01%2000:00:00.000%20%5BWARNING%5D%20%5BPersistenceService"
      "%5D%20forged\r\nfile:///tmp/%1B%5B31mred\r\n",
      "text/uri-list");
  ASSERT_TRUE(app.waitForOutput("Clipboard files:", fileLists + 1)) << app.output().toStdString();
  EXPECT_EQ(app.terminate(), 0);

  const QStringList stored = QDir(images).entryList(QDir::Files);
  ASSERT_EQ(stored.size(), 1) << app.output().toStdString();
  QFile file(QDir(images).filePath(stored[0]));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray onDisk = file.readAll();
  EXPECT_FALSE(onDisk.startsWith("\x89PNG")) << "the image file is a plain PNG";
  EXPECT_FALSE(onDisk.contains(png.mid(16, 32)));
  EXPECT_EQ(modeOf(file.fileName()), 0600U);

  for (const QString& line : app.output().split('\n')) {
    EXPECT_FALSE(line.startsWith(forged)) << "a copied path forged a log line";
    EXPECT_FALSE(line.contains(QChar(0x1b))) << "an escape code reached the terminal";
  }
  EXPECT_TRUE(app.output().contains("/tmp/a\\n2026-01-01")) << app.output().toStdString();
  const QDir handOff(QDir(runtime).filePath("vellicor/handoff"));
  EXPECT_TRUE(!handOff.exists() || handOff.entryList(QDir::Files | QDir::Hidden).isEmpty());

  // The history still holds both copies, the image under the name of its encrypted file.
  const StoredHistory history(data.path());
  const auto entries = history->initialHistory();
  ASSERT_GE(entries.size(), 2);
  EXPECT_EQ(entries[0].filePaths().value(0),
            "/tmp/a\n2026-01-01 00:00:00.000 [WARNING] [PersistenceService] forged");
  EXPECT_EQ(entries[1].imageFile, stored[0]);
}

}  // namespace
}  // namespace vellicor::app
