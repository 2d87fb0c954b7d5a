#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace quillet {

// Memory for objects of a few fixed sizes (size classes 0..Classes-1), such as the nodes of a
// skip list of a given level count: slots are carved in order from 64 KiB blocks, and a slot
// given back is reused by the next object of its class. The pool only hands out memory; the
// owner constructs and destroys the objects in it. Every block is freed with the pool, so
// nothing may be in use by then. One thread.
template <size_t Classes>
class SlotPool {
 public:
  // Slot sizes by class; each is rounded up to a multiple of the largest fundamental alignment.
  explicit SlotPool(const std::array<size_t, Classes>& sizes) {
    for (size_t c = 0; c < Classes; ++c)
      sizes_[c] = (sizes[c] + kAlign - 1) / kAlign * kAlign;
  }
  SlotPool(const SlotPool&) = delete;
  SlotPool& operator=(const SlotPool&) = delete;

  // A slot of the class, uninitialised.
  void* take(size_t sizeClass) {
    if (FreeSlot* slot = free_[sizeClass]) {
      free_[sizeClass] = slot->next;
      slot->~FreeSlot();
      return slot;
    }
    const size_t size = sizes_[sizeClass];
    if (left_ < size) {
      const size_t blockSize = size > kBlockSize ? size : kBlockSize;
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
      cursor_ = blocks_.back().get();
      left_ = blockSize;
    }
    void* slot = cursor_;
    cursor_ += size;
    left_ -= size;
    return slot;
  }

  // Gives back a slot of the class whose object has been destroyed.
  void give(void* slot, size_t sizeClass) noexcept {
    free_[sizeClass] = ::new (slot) FreeSlot{free_[sizeClass]};
  }

 private:
  struct FreeSlot {
    FreeSlot* next;
  };
  static constexpr size_t kAlign = alignof(std::max_align_t);
  static constexpr size_t kBlockSize = size_t{64} << 10;

  std::array<size_t, Classes> sizes_{};
  std::array<FreeSlot*, Classes> free_{};
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* cursor_ = nullptr;
  size_t left_ = 0;
};

}  // namespace quillet
