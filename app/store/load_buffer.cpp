#include "store/load_buffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quillet {

#if defined(__linux__)
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Below this a few hundred small pages cost less than the unused part of a huge page.
constexpr size_t kMappedFrom = size_t{1} << 20;

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif

}  // namespace

std::shared_ptr<uint8_t[]> allocateLoadBuffer(size_t size) {
  if (size < kMappedFrom) {
    return std::make_shared_for_overwrite<uint8_t[]>(size);
  }
  // Room to start at a 2 MiB boundary; the mapping is rounded up to whole huge pages so that
  // its last part can be one as well.
  const size_t length = (size + kHugePage - 1) / kHugePage * kHugePage;
  const size_t mapped = length + kHugePage;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) {
    return std::make_shared_for_overwrite<uint8_t[]>(size);
  }
  auto* base = static_cast<uint8_t*>(raw);
  const auto address = reinterpret_cast<uintptr_t>(base);
  uint8_t* start = base + ((kHugePage - address % kHugePage) % kHugePage);
  // Give back the parts before and after the aligned region.
  if (start > base) {
    munmap(base, static_cast<size_t>(start - base));
  }
  const size_t after = static_cast<size_t>(base + mapped - (start + length));
  if (after > 0) {
    munmap(start + length, after);
  }
  madvise(start, length, MADV_HUGEPAGE);
  // One call faults the whole region in (huge pages where the kernel has them); on an older
  // kernel the read's first touches do it, page by page.
  madvise(start, size, MADV_POPULATE_WRITE);
  return std::shared_ptr<uint8_t[]>(start, [length](uint8_t* p) { munmap(p, length); });
}

#else

std::shared_ptr<uint8_t[]> allocateLoadBuffer(size_t size) {
  return std::make_shared_for_overwrite<uint8_t[]>(size);
}

#endif

}  // namespace quillet
