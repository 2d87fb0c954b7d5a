#include "store/crc32.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef QUILLET_CRC_ZLIB
#include <zlib.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUILLET_CRC_FOLDING 1
#include <immintrin.h>
// Not in the mingw build: GCC does not align the Win64 stack for spilled 512-bit registers.
#ifndef _WIN32
#define QUILLET_CRC_WIDE_FOLDING 1
#endif
#endif

namespace quillet {
namespace {

using Tables = std::array<std::array<uint32_t, 256>, 8>;

constexpr Tables makeTables() {
  Tables t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (uint32_t i = 0; i < 256; ++i) {
    for (size_t k = 1; k < 8; ++k)
      t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
  return t;
}

constexpr Tables kTables = makeTables();

uint32_t bytewiseFrom(uint32_t c, const uint8_t* p, size_t n) {
  while (n-- > 0)
    c = kTables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
  return c;
}

// Eight bytes a step, then byte by byte.
uint32_t slicingFrom(uint32_t c, const uint8_t* p, size_t n) {
  for (; n >= 8; p += 8, n -= 8) {
    uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 4);
    lo ^= c;
    c = kTables[7][lo & 0xFF] ^ kTables[6][(lo >> 8) & 0xFF] ^ kTables[5][(lo >> 16) & 0xFF] ^
        kTables[4][lo >> 24] ^ kTables[3][hi & 0xFF] ^ kTables[2][(hi >> 8) & 0xFF] ^
        kTables[1][(hi >> 16) & 0xFF] ^ kTables[0][hi >> 24];
  }
  return bytewiseFrom(c, p, n);
}

#ifdef QUILLET_CRC_FOLDING

// Folding (carry-less multiplication) over the message as a polynomial over GF(2). A 16-byte
// block loaded little-endian holds bit j as the coefficient of x^(127-j) (the first bit of
// the message is the highest power), so its low half h and high half l stand for h·x^64 + l.
// Moving a block n bits further down the message multiplies it by x^n; modulo P that is
// h·(x^(n+64) mod P) + l·(x^n mod P), a product of fewer than 96 bits that is added to the
// block found there. _mm_clmulepi64_si128 multiplies the bit patterns as they are: with a
// half holding a(x) bit-reversed and a constant holding rev32(x^(k-1) mod P) << 32, bit k of
// the product is the coefficient of x^(127-k) of a(x)·x^k, the block's own layout.

// x^k mod P (P = 0x104C11DB7, highest power first), bit-reversed and moved to the top half.
constexpr uint64_t foldConstant(int k) {
  uint64_t r = 1;
  for (int i = 0; i < k - 1; ++i) {
    r <<= 1;
    if (r & (uint64_t{1} << 32))
      r ^= 0x104C11DB7ULL;
  }
  uint32_t reversed = 0;
  for (int i = 0; i < 32; ++i) {
    if (r & (uint64_t{1} << i))
      reversed |= 1u << (31 - i);
  }
  return uint64_t{reversed} << 32;
}

// {for the low half, for the high half} of a block moved n bits on.
struct FoldBy {
  uint64_t high, low;
};
constexpr FoldBy foldBy(int n) {
  return {foldConstant(n + 64), foldConstant(n)};
}
constexpr FoldBy kFold512 = foldBy(512);
constexpr FoldBy kFold128 = foldBy(128);

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i block, __m128i k) {
  // low half × k.low-half slot (x^(n+64)), high half × k.high-half slot (x^n)
  return _mm_xor_si128(_mm_clmulepi64_si128(block, k, 0x00), _mm_clmulepi64_si128(block, k, 0x11));
}

__attribute__((target("pclmul,sse2"))) uint32_t foldingFrom(uint32_t c, const uint8_t* p,
                                                            size_t n) {
  const auto load = [](const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  // _mm_set_epi64x takes the high half first: the constant for a block's low half goes low.
  const __m128i k512 =
      _mm_set_epi64x(static_cast<long long>(kFold512.low), static_cast<long long>(kFold512.high));
  const __m128i k128 =
      _mm_set_epi64x(static_cast<long long>(kFold128.low), static_cast<long long>(kFold128.high));
  // The register joins the message at its first four bytes.
  __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x1 = load(p + 16);
  __m128i x2 = load(p + 32);
  __m128i x3 = load(p + 48);
  p += 64;
  n -= 64;
  for (; n >= 64; p += 64, n -= 64) {
    x0 = _mm_xor_si128(fold(x0, k512), load(p));
    x1 = _mm_xor_si128(fold(x1, k512), load(p + 16));
    x2 = _mm_xor_si128(fold(x2, k512), load(p + 32));
    x3 = _mm_xor_si128(fold(x3, k512), load(p + 48));
  }
  x1 = _mm_xor_si128(fold(x0, k128), x1);
  x2 = _mm_xor_si128(fold(x1, k128), x2);
  x3 = _mm_xor_si128(fold(x2, k128), x3);
  for (; n >= 16; p += 16, n -= 16)
    x3 = _mm_xor_si128(fold(x3, k128), load(p));
  // What is left is a 16-byte message (from a zero register) and the last bytes.
  alignas(16) uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x3);
  return slicingFrom(slicingFrom(0, last, 16), p, n);
}

bool detectFolding() {
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
}

#endif

#ifdef QUILLET_CRC_WIDE_FOLDING

// The same folding four 16-byte blocks to a register (VPCLMULQDQ on 512-bit registers), with
// four registers: 256 bytes a step. Each 128-bit lane folds as a block does above.
constexpr FoldBy kFold2048 = foldBy(2048);
constexpr FoldBy kFold384 = foldBy(384);
constexpr FoldBy kFold256 = foldBy(256);

__attribute__((target("avx512f,vpclmulqdq"))) inline __m512i fold4(__m512i lanes, __m512i k) {
  return _mm512_xor_si512(_mm512_clmulepi64_epi128(lanes, k, 0x00),
                          _mm512_clmulepi64_epi128(lanes, k, 0x11));
}

// A fold constant for one block, and for each lane of a 512-bit register.
__attribute__((target("sse2"))) inline __m128i one(FoldBy k) {
  return _mm_set_epi64x(static_cast<long long>(k.low), static_cast<long long>(k.high));
}
__attribute__((target("avx512f"))) inline __m512i every(FoldBy k) {
  const auto low = static_cast<long long>(k.low), high = static_cast<long long>(k.high);
  return _mm512_set_epi64(low, high, low, high, low, high, low, high);
}
__attribute__((target("avx512f"))) inline __m512i load(const uint8_t* at) {
  return _mm512_loadu_si512(at);
}

__attribute__((target("avx512f,vpclmulqdq,pclmul,sse2"))) uint32_t wideFoldingFrom(uint32_t c,
                                                                                   const uint8_t* p,
                                                                                   size_t n) {
  const __m512i k2048 = every(kFold2048);
  const __m512i k512 = every(kFold512);
  __m512i x0 =
      _mm512_xor_si512(load(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(c))));
  __m512i x1 = load(p + 64);
  __m512i x2 = load(p + 128);
  __m512i x3 = load(p + 192);
  p += 256;
  n -= 256;
  for (; n >= 256; p += 256, n -= 256) {
    x0 = _mm512_xor_si512(fold4(x0, k2048), load(p));
    x1 = _mm512_xor_si512(fold4(x1, k2048), load(p + 64));
    x2 = _mm512_xor_si512(fold4(x2, k2048), load(p + 128));
    x3 = _mm512_xor_si512(fold4(x3, k2048), load(p + 192));
  }
  x1 = _mm512_xor_si512(fold4(x0, k512), x1);
  x2 = _mm512_xor_si512(fold4(x1, k512), x2);
  x3 = _mm512_xor_si512(fold4(x2, k512), x3);
  for (; n >= 64; p += 64, n -= 64)
    x3 = _mm512_xor_si512(fold4(x3, k512), load(p));
  // The four lanes of the last register onto its last lane: 48, 32 and 16 bytes on.
  __m128i lanes[4];
  _mm512_storeu_si512(lanes, x3);
  __m128i last = lanes[3];
  last = _mm_xor_si128(last, fold(lanes[0], one(kFold384)));
  last = _mm_xor_si128(last, fold(lanes[1], one(kFold256)));
  last = _mm_xor_si128(last, fold(lanes[2], one(kFold128)));
  const __m128i k128 = one(kFold128);
  for (; n >= 16; p += 16, n -= 16)
    last = _mm_xor_si128(fold(last, k128), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  alignas(16) uint8_t tail[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(tail), last);
  return slicingFrom(slicingFrom(0, tail, 16), p, n);
}

bool detectWideFolding() {
  return detectFolding() && __builtin_cpu_supports("avx512f") &&
         __builtin_cpu_supports("vpclmulqdq");
}

#endif

}  // namespace

bool crc32FoldingAvailable() {
#ifdef QUILLET_CRC_FOLDING
  static const bool available = detectFolding();
  return available;
#else
  return false;
#endif
}

bool crc32WideFoldingAvailable() {
#ifdef QUILLET_CRC_WIDE_FOLDING
  static const bool available = detectWideFolding();
  return available;
#else
  return false;
#endif
}

uint32_t crc32Folding(std::span<const uint8_t> bytes, uint32_t seed) {
#ifdef QUILLET_CRC_FOLDING
  if (bytes.size() >= 64 && crc32FoldingAvailable())
    return foldingFrom(seed ^ 0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
#endif
  return crc32Slicing8(bytes, seed);
}

uint32_t crc32WideFolding(std::span<const uint8_t> bytes, uint32_t seed) {
#ifdef QUILLET_CRC_WIDE_FOLDING
  if (bytes.size() >= 256 && crc32WideFoldingAvailable())
    return wideFoldingFrom(seed ^ 0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
#endif
  return crc32Folding(bytes, seed);
}

uint32_t crc32Bytewise(std::span<const uint8_t> bytes, uint32_t seed) {
  return bytewiseFrom(seed ^ 0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t seed) {
#ifdef QUILLET_CRC_WIDE_FOLDING
  if (bytes.size() >= 256 && crc32WideFoldingAvailable())
    return wideFoldingFrom(seed ^ 0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
#endif
#ifdef QUILLET_CRC_FOLDING
  if (bytes.size() >= 64 && crc32FoldingAvailable())
    return foldingFrom(seed ^ 0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
#endif
#ifdef QUILLET_CRC_ZLIB
  // zlib takes at most a uInt of bytes per call.
  uLong c = seed;
  const uint8_t* p = bytes.data();
  size_t n = bytes.size();
  while (n > 0) {
    const auto step = static_cast<uInt>(std::min<size_t>(n, 1u << 30));
    c = ::crc32(c, p, step);
    p += step;
    n -= step;
  }
  return static_cast<uint32_t>(c);
#else
  return crc32Slicing8(bytes, seed);
#endif
}

uint32_t crc32Slicing8(std::span<const uint8_t> bytes, uint32_t seed) {
  return slicingFrom(seed ^ 0xFFFFFFFFu, bytes.data(), bytes.size()) ^ 0xFFFFFFFFu;
}

}  // namespace quillet
