/*
 * Tests the foreground-application naming chain against FakeLookups, an in-memory desktop of
 * windows, processes and string tables. Each test fills the tables, makes one window the
 * foreground and checks the name frontAppName returns. The cases cover classic programs, app user
 * model ids from window properties or from the process, the frame host whose hosted child supplies
 * the name, and the picker host whose owner supplies it. The helper test checks path splitting,
 * comparison without case and the version sub-block path.
 */
#include "runner/common/front_app_name.h"

#include <gtest/gtest.h>

#include <map>

namespace vellicor::runner {
namespace {

// Answers for one window; a default entry has process 0, no owners, no children, an empty title
// and no properties.
struct FakeWindow {
  std::uint32_t processId = 0;
  WindowRef owner = 0;
  WindowRef rootOwner = 0;
  std::vector<WindowRef> children;
  std::u16string title;
  std::optional<std::u16string> relaunchResource;
  std::optional<std::u16string> appUserModelId;
};

struct FakeProcess {
  std::u16string imagePath;
  std::optional<std::u16string> appUserModelId;
};

// A desktop of windows and processes; every lookup answers from these tables.
class FakeLookups : public FrontAppLookups {
 public:
  WindowRef foregroundWindow() override { return foreground; }
  std::uint32_t windowProcessId(WindowRef w) override { return window(w).processId; }
  WindowRef ownerWindow(WindowRef w) override { return window(w).owner; }
  WindowRef rootOwnerWindow(WindowRef w) override { return window(w).rootOwner; }
  std::vector<WindowRef> childWindows(WindowRef w) override { return window(w).children; }
  std::u16string windowTitle(WindowRef w) override { return window(w).title; }
  std::optional<std::u16string> windowStringProperty(WindowRef w,
                                                     AppUserModelProperty key) override {
    // The key picks the answer: id returns the window's appUserModelId, any other key returns its
    // relaunchResource.
    return key == AppUserModelProperty::id ? window(w).appUserModelId : window(w).relaunchResource;
  }
  std::optional<std::u16string> loadIndirectString(std::u16string_view resource) override {
    return find(indirect, resource);
  }
  std::optional<std::u16string> shellDisplayName(std::u16string_view parsingName) override {
    // Each parsing name is recorded, so tests can check the exact "shell:AppsFolder\" string the
    // chain built.
    parsingNames.emplace_back(parsingName);
    return find(shellNames, parsingName);
  }
  std::optional<std::u16string> processAppUserModelId(std::uint32_t pid) override {
    // An unknown process id gives none here and an empty path below, the interface's failure
    // results.
    return processes.count(pid) ? processes[pid].appUserModelId : std::nullopt;
  }
  std::u16string processImagePath(std::uint32_t pid) override {
    return processes.count(pid) ? processes[pid].imagePath : u"";
  }
  std::optional<std::u16string> fileDescription(std::u16string_view path) override {
    return find(descriptions, path);
  }

  WindowRef foreground = 0;
  std::map<WindowRef, FakeWindow> windows;
  std::map<std::uint32_t, FakeProcess> processes;
  // std::less<> lets these maps be searched with a u16string_view without building a string.
  std::map<std::u16string, std::u16string, std::less<>> indirect;
  std::map<std::u16string, std::u16string, std::less<>> shellNames;
  std::map<std::u16string, std::u16string, std::less<>> descriptions;
  std::vector<std::u16string> parsingNames;

 private:
  // operator[] inserts a default FakeWindow for an unknown handle, so any handle, 0 included,
  // answers process 0 and no properties.
  FakeWindow& window(WindowRef w) { return windows[w]; }
  static std::optional<std::u16string> find(
      const std::map<std::u16string, std::u16string, std::less<>>& table, std::u16string_view key) {
    const auto it = table.find(key);
    return it == table.end() ? std::nullopt : std::optional<std::u16string>(it->second);
  }
};

class FrontAppNameTest : public ::testing::Test {
 protected:
  // Process 10 has a file description, 11 has none, 20 is the frame host, 21 has an app user model
  // id with a shell name, and 30 is the picker host with an upper-case extension.
  void SetUp() override {
    lookups.processes[10] = {u"C:\\Program Files\\Editor\\editor.exe", std::nullopt};
    lookups.descriptions[u"C:\\Program Files\\Editor\\editor.exe"] = u"Text Editor";
    lookups.processes[11] = {u"C:\\tools\\plain.exe", std::nullopt};
    lookups.processes[20] = {u"C:\\Windows\\System32\\ApplicationFrameHost.exe", std::nullopt};
    lookups.processes[21] = {u"C:\\Apps\\calc\\Calculator.exe", u"Calc_8wekyb!App"};
    lookups.processes[30] = {u"C:\\Windows\\System32\\pickerhost.EXE", std::nullopt};
    lookups.shellNames[u"shell:AppsFolder\\Calc_8wekyb!App"] = u"Calculator";
  }

  std::u16string front(WindowRef w) {
    lookups.foreground = w;
    return frontAppName(lookups);
  }

  FakeLookups lookups;
};

// The file description comes first; without one, or with an empty one, the image file name is
// used.
TEST_F(FrontAppNameTest, ClassicProgramsUseDescriptionThenFileName) {
  lookups.windows[1] = {};
  lookups.windows[1].processId = 10;
  lookups.windows[2] = {};
  lookups.windows[2].processId = 11;
  EXPECT_EQ(front(1), u"Text Editor");
  EXPECT_EQ(front(2), u"plain.exe");
  lookups.descriptions[u"C:\\tools\\plain.exe"] = u"";  // an empty description is absent
  EXPECT_EQ(front(2), u"plain.exe");
}

// Foreground 0, process id 0 and a process with no image path (99 is not in the table) each end in
// an empty name.
TEST_F(FrontAppNameTest, NoForegroundWindowOrProcessGivesEmpty) {
  EXPECT_EQ(front(0), u"");
  lookups.windows[1] = {};
  lookups.windows[1].processId = 0;
  EXPECT_EQ(front(1), u"");
  lookups.windows[2] = {};
  lookups.windows[2].processId = 99;  // no image path
  EXPECT_EQ(front(2), u"");
}

// Process 21's id is turned into one shell lookup of "shell:AppsFolder\Calc_8wekyb!App", which
// answers "Calculator".
TEST_F(FrontAppNameTest, ProcessAppUserModelIdGivesTheAppsFolderName) {
  lookups.windows[1] = {};
  lookups.windows[1].processId = 21;
  EXPECT_EQ(front(1), u"Calculator");
  EXPECT_EQ(lookups.parsingNames,
            std::vector<std::u16string>{u"shell:AppsFolder\\Calc_8wekyb!App"});
}

// The relaunch resource resolved by loadIndirectString wins over the window's id and the process.
TEST_F(FrontAppNameTest, WindowPropertiesComeFirst) {
  lookups.indirect[u"@{res}"] = u"Relaunch Name";
  lookups.windows[1].processId = 10;
  lookups.windows[1].relaunchResource = u"@{res}";
  lookups.windows[1].appUserModelId = u"Calc_8wekyb!App";
  EXPECT_EQ(front(1), u"Relaunch Name");
  // An unresolvable resource falls back to the window's id.
  lookups.windows[2].processId = 10;
  lookups.windows[2].relaunchResource = u"@{missing}";
  lookups.windows[2].appUserModelId = u"Calc_8wekyb!App";
  EXPECT_EQ(front(2), u"Calculator");
  // Empty property values count as absent.
  lookups.windows[3] = {};
  lookups.windows[3].processId = 10;
  lookups.windows[3].relaunchResource = u"";
  lookups.windows[3].appUserModelId = u"";
  EXPECT_EQ(front(3), u"Text Editor");
  // A window id without a shell name falls through to the process.
  lookups.windows[4] = {};
  lookups.windows[4].processId = 21;
  lookups.windows[4].appUserModelId = u"Unknown!App";
  // Window 4's id has no shell name, so process 21's own id gives the name.
  EXPECT_EQ(front(4), u"Calculator");
}

// The host's children are searched in order: window 2 shares the host's process 20 and window 3
// has process 0, so window 4 in process 21 supplies "Calculator"; the title is not used.
TEST_F(FrontAppNameTest, FrameHostTakesTheHostedChildsName) {
  lookups.windows[1] = {};
  lookups.windows[1].processId = 20;
  lookups.windows[1].children = {2, 3, 4};
  lookups.windows[1].title = u"Frame title";
  lookups.windows[2] = {};
  lookups.windows[2].processId = 20;  // the host's own child: skipped
  lookups.windows[3] = {};
  lookups.windows[3].processId = 0;  // no process: skipped
  lookups.windows[4] = {};
  lookups.windows[4].processId = 21;
  EXPECT_EQ(front(1), u"Calculator");
}

// A child in another process without an app user model id supplies no name, even though process 10
// has a file description; the frame's title is used instead.
TEST_F(FrontAppNameTest, FrameHostFallsBackToTitleThenUwp) {
  lookups.windows[1] = {};
  lookups.windows[1].processId = 20;
  lookups.windows[1].children = {2};
  lookups.windows[1].title = u"Frame title";
  lookups.windows[2] = {};
  lookups.windows[2].processId = 10;  // another process, but no name of its own kind
  EXPECT_EQ(front(1), u"Frame title");
  lookups.windows[1].title = u"";
  // With no title the literal "UWP" is returned; with the title still empty, an id on the host's
  // own process 20 is looked up and wins.
  EXPECT_EQ(front(1), u"UWP");
  lookups.processes[20].appUserModelId = u"Calc_8wekyb!App";  // the host's own id
  EXPECT_EQ(front(1), u"Calculator");
}

// A picker host window takes the name of its owner's process, here process 10's "Text Editor".
TEST_F(FrontAppNameTest, PickerHostTakesItsOwnersName) {
  lookups.windows[1] = {};
  lookups.windows[1].processId = 30;
  lookups.windows[1].owner = 2;
  lookups.windows[2] = {};
  lookups.windows[2].processId = 10;
  EXPECT_EQ(front(1), u"Text Editor");
  // Without a direct owner, the root owner.
  lookups.windows[3] = {};
  lookups.windows[3].processId = 30;
  lookups.windows[3].rootOwner = 2;
  EXPECT_EQ(front(3), u"Text Editor");
  // An owner that is itself a picker, or none: the picker's own name.
  lookups.windows[4] = {};
  lookups.windows[4].processId = 30;
  lookups.windows[4].owner = 5;
  lookups.windows[5] = {};
  lookups.windows[5].processId = 30;
  // Window 5, the owner, is itself in the picker process, so the picker's own file name is
  // returned.
  EXPECT_EQ(front(4), u"pickerhost.EXE");
  lookups.windows[6] = {};
  lookups.windows[6].processId = 30;
  lookups.windows[6].owner = 6;
  // A window that owns itself still returns, with the picker's own file name.
  EXPECT_EQ(front(6), u"pickerhost.EXE");
}

TEST(FrontAppNameHelpers, FileNamesCaseAndSubBlocks) {
  EXPECT_EQ(fileNamePart(u"C:\\a\\b.exe"), u"b.exe");
  EXPECT_EQ(fileNamePart(u"/usr/bin/x"), u"x");
  EXPECT_EQ(fileNamePart(u"plain"), u"plain");
  // A path ending in a separator has an empty file name.
  EXPECT_EQ(fileNamePart(u"C:\\dir\\"), u"");
  EXPECT_TRUE(equalsIgnoringCase(u"PickerHost.exe", u"PICKERHOST.EXE"));
  EXPECT_FALSE(equalsIgnoringCase(u"PickerHost.exe", u"PickerHost.ex"));
  // Language and code page become eight lower-case hex digits: 0x0409 and 0x04B0 give "040904b0".
  EXPECT_EQ(fileDescriptionSubBlock(0x0409, 0x04B0),
            u"\\StringFileInfo\\040904b0\\FileDescription");
  EXPECT_EQ(fileDescriptionSubBlock(0, 0xFFFF), u"\\StringFileInfo\\0000ffff\\FileDescription");
}

}  // namespace
}  // namespace vellicor::runner
