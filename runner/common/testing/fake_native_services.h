/*
 * A NativeServices double for tests. Each query returns a public answer field the test sets
 * beforehand, and each action records its arguments or counts its calls in a public field the test
 * reads afterwards. By default there is a window at left 100, top 50, right 600, bottom 650 on a
 * 1920 x 1080 screen with a 1920 x 1040 work area, every action succeeds and no key is held.
 * withInputHeldBack keeps its base behaviour, so the work runs at once.
 */
#pragma once

#include "runner/common/native_services.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vellicor::runner::testing {

// Windows services with settable answers that record what the handler asked for.
class FakeNativeServices : public NativeServices {
 public:
  bool hasWindow() override { return window; }
  std::optional<Rect> windowRect() override { return rect; }
  std::optional<Rect> extendedFrameBounds() override { return frame; }
  bool setWindowPosition(Point origin, bool activate) override {
    moves.push_back({origin, activate});
    return moveWorks;
  }
  bool notifyFrameChanged() override {
    ++frameChanges;
    return frameChangeWorks;
  }
  void showAndActivate() override { ++activations; }
  bool setBorderColor(std::uint32_t colorRef) override {
    borderColors.push_back(colorRef);
    return borderColorWorks;
  }
  std::optional<Rect> workArea() override { return work; }
  Size primaryScreenSize() override { return screen; }
  bool isHighContrast() override { return highContrast; }
  // Every read is recorded, misses included; the answer is none unless the exact subKey and
  // valueName pair is in dwords.
  std::optional<std::uint32_t> readUserDword(std::u16string_view subKey,
                                             std::u16string_view valueName) override {
    const std::pair<std::u16string, std::u16string> key{std::u16string(subKey),
                                                        std::u16string(valueName)};
    dwordReads.push_back(key);
    const auto it = dwords.find(key);
    return it == dwords.end() ? std::nullopt : std::optional<std::uint32_t>(it->second);
  }
  bool isKeyHeld(std::uint16_t virtualKey) override { return heldKeys.count(virtualKey) != 0; }
  // A copy of each batch is kept. insertedLimit lowers the count returned: a limit of 3 on a batch
  // of 6 returns 3, so simulatePasteKeys reports false.
  std::size_t sendKeyInputs(std::span<const KeyInput> inputs) override {
    sentInputs.emplace_back(inputs.begin(), inputs.end());
    return insertedLimit ? std::min(*insertedLimit, inputs.size()) : inputs.size();
  }
  bool copyImageToClipboard(const std::u16string& path) override {
    copiedPaths.push_back(path);
    return copyWorks;
  }
  std::u16string frontAppName() override {
    ++frontAppNameCalls;
    return appName;
  }

  // Answers.
  bool window = true;
  // rect and frame start equal, so by default the two bounds differ by zero on every side.
  std::optional<Rect> rect = Rect{100, 50, 600, 650};
  std::optional<Rect> frame = Rect{100, 50, 600, 650};
  std::optional<Rect> work = Rect{0, 0, 1920, 1040};
  Size screen{1920, 1080};
  bool moveWorks = true;
  bool frameChangeWorks = true;
  bool borderColorWorks = true;
  bool highContrast = false;
  std::map<std::pair<std::u16string, std::u16string>, std::uint32_t> dwords;
  std::set<std::uint16_t> heldKeys;
  // None means every input is reported as inserted.
  std::optional<std::size_t> insertedLimit;
  bool copyWorks = true;
  // Empty by default, the answer for no application found.
  std::u16string appName;

  // Records.
  std::vector<std::pair<Point, bool>> moves;
  int frameChanges = 0;
  int activations = 0;
  std::vector<std::uint32_t> borderColors;
  std::vector<std::pair<std::u16string, std::u16string>> dwordReads;
  std::vector<std::vector<KeyInput>> sentInputs;
  std::vector<std::u16string> copiedPaths;
  int frontAppNameCalls = 0;
};

}  // namespace vellicor::runner::testing
