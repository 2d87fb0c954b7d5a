#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quillet {

// Memory for a box file's bytes read at opening, not cleared, freed with its last holder.
//
// Fresh memory costs a page fault per 4 KiB page on first touch, which a paravirtualised guest
// makes expensive (~20 µs each: 50 ms for a 10 MB box). On Linux a large buffer is its own
// mapping, aligned to 2 MiB and marked for huge pages, and populated in one call before the
// read fills it: a 10 MB box then costs a handful of faults instead of 2,560. Where that is not
// available the buffer is an ordinary allocation.
std::shared_ptr<uint8_t[]> allocateLoadBuffer(size_t size);

}  // namespace quillet
