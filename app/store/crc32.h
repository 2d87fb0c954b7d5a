#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillet {

// CRC-32/ISO-HDLC (reflected polynomial 0xEDB88320), continued from seed: with seed 0 the
// standard CRC-32, with seed s the continuation of a CRC-32 whose result was s. Uses
// crc32WideFolding or crc32Folding where the processor can, else zlib's crc32 where the build
// has zlib, else crc32Slicing8.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t seed = 0);

// Whether this processor has the carry-less multiplication crc32Folding uses (x86-64 PCLMULQDQ).
bool crc32FoldingAvailable();
// The same CRC folded 64 bytes per step with carry-less multiplication; where
// crc32FoldingAvailable() is false it gives crc32Slicing8's result.
uint32_t crc32Folding(std::span<const uint8_t> bytes, uint32_t seed = 0);

// Whether this processor has carry-less multiplication on 512-bit registers (AVX-512 with
// VPCLMULQDQ) for crc32WideFolding; always false in the mingw build.
bool crc32WideFoldingAvailable();
// The same CRC folded 256 bytes per step, four 16-byte blocks to a register, for 256 bytes and
// more; shorter runs, or where crc32WideFoldingAvailable() is false, give crc32Folding's result.
uint32_t crc32WideFolding(std::span<const uint8_t> bytes, uint32_t seed = 0);

// The same CRC from eight 256-entry tables, eight bytes per step.
uint32_t crc32Slicing8(std::span<const uint8_t> bytes, uint32_t seed = 0);

// The plain one-table form, one lookup per byte (the reference for tests and benchmarks).
uint32_t crc32Bytewise(std::span<const uint8_t> bytes, uint32_t seed = 0);

}  // namespace quillet
