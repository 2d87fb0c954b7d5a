/*
 * Keeps the announced presses in a list, in the order expect() adds them, each stamped with the
 * clock. expect() and takeSynthetic() first drop the stamps older than kExpiry. takeSynthetic()
 * then uses up the earliest match, while forget() drops every entry of a combination whatever its
 * age.
 */
#include "hotkeys/synthetic_key_filter.h"

#include <algorithm>

namespace vellicor::platform::linux_desktop {

void SyntheticKeyFilter::expect(Combination combination) {
  dropExpired();
  expected_.push_back({combination, clock_()});
}

bool SyntheticKeyFilter::takeSynthetic(Combination combination) {
  dropExpired();
  const auto it = std::find_if(expected_.begin(), expected_.end(),
                               [&](const Expected& e) { return e.combination == combination; });
  if (it == expected_.end()) {
    return false;
  }
  expected_.erase(it);
  return true;
}

void SyntheticKeyFilter::forget(Combination combination) {
  std::erase_if(expected_, [&](const Expected& e) { return e.combination == combination; });
}

void SyntheticKeyFilter::dropExpired() {
  const auto now = clock_();
  // Strictly greater, so an expectation exactly kExpiry old still counts.
  std::erase_if(expected_, [&](const Expected& e) { return now - e.at > kExpiry; });
}

}  // namespace vellicor::platform::linux_desktop
