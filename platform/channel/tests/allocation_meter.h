#pragma once

#include <cstddef>

namespace vellicor::channel::testing {

// Measures the bytes held through operator new from the meter's construction on (the latest
// meter counts). Linking allocation_meter.cpp replaces the global operator new and delete of
// the executable. Meters are used on one thread.
class AllocationMeter {
 public:
  // Starts measuring from the bytes held now.
  AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  // The most bytes held at once since the start, above what was held at the start.
  std::size_t peakBytes() const;
};

}  // namespace vellicor::channel::testing
