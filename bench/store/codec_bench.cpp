// Throughput of the CRC-32 variants and of frame encoding and parsing.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

#include "store/aes_cipher.h"
#include "store/binary_writer.h"
#include "store/builtin_adapters.h"
#include "store/crc32.h"
#include "store/frame.h"
#include "workload_data.h"

namespace quillet::bench {
namespace {

// Fixed seed 7, so every run and every CRC variant hashes the same bytes.
std::vector<uint8_t> randomBytes(size_t n) {
  std::vector<uint8_t> out(n);
  std::mt19937 random(7);
  for (auto& b : out)
    b = static_cast<uint8_t>(random());
  return out;
}

// Each CRC benchmark runs at 1 KiB and at 64 KiB (64 << 10 = 65536 bytes). Bytes processed are
// iterations times that size.
void BM_Crc32_Slicing8(benchmark::State& state) {
  const auto data = randomBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32Slicing8(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32_Slicing8)->Arg(1024)->Arg(64 << 10);

void BM_Crc32_Bytewise(benchmark::State& state) {
  const auto data = randomBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32Bytewise(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32_Bytewise)->Arg(1024)->Arg(64 << 10);

void BM_Crc32_Folding(benchmark::State& state) {
  const auto data = randomBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32Folding(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  // The label records whether crc32FoldingAvailable reported the carry-less multiply path on this
  // machine.
  state.SetLabel(crc32FoldingAvailable() ? "carry-less multiply" : "unavailable: slicing-by-8");
}
BENCHMARK(BM_Crc32_Folding)->Arg(1024)->Arg(64 << 10);

void BM_Crc32_WideFolding(benchmark::State& state) {
  const auto data = randomBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32WideFolding(data));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
  state.SetLabel(crc32WideFoldingAvailable() ? "512-bit carry-less multiply"
                                             : "unavailable: 128-bit folding");
}
BENCHMARK(BM_Crc32_WideFolding)->Arg(1024)->Arg(64 << 10);

// zlib's crc32, seeded with 0, serves as the reference. The uInt cast holds for both sizes.
void BM_Crc32_Zlib(benchmark::State& state) {
  const auto data = randomBytes(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(::crc32(0, data.data(), static_cast<uInt>(data.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32_Zlib)->Arg(1024)->Arg(64 << 10);

// Holds the type registry with internal and startup adapters, and a cipher built from key32().
// codec() creates it once, on first use, and shares it across the frame benchmarks.
struct Codec {
  Codec() : cipher(key32()) {
    registerInternalAdapters(registry);
    registerStartupAdapters(registry);
  }
  TypeRegistry registry;
  AesCipher cipher;
};

Codec& codec() {
  static Codec instance;
  return instance;
}

// 1,000 frames of about 1 KB each.
std::vector<Frame> sampleFrames() {
  // Frame ids run 0 to 999, each holding entryText(i).
  std::vector<Frame> frames;
  for (int i = 0; i < 1000; ++i)
    frames.push_back(Frame::put(i, Value(entryText(i))));
  return frames;
}

void BM_FrameEncode(benchmark::State& state) {
  // Argument 0 passes no cipher (plain); argument 1 passes the shared cipher (encrypted).
  const AesCipher* cipher = state.range(0) ? &codec().cipher : nullptr;
  auto frames = sampleFrames();
  size_t bytes = 0;
  for (auto _ : state) {
    // A fresh writer each iteration, so offset() is the size of one pass over all 1,000 frames.
    BinaryWriter writer(codec().registry);
    for (auto& f : frames)
      writeFrame(writer, f, cipher);
    bytes = writer.offset();
    benchmark::DoNotOptimize(writer.toBytes().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.SetLabel(cipher ? "encrypted" : "plain");
}
BENCHMARK(BM_FrameEncode)->Arg(0)->Arg(1);

void BM_FrameDecode(benchmark::State& state) {
  const AesCipher* cipher = state.range(0) ? &codec().cipher : nullptr;
  auto frames = sampleFrames();
  // Encoded once, outside the loop, with the same cipher, so the loop times parsing alone.
  BinaryWriter writer(codec().registry);
  for (auto& f : frames)
    writeFrame(writer, f, cipher);
  const auto bytes = writer.toBytes();
  for (auto _ : state) {
    size_t n = 0;
    // The callback counts frames that are not deleted, so the parse has a result DoNotOptimize can
    // keep.
    framesFromBytes(bytes, codec().registry, cipher, [&](Frame&& f) { n += f.deleted ? 0 : 1; });
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetLabel(cipher ? "encrypted" : "plain");
}
BENCHMARK(BM_FrameDecode)->Arg(0)->Arg(1);

}  // namespace
}  // namespace quillet::bench
