#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "store/frame.h"

namespace quillet {

// Memory for the frames read while one box opens: each frame, with its shared-pointer control
// block, is carved in order from 64 KiB blocks instead of being allocated on its own. Every
// frame made here holds the arena, which frees its blocks with the last of them, whoever holds
// it then (the keystore, a pending transaction, a compaction, a caller's copy); a frame that
// dies earlier leaves its room unused until then. Frames written later are allocated as usual.
// One thread.
class FrameArena : public std::enable_shared_from_this<FrameArena> {
 public:
  static std::shared_ptr<FrameArena> create() {
    return std::shared_ptr<FrameArena>(new FrameArena);
  }
  FrameArena(const FrameArena&) = delete;
  FrameArena& operator=(const FrameArena&) = delete;

  // The frame, moved into the arena.
  FramePtr make(Frame&& frame);

 private:
  template <class T>
  struct Allocator;

  FrameArena() = default;
  void* take(size_t size, size_t alignment);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* cursor_ = nullptr;
  size_t left_ = 0;
};

}  // namespace quillet
