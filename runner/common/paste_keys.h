#pragma once

#include "runner/common/key_input.h"
#include "runner/common/native_services.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vellicor::runner {

// Appends one key event; KEYEVENTF_EXTENDEDKEY for both Windows keys, right Control and
// right Alt.
void appendKeyInput(std::vector<KeyInput>& inputs, std::uint16_t virtualKey, bool release);

// The Ctrl+V keystroke around the keys that are held now: a held V is released first; held
// Shift, Alt and Windows keys (left Shift, right Shift, left Alt, right Alt, left Windows,
// right Windows) are released and pressed again afterwards in reverse order; a held Control
// key (either side or the generic one) is used instead of pressing Control.
std::vector<KeyInput> planPasteKeys(const std::function<bool(std::uint16_t)>& isHeld);

// The plan from the services' held keys, sent in one call; true when every input went in.
bool simulatePasteKeys(NativeServices& services);

}  // namespace vellicor::runner
