/*
 * Builds and sends a synthetic Ctrl+V that fits around whatever keys are already held.
 * planPasteKeys asks a held-key predicate and returns the ordered key events, appendKeyInput sets
 * the extended flag on each event, and simulatePasteKeys plans and sends inside withInputHeldBack
 * so the held keys it reads are the ones the events meet.
 */
#include "runner/common/paste_keys.h"

#include <array>

namespace vellicor::runner {
namespace {

bool isExtendedKey(std::uint16_t virtualKey) {
  return virtualKey == vk::kLeftWindows || virtualKey == vk::kRightWindows ||
         virtualKey == vk::kRightControl || virtualKey == vk::kRightAlt;
}

// Shift, Alt and Windows are let go for the keystroke and pressed again after it; Control is left
// out because a held Control serves as the paste's own modifier.
constexpr std::array<std::uint16_t, 6> kReleasedModifiers = {vk::kLeftShift,   vk::kRightShift,
                                                             vk::kLeftAlt,     vk::kRightAlt,
                                                             vk::kLeftWindows, vk::kRightWindows};

}  // namespace

void appendKeyInput(std::vector<KeyInput>& inputs, std::uint16_t virtualKey, bool release) {
  inputs.push_back({virtualKey, release, isExtendedKey(virtualKey)});
}

std::vector<KeyInput> planPasteKeys(const std::function<bool(std::uint16_t)>& isHeld) {
  std::vector<KeyInput> inputs;
  // The longest plan has 17 events: V up, six modifier releases, Control down, V down, V up,
  // Control up, six re-presses.
  inputs.reserve(18);
  std::vector<std::uint16_t> released;
  released.reserve(kReleasedModifiers.size());

  const bool controlHeld =
      isHeld(vk::kControl) || isHeld(vk::kLeftControl) || isHeld(vk::kRightControl);
  // For example, with left Shift held and no Control the plan is Shift up, Control down, V down, V
  // up, Control up, Shift down.
  if (isHeld(vk::kV)) {
    appendKeyInput(inputs, vk::kV, true);
  }
  for (const auto key : kReleasedModifiers) {
    if (isHeld(key)) {
      released.push_back(key);
      appendKeyInput(inputs, key, true);
    }
  }
  if (!controlHeld) {
    appendKeyInput(inputs, vk::kControl, false);
  }
  appendKeyInput(inputs, vk::kV, false);
  appendKeyInput(inputs, vk::kV, true);
  if (!controlHeld) {
    appendKeyInput(inputs, vk::kControl, true);
  }
  // The modifiers are pressed again in reverse order of their release.
  for (auto it = released.rbegin(); it != released.rend(); ++it) {
    appendKeyInput(inputs, *it, false);
  }
  return inputs;
}

bool simulatePasteKeys(NativeServices& services) {
  bool complete = false;
  // The plan is made around the keys held now; a release typed between planning and sending
  // would leave the V without its Control (a literal "v") or press again a key let go of.
  services.withInputHeldBack([&] {
    const auto inputs = planPasteKeys([&](std::uint16_t key) { return services.isKeyHeld(key); });
    // An insertion of fewer events than planned counts as failure, since the keystroke may be cut
    // off.
    complete = services.sendKeyInputs(inputs) == inputs.size();
  });
  return complete;
}

}  // namespace vellicor::runner
