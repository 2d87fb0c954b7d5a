#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace vellicor::platform::linux_desktop {

// Tells the presses that this program sends itself (the paste keystroke) from the user's. Told
// of each press before it is sent, it takes the next press of the same combination that a grab
// reports as that synthetic one, so a program that pastes Ctrl+V while Ctrl+V is grabbed does
// not answer its own keystroke. An expectation that no press takes expires after
// `kExpiry`: by then the keystroke has long been handled (or never hit a grab), and a later
// press of the same combination is the user's. Plain logic; UI thread only.
class SyntheticKeyFilter {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kExpiry{2000};

  // A grabbed combination: the keycode and the modifier mask it is grabbed with.
  struct Combination {
    std::uint8_t keycode = 0;
    std::uint16_t modifiers = 0;
    friend bool operator==(const Combination&, const Combination&) = default;
  };

  explicit SyntheticKeyFilter(Clock clock = std::chrono::steady_clock::now)
      : clock_(std::move(clock)) {}

  // One press of `combination` is about to be sent by this program.
  void expect(Combination combination);
  // A grab reported a press of `combination`: true when it is one this program sent (the
  // expectation is used up), false for the user's own press.
  bool takeSynthetic(Combination combination);
  // The combination is no longer grabbed: its presses will not come.
  void forget(Combination combination);
  void clear() { expected_.clear(); }

  std::size_t pending() const { return expected_.size(); }

 private:
  struct Expected {
    Combination combination;
    std::chrono::steady_clock::time_point at;
  };
  void dropExpired();

  Clock clock_;
  std::vector<Expected> expected_;
};

}  // namespace vellicor::platform::linux_desktop
