/*
 * Replaces the global operator new and delete so that allocations go through allocate and release,
 * which keep a running total of held bytes and its high-water mark. AllocationMeter takes the
 * total as a baseline and resets the peak to it, so peakBytes reports growth since construction.
 */
#include "allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every block carries its size in a header, so a release knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Atomic, as the runtime may allocate on threads of its own; the meter reads them on one.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
std::size_t baseline = 0;

void* allocate(std::size_t size) noexcept {
  // Refuses sizes for which adding the header would wrap around.
  if (size > static_cast<std::size_t>(-1) - kHeader) {
    return nullptr;
  }
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) {
    return nullptr;
  }
  *reinterpret_cast<std::size_t*>(block) = size;
  // fetch_add returns the old total, so adding size gives the total after this block.
  const std::size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
  std::size_t highest = peak.load(std::memory_order_relaxed);
  // Raises peak to now unless another thread already stored a higher value; a failed exchange
  // reloads highest and the loop tries again.
  while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
  }
  // Offsetting by alignof(std::max_align_t) keeps the returned pointer as aligned as the one
  // malloc gave.
  return block + kHeader;
}

void release(void* pointer) noexcept {
  if (pointer == nullptr) {
    return;
  }
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  held.fetch_sub(*reinterpret_cast<std::size_t*>(block), std::memory_order_relaxed);
  std::free(block);
}

void* allocateOrThrow(std::size_t size) {
  void* pointer = allocate(size);
  if (pointer == nullptr) {
    // The throwing forms report failure with std::bad_alloc, while the nothrow forms below return
    // null.
    throw std::bad_alloc();
  }
  return pointer;
}

}  // namespace

void* operator new(std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
  return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate(size);
}
void operator delete(void* pointer) noexcept {
  release(pointer);
}
void operator delete[](void* pointer) noexcept {
  release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  release(pointer);
}

namespace vellicor::channel::testing {

AllocationMeter::AllocationMeter() {
  baseline = held.load();
  peak.store(baseline);
}

std::size_t AllocationMeter::peakBytes() const {
  return peak.load() - baseline;
}

}  // namespace vellicor::channel::testing
