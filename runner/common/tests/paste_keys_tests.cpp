/*
 * Checks the key plan built for a simulated paste against the keys reported as held, using
 * describe to turn each plan into a short text. When Control is already down no Control press is
 * planned and a held V is released first. Other held modifiers are released before the paste and
 * pressed again after it in reverse order, and right-side Alt and both Windows keys carry the
 * extended flag.
 */
#include "runner/common/paste_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace vellicor::runner {
namespace {

// Short form of an input list: "v-" release, "v+" press, "*" extended; e.g. "ctrl+ v+ v- ctrl-".
std::string describe(const std::vector<KeyInput>& inputs) {
  std::string text;
  for (const auto& input : inputs) {
    std::string name;
    switch (input.virtualKey) {
      case vk::kControl:
        name = "ctrl";
        break;
      case vk::kV:
        name = "v";
        break;
      case vk::kLeftShift:
        name = "lshift";
        break;
      case vk::kRightShift:
        name = "rshift";
        break;
      case vk::kLeftAlt:
        name = "lalt";
        break;
      case vk::kRightAlt:
        name = "ralt";
        break;
      case vk::kLeftWindows:
        name = "lwin";
        break;
      case vk::kRightWindows:
        name = "rwin";
        break;
      default:
        // Keys outside the switch are shown by their numeric virtual-key code.
        name = std::to_string(input.virtualKey);
    }
    // A space goes only between entries, so an empty plan gives an empty text.
    text += (text.empty() ? "" : " ") + name + (input.release ? "-" : "+") +
            (input.extended ? "*" : "");
  }
  return text;
}

TEST(PasteKeys, PlansAroundTheHeldKeys) {
  struct Case {
    const char* name;
    std::set<std::uint16_t> held;
    const char* plan;
  };
  const Case cases[] = {
      {"nothing held", {}, "ctrl+ v+ v- ctrl-"},
      {"Ctrl+Shift+V (left keys)",
       {vk::kControl, vk::kLeftControl, vk::kLeftShift, vk::kV},
       "v- lshift- v+ v- lshift+"},
      {"Ctrl+Alt+V with the right Alt",
       {vk::kControl, vk::kLeftControl, vk::kRightAlt, vk::kV},
       "v- ralt-* v+ v- ralt+*"},
      {"both Windows keys, no Control",
       {vk::kLeftWindows, vk::kRightWindows},
       "lwin-* rwin-* ctrl+ v+ v- ctrl- rwin+* lwin+*"},
      {"right Control alone counts as Control", {vk::kRightControl}, "v+ v-"},
      {"every modifier and V",
       {vk::kV, vk::kLeftShift, vk::kRightShift, vk::kLeftAlt, vk::kRightAlt, vk::kLeftWindows,
        vk::kRightWindows},
       "v- lshift- rshift- lalt- ralt-* lwin-* rwin-* ctrl+ v+ v- ctrl- rwin+* lwin+* ralt+* "
       "lalt+ rshift+ lshift+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The plan sees the held keys only through this predicate, so each case's set alone decides
    // it.
    const auto plan = planPasteKeys([&](std::uint16_t key) { return c.held.count(key) != 0; });
    EXPECT_EQ(describe(plan), c.plan);
    // The largest plan here, every modifier and V held, has 17 inputs.
    EXPECT_LE(plan.size(), 18u);
  }
}

TEST(PasteKeys, ExtendedFlagFollowsTheKey) {
  std::vector<KeyInput> inputs;
  for (const std::uint16_t key : {vk::kLeftWindows, vk::kRightWindows, vk::kRightControl,
                                  vk::kRightAlt, vk::kLeftControl, vk::kLeftAlt, vk::kControl}) {
    // Each key is appended as a press; only the extended flag is checked below.
    appendKeyInput(inputs, key, false);
  }
  std::vector<bool> extended;
  for (const auto& input : inputs) {
    extended.push_back(input.extended);
  }
  // The Windows keys, right Control and right Alt are extended; left Control, left Alt and the
  // generic Control are not.
  EXPECT_EQ(extended, (std::vector<bool>{true, true, true, true, false, false, false}));
}

}  // namespace
}  // namespace vellicor::runner
