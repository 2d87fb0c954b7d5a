#include "xdg/desktop_entries.h"
#include "xdg/desktop_entry_index.h"

#include "tests/hostile_files.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

namespace vellicor::runner::xdg {
namespace {

namespace fs = std::filesystem;
using std::chrono_literals::operator""s;
using testing::kHostileCases;
using testing::makeHostile;
using testing::returnsInTime;

TEST(DesktopEntry, ParsesOnlyTheDesktopEntryGroup) {
  const auto entry = parseDesktopEntry(
      "# comment\n[Desktop Entry]\nType=Application\nName=Text Editor\nName[de]=Texteditor\n"
      "Exec = /usr/bin/edit %F\nTryExec=edit\n\n[Desktop Action new]\nName=New Window\n"
      "Exec=/usr/bin/other\n");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->name, "Text Editor");
  EXPECT_EQ(entry->exec, "/usr/bin/edit %F");
  EXPECT_EQ(entry->tryExec, "edit");
  EXPECT_TRUE(entry->application);
  EXPECT_FALSE(entry->hidden);

  EXPECT_FALSE(parseDesktopEntry("[Other]\nName=x\n"));
  EXPECT_FALSE(parseDesktopEntry(""));
  const auto link = parseDesktopEntry("[Desktop Entry]\nType=Link\nHidden=true\nbroken line\n");
  ASSERT_TRUE(link);
  EXPECT_FALSE(link->application);
  EXPECT_TRUE(link->hidden);
}

TEST(DesktopEntry, ExecProgramIsTheFirstWordAfterEnv) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/edit %F", "/usr/bin/edit"},
      {"edit", "edit"},
      {"\"/opt/My App/run\" --flag", "/opt/My App/run"},
      {"\"/opt/a \\\"b\\\"/run\"", "/opt/a \"b\"/run"},
      {"env LANG=C GDK_BACKEND=x11 /usr/bin/edit %U", "/usr/bin/edit"},
      {"/usr/bin/env A=1 prog", "prog"},
      {"  \t prog  arg", "prog"},
      {"env", ""},
      {"", ""},
  };
  for (const auto& [exec, program] : cases) {
    EXPECT_EQ(execProgram(exec), program) << exec;
  }
}

class DesktopEntryLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("vellicor-entries-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "bin");
    fs::create_directories(root_ / "user");
    fs::create_directories(root_ / "system" / "sub");
    program_ = root_ / "bin" / "probe";
    write(program_, "#!/bin/sh\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
  static std::string entry(const std::string& name, const std::string& exec,
                           const std::string& extra = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
  }
  // A fresh index for each lookup: see the index's own tests for what it keeps.
  std::optional<std::string> lookup(const fs::path& executable) const {
    DesktopEntryIndex index({root_ / "user", root_ / "system", root_ / "missing"});
    return index.nameFor(executable, "/nonexistent:" + (root_ / "bin").string());
  }

  fs::path root_;
  fs::path program_;
};

TEST_F(DesktopEntryLookup, MatchesExecAlongThePathAndInSubFolders) {
  write(root_ / "system" / "sub" / "probe.desktop", entry("Probe", "probe --x %U"));
  EXPECT_EQ(lookup(program_), "Probe");
  // A symbolic link to the program is the same file.
  fs::create_symlink(program_, root_ / "bin" / "probe-link");
  EXPECT_EQ(lookup(root_ / "bin" / "probe-link"), "Probe");
  EXPECT_FALSE(lookup(root_ / "bin" / "other"));
}

TEST_F(DesktopEntryLookup, EarlierDirectoriesWinAndHiddenOrForeignEntriesDoNot) {
  write(root_ / "system" / "a.desktop", entry("System Probe", program_.string()));
  write(root_ / "user" / "a.desktop", entry("User Probe", program_.string()));
  EXPECT_EQ(lookup(program_), "User Probe");

  write(root_ / "user" / "a.desktop", entry("Hidden Probe", program_.string(), "Hidden=true\n"));
  EXPECT_EQ(lookup(program_), "System Probe");
  write(root_ / "system" / "a.desktop",
        "[Desktop Entry]\nType=Link\nName=Link\nExec=" + program_.string() + "\n");
  write(root_ / "system" / "b.desktop", entry("", program_.string()));
  EXPECT_FALSE(lookup(program_));
}

TEST_F(DesktopEntryLookup, TryExecCountsWhenExecNamesAWrapper) {
  write(root_ / "system" / "w.desktop",
        entry("Wrapped", "flatpak-like run probe", "TryExec=probe\n"));
  EXPECT_EQ(lookup(program_), "Wrapped");
}

TEST_F(DesktopEntryLookup, HostileEntriesAreSkippedAtOnce) {
  for (const auto& c : kHostileCases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = root_ / c.stem;
    fs::create_directories(folder);
    // Name order puts the hostile entry first.
    const fs::path hostile = folder / "a.desktop";
    ASSERT_TRUE(makeHostile(hostile, c.kind));
    write(folder / "b.desktop", entry("Probe", program_.string()));

    std::optional<DesktopEntry> read;
    std::optional<std::string> name;
    // A bound for hangs only; the benchmark shows the cost.
    EXPECT_TRUE(returnsInTime([&] { read = readDesktopEntryFile(hostile); }, hostile, 5s));
    EXPECT_FALSE(read);
    EXPECT_TRUE(returnsInTime([&] { name = DesktopEntryIndex({folder}).nameFor(program_, ""); },
                              hostile, 5s));
    EXPECT_EQ(name, "Probe");
  }
}

TEST_F(DesktopEntryLookup, OnlyTheFirst64KiBOfAnEntryCount) {
  const std::string comments = [] {
    std::string text;
    while (text.size() < kMaxDesktopEntryBytes + 4096) {
      text += "# a comment line that pads the file\n";
    }
    return text;
  }();
  const std::string head = entry("Early", program_.string());
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"entry then a long tail", head + comments + comments, "Early"},
      {"entry past the limit", comments + head, std::nullopt},
      // The line that the limit cuts is dropped, not read in half.
      {"line across the limit",
       head + comments.substr(0, kMaxDesktopEntryBytes - head.size() - 8) + "Name=Late\n", "Early"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_ / "user");
    fs::create_directories(root_ / "user");
    write(root_ / "user" / "e.desktop", c.text);
    EXPECT_EQ(lookup(program_), c.found);
  }
}

TEST_F(DesktopEntryLookup, TheIndexFollowsChangesBetweenLookups) {
  DesktopEntryIndex index({root_ / "user", root_ / "system"});
  const std::string path = (root_ / "bin").string();
  EXPECT_FALSE(index.nameFor(program_, path));

  write(root_ / "user" / "a.desktop", entry("First", "probe"));
  EXPECT_EQ(index.nameFor(program_, path), "First");
  // Rewritten in place: the folder stays as it was, the file does not.
  write(root_ / "user" / "a.desktop", entry("Second name", "probe"));
  EXPECT_EQ(index.nameFor(program_, path), "Second name");

  fs::remove(root_ / "user" / "a.desktop");
  fs::create_directories(root_ / "system" / "sub" / "deeper");
  write(root_ / "system" / "sub" / "deeper" / "x.desktop", entry("Deeper", "probe"));
  EXPECT_EQ(index.nameFor(program_, path), "Deeper");

  fs::remove(root_ / "system" / "sub" / "deeper" / "x.desktop");
  ASSERT_TRUE(
      makeHostile(root_ / "system" / "sub" / "deeper" / "x.desktop", testing::Hostile::fifo));
  std::optional<std::string> name = "unset";
  EXPECT_TRUE(returnsInTime([&] { name = index.nameFor(program_, path); },
                            root_ / "system" / "sub" / "deeper" / "x.desktop", 5s));
  EXPECT_FALSE(name);
}

}  // namespace
}  // namespace vellicor::runner::xdg
