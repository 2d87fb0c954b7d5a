#include "store/frame_arena.h"

#include <cstdint>

namespace quillet {

// Hands out the arena's memory and keeps the arena alive in each control block; memory given
// back stays with the arena until it is freed whole.
template <class T>
struct FrameArena::Allocator {
  using value_type = T;

  explicit Allocator(std::shared_ptr<FrameArena> owner) : arena(std::move(owner)) {}
  template <class U>
  Allocator(const Allocator<U>& other) : arena(other.arena) {}

  T* allocate(size_t n) { return static_cast<T*>(arena->take(n * sizeof(T), alignof(T))); }
  void deallocate(T*, size_t) noexcept {}

  template <class U>
  bool operator==(const Allocator<U>& other) const {
    return arena == other.arena;
  }

  std::shared_ptr<FrameArena> arena;
};

FramePtr FrameArena::make(Frame&& frame) {
  return std::allocate_shared<Frame>(Allocator<Frame>(shared_from_this()), std::move(frame));
}

void* FrameArena::take(size_t size, size_t alignment) {
  constexpr size_t kBlockSize = size_t{64} << 10;
  const auto misalignment = reinterpret_cast<uintptr_t>(cursor_) % alignment;
  const size_t skip = misalignment == 0 ? 0 : alignment - misalignment;
  if (left_ < skip + size) {
    const size_t blockSize = size + alignment > kBlockSize ? size + alignment : kBlockSize;
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(blockSize));
    cursor_ = blocks_.back().get();
    left_ = blockSize;
    return take(size, alignment);
  }
  std::byte* at = cursor_ + skip;
  cursor_ = at + size;
  left_ -= skip + size;
  return at;
}

}  // namespace quillet
