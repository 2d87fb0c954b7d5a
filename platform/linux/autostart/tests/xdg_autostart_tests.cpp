/*
 * Checks the desktop entry's text, the quoting of the program path, the choice of the config
 * folder, and how XdgAutostartEntry behaves with autostart::applyStartAtLogin on real files. The
 * fixture tests work in a folder under the system temp directory, made empty before each test and
 * removed after it, so the entry path starts with no autostart folder at all. The text tests
 * compare whole strings, so any change to the entry's keys, values or order shows up here.
 */
#include "platform/linux/autostart/xdg_autostart_entry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace vellicor::platform::linux_desktop {
namespace {
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class XdgAutostartTest : public ::testing::Test {
 protected:
  XdgAutostartTest() {
    // The process id keeps test binaries that run at the same time apart; remove_all first clears
    // what an earlier crashed run with the same id left.
    root = fs::temp_directory_path() / ("xdg_autostart_tests-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~XdgAutostartTest() override { fs::remove_all(root); }

  fs::path root;
  fs::path file() const { return root / "config" / "autostart" / "vellicor.desktop"; }
};

TEST(XdgAutostartText, EntryStartsTheQuotedProgramWithStartup) {
  EXPECT_EQ(autostartDesktopEntry("Vellicor", "/opt/vellicor/vellicor"),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Vellicor\n"
            "Exec=\"/opt/vellicor/vellicor\" /startup\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
}

TEST(XdgAutostartText, PathsCannotBreakTheQuotesOrTheLine) {
  struct Case {
    std::string path;
    std::string exec;
  };
  // The expected values are C++ literals, so each backslash appears doubled. The path /x/a\b gains
  // one backslash from the Exec quoting, and both are then doubled by the string escaping: four in
  // the value, eight in the literal.
  const Case cases[] = {
      {"/home/a b/vellicor", "\"/home/a b/vellicor\""},
      {"/x/\"q\"", "\"/x/\\\\\"q\\\\\"\""},  // \" quoted, then \ escaped as a string
      {"/x/$HOME`id`", "\"/x/\\\\$HOME\\\\`id\\\\`\""},
      {"/x/a\\b", "\"/x/a\\\\\\\\b\""},
      {"/x/100%", "\"/x/100%%\""},
      {"/x/a\nName=evil", "\"/x/a\\nName=evil\""},
      {"/x/tab\there\r", "\"/x/tab\\there\\r\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quotedExecArgument(c.path), c.exec) << c.path;
    const std::string entry = autostartDesktopEntry("Vellicor", c.path);
    // The entry has six lines. A line feed left unescaped would make a seventh line and, in the
    // sixth case, a second Name key.
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 6) << c.path;
  }
}

// An absolute XDG_CONFIG_HOME wins; a null or relative one falls back to $HOME/.config; an empty
// one with no HOME gives no path.
TEST(XdgAutostartText, ConfigHomeFollowsTheBaseDirectoryRules) {
  EXPECT_EQ(defaultAutostartFile("/cfg", "/home/u"), fs::path("/cfg/autostart/vellicor.desktop"));
  EXPECT_EQ(defaultAutostartFile(nullptr, "/home/u"),
            fs::path("/home/u/.config/autostart/vellicor.desktop"));
  EXPECT_EQ(defaultAutostartFile("relative/cfg", "/home/u"),
            fs::path("/home/u/.config/autostart/vellicor.desktop"));
  EXPECT_EQ(defaultAutostartFile("", nullptr), std::nullopt);
}

TEST_F(XdgAutostartTest, RuleCreatesRemovesAndNeverRewrites) {
  XdgAutostartEntry entry(file(), "/opt/vellicor/vellicor", "Vellicor");
  EXPECT_FALSE(entry.exists());
  autostart::applyStartAtLogin(true, entry);  // the folder does not exist yet
  ASSERT_TRUE(entry.exists());
  EXPECT_EQ(readFile(file()), autostartDesktopEntry("Vellicor", "/opt/vellicor/vellicor"));
  // Only the entry is in the folder: the temporary file beside it was renamed, not left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(file().parent_path()), {}), 1);

  // An entry of an older install location stays as it is while the setting is on.
  XdgAutostartEntry moved(file(), "/usr/local/bin/vellicor", "Vellicor");
  autostart::applyStartAtLogin(true, moved);
  EXPECT_EQ(readFile(file()), autostartDesktopEntry("Vellicor", "/opt/vellicor/vellicor"));

  autostart::applyStartAtLogin(false, moved);
  EXPECT_FALSE(fs::exists(file()));
  // Removing a missing file is not an error for fs::remove with an error code, so turning off
  // twice does not throw.
  autostart::applyStartAtLogin(false, moved);  // absent and off: nothing
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(XdgAutostartTest, WhatSitsInTheWayIsReportedNotOverwritten) {
  // A file where the autostart folder should be.
  fs::create_directories(file().parent_path().parent_path());
  // Writes a regular file named autostart where the folder should be.
  std::ofstream(file().parent_path()) << "not a folder";
  XdgAutostartEntry entry(file(), "/opt/vellicor/vellicor", "Vellicor");
  // Looking at a path under a regular file fails with an error other than "no such file", and
  // exists() reports that by throwing instead of answering false.
  EXPECT_THROW(entry.exists(), std::runtime_error);
  EXPECT_THROW(entry.create(), std::runtime_error);
  EXPECT_EQ(readFile(file().parent_path()), "not a folder");

  // A folder with content at the entry's path: present; removing it fails cleanly.
  fs::remove(file().parent_path());
  fs::create_directories(file() / "inner");
  EXPECT_TRUE(entry.exists());
  // fs::remove does not delete a folder with content, so the removal fails and throws, and the
  // folder stays.
  EXPECT_THROW(autostart::applyStartAtLogin(false, entry), std::runtime_error);
  EXPECT_TRUE(fs::exists(file() / "inner"));

  // A FIFO counts as present and is left alone when enabled.
  fs::remove_all(file());
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  autostart::applyStartAtLogin(true, entry);
  EXPECT_TRUE(fs::is_fifo(file()));

  // A dangling link counts as present too.
  fs::remove(file());
  // symlink_status looks at the link, not its missing target, so the link counts as present.
  fs::create_symlink(root / "missing", file());
  EXPECT_TRUE(entry.exists());
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop
