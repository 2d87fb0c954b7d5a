/*
 * Tests the Linux accent sources against a fake portal process and against kdeglobals text and
 * files, then checks the order in which resolveAccentColor tries them. Each FakePortal starts the
 * helper with the colour arguments it should serve and stops it when it goes out of scope, so each
 * case sees only its own portal.
 */
#include "accent/desktop_accent.h"
#include "core/accent/accent_color.h"
#include "ui/theme/accent.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vellicor::platform::linux_desktop {
namespace {

// The fake portal for as long as the object lives.
class FakePortal {
 public:
  // Waits up to 5 s for the helper to print "ready" before the test reads from it.
  explicit FakePortal(const QStringList& arguments) {
    process_.start(FAKE_ACCENT_PORTAL, arguments);
    EXPECT_TRUE(process_.waitForReadyRead(5000));
    EXPECT_EQ(process_.readLine().trimmed(), "ready");
  }
  ~FakePortal() {
    // Stops the helper and waits at most 3 s for it to exit.
    process_.terminate();
    process_.waitForFinished(3000);
  }

 private:
  QProcess process_;
};

accent::AccentColorSources linuxSources(const QStringList& kdeFiles) {
  // The first source is left empty; the portal is tried before the KDE files given here.
  return {{}, [] { return portalAccentColor(); }, [kdeFiles] { return kdeAccentColor(kdeFiles); }};
}

TEST(PortalAccentColor, ThreeFractionsAreTheAccentAnythingElseIsNone) {
  // With no fake portal running, the call gets no answer and gives none.
  EXPECT_EQ(portalAccentColor(), std::nullopt);  // no portal on this bus
  // 0.24, 0.68 and 0.91 times 255 round to 61, 173 and 232, which is 0xFF3DADE8. Values outside
  // 0..1, NaN and replies that are not three doubles give none.
  const struct {
    QStringList arguments;
    std::optional<theme::Argb> expected;
  } cases[] = {
      {{"0.24", "0.68", "0.91"}, 0xFF3DADE8},
      {{"0", "0", "0"}, 0xFF000000},
      {{"1", "1", "1"}, 0xFFFFFFFF},
      {{"-1", "-1", "-1"}, std::nullopt},  // the portal's "no accent"
      {{"1.5", "0", "0"}, std::nullopt},
      {{"nan", "0", "0"}, std::nullopt},
      {{"string"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    // A fresh portal for each case, stopped at the end of each iteration.
    FakePortal portal(c.arguments);
    EXPECT_EQ(portalAccentColor(), c.expected);
  }
}

TEST(KdeAccentColor, ReadsTheGeneralGroupOfTheFirstFileThatHasIt) {
  // Invalid UTF-8 on a line outside the group is harmless. Inside the value it becomes U+FFFD and
  // fails the number check.
  const struct {
    const char* text;
    std::optional<theme::Argb> expected;
  } cases[] = {
      {"[General]\nAccentColor=61,174,233\n", 0xFF3DAEE9},
      {"[General]\nAccentColor = #e95420\n", 0xFFE95420},
      {"[Colors:View]\nAccentColor=1,2,3\n[General]\nName=x\n", std::nullopt},
      {"[General]\nAccentColor=61,174\n", std::nullopt},
      {"[General]\nAccentColor=61,174,300\n", std::nullopt},
      {"[General]\nAccentColor=#e9542\n", std::nullopt},
      {"[General]\n#AccentColor=1,2,3\n", std::nullopt},
      {"[General]\nAccentColor=1,2,3\nAccentColor=4,5,6\n", 0xFF040506},
      {"\xff\xfe\n[General]\nAccentColor=1,2,3", 0xFF010203},
      {"[General]\nAccentColor=1,2,3\xff\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseKdeAccentColor(c.text), c.expected);
  }

  QTemporaryDir dir;
  const QString fifo = dir.filePath("fifo");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  QFile plain(dir.filePath("kdeglobals"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("[General]\nAccentColor=233,84,32\n");
  plain.close();
  // Only the last path is a regular file. The missing path, the FIFO (opening it would block
  // without a writer), /dev/zero and the directory are skipped. 233,84,32 gives 0xFFE95420.
  EXPECT_EQ(
      kdeAccentColor({dir.filePath("missing"), fifo, "/dev/zero", dir.path(), plain.fileName()}),
      0xFFE95420);
  EXPECT_EQ(kdeAccentColor({fifo, "/dev/zero"}), std::nullopt);
}

TEST(KdeAccentColor, FilesFollowTheXdgConfigDirectories) {
  // The relative entry in XDG_CONFIG_DIRS is dropped; with both variables unset, the list ends in
  // /etc/xdg.
  qputenv("XDG_CONFIG_HOME", "/home/u/conf");
  qputenv("XDG_CONFIG_DIRS", "/etc/a:relative:/etc/b");
  EXPECT_EQ(kdeglobalsFiles(),
            QStringList({"/home/u/conf/kdeglobals", "/etc/a/kdeglobals", "/etc/b/kdeglobals"}));
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("XDG_CONFIG_DIRS");
  EXPECT_EQ(kdeglobalsFiles().last(), "/etc/xdg/kdeglobals");
}

TEST(ResolveAccentColorOnLinux, PortalThenKdeThenTheFallbackSeed) {
  QTemporaryDir dir;
  QFile kde(dir.filePath("kdeglobals"));
  ASSERT_TRUE(kde.open(QIODevice::WriteOnly));
  kde.write("[General]\nAccentColor=61,174,233\n");
  kde.close();
  {
    FakePortal portal({"0.91", "0.33", "0.13"});
    // The portal's 0.91, 0.33 and 0.13 round to 232, 84 and 33 (0xFFE85421) and win over the KDE
    // file; the result is the scheme primary of that seed.
    EXPECT_EQ(accent::resolveAccentColor(linuxSources({kde.fileName()})).argb,
              theme::schemePrimaryOf(0xFFE85421));
  }
  {
    FakePortal portal({"-1", "-1", "-1"});  // a portal without an accent
    // A portal answering -1 gives none, so the KDE file's 61,174,233 becomes the seed.
    EXPECT_EQ(accent::resolveAccentColor(linuxSources({kde.fileName()})).argb,
              theme::schemePrimaryOf(0xFF3DAEE9));
  }
  // With no KDE files and no portal running, the fallback seed 0xFF007AFF is used.
  EXPECT_EQ(accent::resolveAccentColor(linuxSources({})).argb, theme::schemePrimaryOf(0xFF007AFF));
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop

int main(int argc, char** argv) {
  // Created before any test runs, so the Qt process and D-Bus classes the tests use have an
  // application object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
