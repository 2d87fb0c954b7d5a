// The real vellicor against a damaged or failing store: a history of 50 copies, then for each
// damage a restart that must show every entry the box still holds, and a failed write that must
// give one WARNING and one message to the user.
#include "core/securestore/tests/keyring_daemon.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>

namespace vellicor::app {
namespace {

using securestore::testing::KeyringDaemon;

bool runTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

void copyText(const QByteArray& text) {
  QProcess xclip;
  xclip.start("xclip", {"-selection", "clipboard", "-t", "UTF8_STRING"});
  ASSERT_TRUE(xclip.waitForStarted(5000));
  xclip.write(text);
  xclip.closeWriteChannel();
  ASSERT_TRUE(xclip.waitForFinished(5000));
}

class Vellicor {
 public:
  explicit Vellicor(const QString& dataHome, bool sessionBus = true) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dataHome);
    if (!sessionBus) {
      // No keyring (nor anything else of the session) can be reached.
      env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellicor-no-bus");
    }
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
  bool waitForOutput(const QString& text, qsizetype times = 1, int ms = 15000) {
    QDeadlineTimer deadline(ms);
    while (output_.count(text) < times && !deadline.hasExpired()) {
      process_.waitForReadyRead(50);
      output_ += QString::fromUtf8(process_.readAll());
    }
    return output_.count(text) >= times;
  }
  // Copies text in another program and waits until this one has read it.
  void copy(const QByteArray& text) {
    const qsizetype read = output_.count("Clipboard state:");
    copyText(text);
    ASSERT_TRUE(waitForOutput("Clipboard state:", read + 1)) << output_.toStdString();
  }
  // The number of entries the history list showed at start.
  std::optional<int> shownAtStart() {
    if (!waitForOutput("History list: ")) {
      return std::nullopt;
    }
    const auto match = QRegularExpression("History list: (\\d+) entries").match(output_);
    return match.hasMatch() ? std::optional(match.captured(1).toInt()) : std::nullopt;
  }
  int terminate() {
    process_.terminate();
    EXPECT_TRUE(process_.waitForFinished(10000));
    output_ += QString::fromUtf8(process_.readAll());
    return process_.exitCode();
  }
  qsizetype count(const QString& text) const { return output_.count(text); }
  // The WARNING lines of the history store and the store itself.
  QStringList storeWarnings() const {
    QStringList lines;
    for (const QString& line : output_.split('\n')) {
      if (line.contains("[WARNING]") &&
          (line.contains("[PersistenceService]") || line.contains("[Quillet]"))) {
        lines.append(line);
      }
    }
    return lines;
  }
  const QString& output() const { return output_; }

 private:
  QProcess process_;
  QString output_;
};

// One frame of a box file: where it starts and ends, its integer key (when it has one) and
// whether it is a deletion.
struct Frame {
  qsizetype start = 0;
  qsizetype end = 0;
  std::optional<quint32> id;
  QByteArray name;
  bool deletion = false;
};

quint32 u32At(const QByteArray& bytes, qsizetype at) {
  quint32 v = 0;
  std::memcpy(&v, bytes.constData() + at, 4);
  return v;
}

// The frames of an unencrypted box, up to the first one that does not fit.
QList<Frame> framesOf(const QByteArray& bytes) {
  QList<Frame> frames;
  qsizetype at = 0;
  while (at + 9 <= bytes.size()) {
    const quint32 length = u32At(bytes, at);
    if (length < 10 || at + length > bytes.size()) {
      break;
    }
    Frame f{at, at + length, std::nullopt, {}, false};
    qsizetype keyEnd = 0;
    if (bytes[at + 4] == 0) {
      f.id = u32At(bytes, at + 5);
      keyEnd = at + 9;
    } else {
      const int size = static_cast<unsigned char>(bytes[at + 5]);
      f.name = bytes.mid(at + 6, size);
      keyEnd = at + 6 + size;
    }
    f.deletion = keyEnd + 4 == f.end;
    frames.append(f);
    at += length;
  }
  return frames;
}

// The entries a box file holds (integer keys whose last frame is not a deletion).
int entriesIn(const QByteArray& bytes) {
  QSet<quint32> live;
  for (const Frame& f : framesOf(bytes)) {
    if (f.id) {
      if (f.deletion) {
        live.remove(*f.id);
      } else {
        live.insert(*f.id);
      }
    }
  }
  return static_cast<int>(live.size());
}

// The last order record: the whole list, or the change to it a copy writes.
std::optional<Frame> lastOrderFrame(const QByteArray& bytes) {
  std::optional<Frame> last;
  for (const Frame& f : framesOf(bytes)) {
    if (f.name == "__order__" || f.name == "__order_delta__") {
      last = f;
    }
  }
  return last;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A folder mounted over for the scope (tmpfs or a read-only bind), unmounted at the end.
class Mount {
 public:
  static bool possible() { return ::geteuid() == 0; }
  Mount(const QString& folder, const QStringList& mountArguments) : folder_(folder) {
    mounted_ = runTool("mount", mountArguments + QStringList{folder});
  }
  ~Mount() {
    if (mounted_) {
      runTool("umount", {"-l", folder_});
    }
  }
  bool mounted() const { return mounted_; }

 private:
  QString folder_;
  bool mounted_ = false;
};

class StoreDamageProgram : public ::testing::Test {
 protected:
  static constexpr int kCopies = 50;

  // A fresh home with 50 copies in the unencrypted history, made once and copied per case.
  static void SetUpTestSuite() {
    seed_ = new QTemporaryDir();
    QDir(seed_->path()).mkpath("vellicor");
    writeAll(QDir(seed_->path()).filePath("vellicor/preferences.json"),
             R"({"format": 1, "values": {"history_encryption": {"bool": false}}})");
    Vellicor app(seed_->path());
    ASSERT_TRUE(app.waitForOutput("Start-up complete")) << app.output().toStdString();
    for (int i = 0; i < kCopies; ++i) {
      app.copy(QStringLiteral("stored copy %1").arg(i).toUtf8());
    }
    EXPECT_EQ(app.terminate(), 0);
    ASSERT_EQ(
        entriesIn(readAll(QDir(seed_->path()).filePath("vellicor/quillet/history_plain.quillet"))),
        kCopies);
  }
  static void TearDownTestSuite() {
    delete seed_;
    seed_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(seed_, nullptr);
    ASSERT_TRUE(runTool("cp", {"-a", seed_->path() + "/vellicor", home_.path()}));
  }

  QString support() const { return QDir(home_.path()).filePath("vellicor"); }
  QString store() const { return QDir(support()).filePath("quillet"); }
  QString box() const { return QDir(store()).filePath("history_plain.quillet"); }

  // The box cut or changed by `damage`; a restart must show every entry it still holds.
  void expectEveryEntryShown(const std::function<QByteArray(const QByteArray&)>& damage,
                             const char* counts, const QByteArray& copyAfter) {
    const QByteArray damaged = damage(readAll(box()));
    writeAll(box(), damaged);
    const int held = entriesIn(damaged);
    ASSERT_GT(held, kCopies - 3);
    {
      Vellicor app(home_.path());
      EXPECT_EQ(app.shownAtStart(), held) << app.output().toStdString();
      app.copy(copyAfter);
      EXPECT_EQ(app.terminate(), 0);
      const QString warnings = app.storeWarnings().join('\n');
      EXPECT_TRUE(warnings.contains(counts)) << warnings.toStdString();
      EXPECT_EQ(app.count("Told the user"), 0) << app.output().toStdString();
    }
    // Rebuilt for good: the copy after the damage orphaned none of them.
    Vellicor again(home_.path());
    EXPECT_EQ(again.shownAtStart(), held + 1) << again.output().toStdString();
    EXPECT_EQ(again.terminate(), 0);
    EXPECT_TRUE(again.storeWarnings().isEmpty()) << again.storeWarnings().join('\n').toStdString();
  }

  static QTemporaryDir* seed_;
  QTemporaryDir home_;
};

QTemporaryDir* StoreDamageProgram::seed_ = nullptr;

TEST_F(StoreDamageProgram, ACutOrFlippedOrderFrameHidesNoEntry) {
  struct Damage {
    const char* what;
    std::function<QByteArray(const QByteArray&)> apply;
    const char* counts;
  };
  const std::vector<Damage> damages = {
      {"cut inside the frame before the order",
       [](const QByteArray& bytes) {
         const auto order = lastOrderFrame(bytes);
         return order ? bytes.left(order->start - 3) : bytes;
       },
       "entries were put back"},
      {"cut at the order frame's start",
       [](const QByteArray& bytes) {
         const auto order = lastOrderFrame(bytes);
         return order ? bytes.left(order->start) : bytes;
       },
       "entries were put back"},
      {"flipped byte in the order frame",
       [](const QByteArray& bytes) {
         QByteArray flipped = bytes;
         if (const auto order = lastOrderFrame(bytes)) {
           flipped[order->end - 6] = static_cast<char>(flipped[order->end - 6] ^ 0x5a);
         }
         return flipped;
       },
       "entries were put back"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    ASSERT_TRUE(runTool("rm", {"-rf", support()}));
    ASSERT_TRUE(runTool("cp", {"-a", seed_->path() + "/vellicor", home_.path()}));
    ASSERT_TRUE(lastOrderFrame(readAll(box())).has_value());
    expectEveryEntryShown(damage.apply, damage.counts,
                          QByteArray("copied after the damage: ") + damage.what);
  }
}

TEST_F(StoreDamageProgram, GarbledPreferencesKeepAnUnencryptedHistoryUnencrypted) {
  writeAll(QDir(support()).filePath("preferences.json"), "\x01{not json");
  Vellicor app(home_.path());
  EXPECT_EQ(app.shownAtStart(), kCopies) << app.output().toStdString();
  EXPECT_EQ(app.terminate(), 0);
  EXPECT_TRUE(app.output().contains("so encryption stays off")) << app.output().toStdString();
  EXPECT_FALSE(QFile::exists(QDir(store()).filePath("history_enc.quillet")));
}

TEST_F(StoreDamageProgram, CopiesMadeWhileTheKeyringIsAwayAreMergedWhenItIsBack) {
  writeAll(QDir(support()).filePath("preferences.json"),
           R"({"format": 1, "values": {"history_encryption": {"bool": true}}})");
  KeyringDaemon keyring;
  {
    // The plain history of before, kept encrypted from here on.
    Vellicor app(home_.path());
    EXPECT_EQ(app.shownAtStart(), kCopies) << app.output().toStdString();
    EXPECT_EQ(app.terminate(), 0);
  }
  ASSERT_FALSE(QFile::exists(box()));
  {
    Vellicor away(home_.path(), false);
    // The encrypted history needs its key: at most the clipboard of the start is shown.
    EXPECT_LE(away.shownAtStart().value_or(kCopies), 1) << away.output().toStdString();
    away.copy("copied while the keyring is away");
    away.copy("copied while the keyring is away, too");
    EXPECT_EQ(away.terminate(), 0);
  }
  ASSERT_TRUE(QFile::exists(box()));
  Vellicor back(home_.path());
  EXPECT_EQ(back.shownAtStart(), kCopies + 2) << back.output().toStdString();
  EXPECT_EQ(back.terminate(), 0);
  EXPECT_TRUE(QDir(store()).entryList({"history_plain*"}).isEmpty())
      << QDir(store()).entryList().join(", ").toStdString();
  EXPECT_FALSE(readAll(QDir(store()).filePath("history_enc.quillet")).contains("keyring is away"));
}

TEST_F(StoreDamageProgram, AReadOnlyBoxIsShownAndItsCopiesSavedOnceItIsWritable) {
  std::optional<Mount> readOnly;
  if (Mount::possible()) {
    ASSERT_TRUE(runTool("mount", {"--bind", store(), store()}));
    readOnly.emplace(store(), QStringList{"-o", "remount,bind,ro"});
    ASSERT_TRUE(readOnly->mounted());
  } else {
    ASSERT_TRUE(runTool("chmod", {"-R", "a-w", store()}));
  }
  Vellicor app(home_.path());
  EXPECT_EQ(app.shownAtStart(), kCopies) << app.output().toStdString();
  app.copy("copied while read-only");
  app.copy("copied while read-only, too");
  ASSERT_TRUE(app.waitForOutput("Told the user")) << app.output().toStdString();
  EXPECT_EQ(app.storeWarnings().size(), 1) << app.storeWarnings().join('\n').toStdString();
  EXPECT_EQ(app.count("Told the user"), 1);

  // Writable again: the next copy brings every kept one into the box.
  if (readOnly) {
    readOnly.reset();
  } else {
    ASSERT_TRUE(runTool("chmod", {"-R", "u+w", store()}));
  }
  app.copy("copied once writable");
  ASSERT_TRUE(app.waitForOutput("is saved again")) << app.output().toStdString();
  EXPECT_EQ(app.terminate(), 0);
  EXPECT_EQ(entriesIn(readAll(box())), kCopies + 3);
}

TEST_F(StoreDamageProgram, AFullDiskCostsNoCopyAndIsToldOnce) {
  if (!Mount::possible()) {
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  }
  // The store on a small file system of its own.
  const QString saved = QDir(home_.path()).filePath("saved");
  ASSERT_TRUE(runTool("cp", {"-a", store(), saved}));
  const Mount tmpfs(store(), {"-t", "tmpfs", "-o", "size=256k,mode=0700", "tmpfs"});
  ASSERT_TRUE(tmpfs.mounted());
  ASSERT_TRUE(runTool("sh", {"-c", "cp -a '" + saved + "'/. '" + store() + "'"}));

  Vellicor app(home_.path());
  EXPECT_EQ(app.shownAtStart(), kCopies) << app.output().toStdString();
  const QString filler = QDir(store()).filePath("filler");
  runTool("sh", {"-c", "dd if=/dev/zero of='" + filler + "' bs=4k 2>/dev/null; true"});
  // Each copy needs pages of its own.
  const QByteArray big(6000, 'x');
  for (int i = 0; i < 3; ++i) {
    app.copy(QByteArray::number(i) + " copied on a full disk " + big);
  }
  ASSERT_TRUE(app.waitForOutput("Told the user")) << app.output().toStdString();
  EXPECT_EQ(app.storeWarnings().size(), 1) << app.storeWarnings().join('\n').toStdString();
  EXPECT_TRUE(app.storeWarnings().join('\n').contains("No space left on device"));
  EXPECT_EQ(app.count("Told the user"), 1);

  ASSERT_TRUE(QFile::remove(filler));
  app.copy("copied with space again");
  ASSERT_TRUE(app.waitForOutput("is saved again")) << app.output().toStdString();
  EXPECT_EQ(app.terminate(), 0);
  EXPECT_EQ(entriesIn(readAll(box())), kCopies + 4);
  Vellicor again(home_.path());
  EXPECT_EQ(again.shownAtStart(), kCopies + 4) << again.output().toStdString();
  EXPECT_EQ(again.terminate(), 0);
}

}  // namespace
}  // namespace vellicor::app
