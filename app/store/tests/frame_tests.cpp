/*
 * Tests the CRC-32 routines and the frame format. Each frame starts with a 4-byte length counting
 * the whole frame and ends with a 4-byte checksum over everything before it, seeded with the
 * cipher's key CRC when a cipher is used. The fast CRC variants are checked against the bytewise
 * one, and sample frames against fixed bytes. Parsing damaged input stops at the first bad frame
 * and reports its offset and defect kind. Keys or values that cannot be decoded inside a frame
 * whose checksum holds throw instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "store/aes_cipher.h"
#include "store/binary_reader.h"
#include "store/binary_writer.h"
#include "store/crc32.h"
#include "store/frame.h"
#include "store/quillet_error.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::hex;
using test::hexOf;

// Writes each frame through one BinaryWriter with the optional cipher and copies the result into a
// vector.
std::vector<uint8_t> encodeFrames(const TypeRegistry& registry, std::vector<Frame> frames,
                                  const AesCipher* cipher = nullptr) {
  BinaryWriter w(registry);
  for (auto& f : frames)
    writeFrame(w, f, cipher);
  const auto b = w.toBytes();
  return {b.begin(), b.end()};
}

// Collects every frame the parser hands to its callback; the parse outcome, bad offset and defect,
// goes to *result.
std::vector<Frame> parse(const TypeRegistry& registry, std::span<const uint8_t> bytes,
                         FramesParseResult* result, const AesCipher* cipher = nullptr) {
  std::vector<Frame> frames;
  *result = framesFromBytes(bytes, registry, cipher, [&](Frame&& f) { frames.push_back(f); });
  return frames;
}

const std::vector<uint8_t> kKey(32, 7);

// A frame around body (key and value bytes) with a valid length and checksum.
std::vector<uint8_t> withCrc(const std::vector<uint8_t>& body, uint32_t seed = 0) {
  // The length counts the 4 length bytes, the body and the 4 checksum bytes, so an empty body
  // gives 8.
  const uint32_t length = static_cast<uint32_t>(body.size() + 8);
  std::vector<uint8_t> out(length);
  std::memcpy(out.data(), &length, 4);
  std::copy(body.begin(), body.end(), out.begin() + 4);
  // The checksum covers the length field and the body; passing a cipher's key CRC as seed makes
  // the frame pass the check that the parser applies with that cipher.
  const uint32_t crc = crc32(std::span(out).first(length - 4), seed);
  std::memcpy(out.data() + length - 4, &crc, 4);
  return out;
}

TEST(Crc32, KnownValuesAndSeededContinuation) {
  const auto digits = std::string_view("123456789");
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(digits.data()), 9);
  EXPECT_EQ(crc32(bytes), 0xCBF43926u);
  EXPECT_EQ(crc32Bytewise(bytes), 0xCBF43926u);
  EXPECT_EQ(crc32Slicing8(bytes), 0xCBF43926u);
  EXPECT_EQ(crc32({}), 0u);
  // A CRC over the first four digits, passed as the seed for the remaining five, gives the CRC of
  // all nine, so seeding continues a running checksum.
  EXPECT_EQ(crc32(bytes.subspan(4), crc32(bytes.subspan(0, 4))), 0xCBF43926u);

  EXPECT_EQ(crc32Folding(bytes), 0xCBF43926u);
  EXPECT_EQ(crc32WideFolding(bytes), 0xCBF43926u);
}

// Every variant against the one-table reference: lengths around the 8-, 16-, 64- and 256-byte
// steps of the fast ones, at every alignment, with and without a seed.
TEST(Crc32, VariantsAgreeOnEveryLengthAndAlignment) {
  // A fixed seed keeps the random data the same on every run.
  std::mt19937 random(5);
  std::vector<uint8_t> data(5000);
  for (auto& b : data)
    b = static_cast<uint8_t>(random());
  for (size_t offset = 0; offset < 16; ++offset) {
    // Lengths step by 1 up to 140, then by 13; 1100 bytes from offset 15 stay inside the 5000.
    for (size_t n = 0; n <= 1100; n += (n < 140 ? 1 : 13)) {
      const std::span<const uint8_t> part(data.data() + offset, n);
      for (const uint32_t seed : {0u, 0x1234u, 0xFFFFFFFFu}) {
        const uint32_t want = crc32Bytewise(part, seed);
        EXPECT_EQ(crc32(part, seed), want) << offset << " " << n;
        EXPECT_EQ(crc32Slicing8(part, seed), want) << offset << " " << n;
        EXPECT_EQ(crc32Folding(part, seed), want) << offset << " " << n;
        EXPECT_EQ(crc32WideFolding(part, seed), want) << offset << " " << n;
      }
    }
  }
  // The 4997 bytes from offset 3 run the folding variants over one long input with seed 7.
  const std::span<const uint8_t> all(data.data() + 3, data.size() - 3);
  EXPECT_EQ(crc32Folding(all, 7), crc32Bytewise(all, 7));
  EXPECT_EQ(crc32WideFolding(all, 7), crc32Bytewise(all, 7));
  // A continuation across a split that is not a multiple of 16 bytes.
  EXPECT_EQ(crc32(all.subspan(1000), crc32(all.first(1000))), crc32Bytewise(all));
}

TEST(Frame, SampleFramesHaveTheirBytes) {
  test::Registry registry;
  EXPECT_EQ(hexOf(encodeFrames(registry, {Frame::put(0, Value())})),
            "0E 00 00 00 00 00 00 00 00 00 C5 58 43 FD");
  const auto deletion = encodeFrames(registry, {Frame::deletion("a")});
  EXPECT_EQ(hexOf(deletion), "0B 00 00 00 01 01 61 3C 81 07 BD");

  FramesParseResult result;
  const auto frames = parse(registry, deletion, &result);
  EXPECT_EQ(result.badOffset, -1);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_TRUE(frames[0].deleted);
  EXPECT_EQ(frames[0].length, 11u);
  EXPECT_EQ(frames[0].toString(), "Frame.deleted(key: a, length: 11)");
}

TEST(Frame, EncryptedFrameIsSeededWithTheKeyCrc) {
  test::Registry registry;
  AesCipher cipher(kKey);
  Frame frame = Frame::put(0, Value());
  const auto bytes = encodeFrames(registry, {frame}, &cipher);
  ASSERT_EQ(bytes.size(), 45u);
  EXPECT_EQ(hexOf(std::span(bytes).first(9)), "2D 00 00 00 00 00 00 00 00");
  // The stored checksum is the last 4 of the 45 bytes, computed over the first 41 with the key CRC
  // as seed.
  uint32_t stored;
  std::memcpy(&stored, bytes.data() + 41, 4);
  EXPECT_EQ(stored, crc32(std::span(bytes).first(41), cipher.keyCrc()));

  FramesParseResult result;
  auto frames = parse(registry, bytes, &result, &cipher);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].value, Value());
  EXPECT_FALSE(frames[0].deleted);

  // Another key, or none, fails the checksum of the very first frame.
  AesCipher other(std::vector<uint8_t>(32, 8));
  frames = parse(registry, bytes, &result, &other);
  EXPECT_EQ(result.badOffset, 0);
  EXPECT_EQ(result.defect, FrameDefect::checksum);
  // Without a cipher the seed is 0, so the same frame fails at offset 0 too.
  frames = parse(registry, bytes, &result);
  EXPECT_EQ(result.badOffset, 0);
}

TEST(Frame, ParseStopsAtTheFirstBadFrame) {
  test::Registry registry;
  const auto good = encodeFrames(
      registry, {Frame::put(1, Value("one")), Frame::put("k", Value(2)), Frame::deletion(1)});
  // Offsets 0, 21, 41; lengths 21, 20, 13.
  ASSERT_EQ(good.size(), 54u);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int64_t badOffset;
    FrameDefect defect;
    size_t frames;
  };
  auto stray = good;
  stray.insert(stray.end(), {1, 2, 3});
  auto longLength = good;
  // Byte 21 is the first byte of the second frame's length, so that frame now claims 240 bytes
  // while only 33 remain from offset 21.
  longLength[21] = 0xF0;  // second frame claims more than the file holds
  auto flipped = good;
  // Offset 28 lies inside the second frame (bytes 21 to 40), so only its checksum fails and the
  // first frame is kept.
  flipped[28] ^= 0x01;  // a value byte of the second frame
  auto tiny = good;
  // A length of 4 is read after the 54 good bytes; below 8, it cannot even hold a length and a
  // checksum.
  tiny.insert(tiny.end(), {4, 0, 0, 0});
  // Each defect is reported at the offset of the first bad frame, and every frame before it is
  // still delivered. For example, with the last byte cut, the third frame at 41 claims 13 bytes
  // but only 12 remain, so two frames come back.
  const std::vector<Case> cases = {
      {"whole", good, -1, FrameDefect::none, 3},
      {"empty", {}, -1, FrameDefect::none, 0},
      {"3 stray bytes", stray, 54, FrameDefect::truncatedHeader, 3},
      {"length beyond the end", longLength, 21, FrameDefect::truncatedBody, 1},
      {"flipped byte", flipped, 21, FrameDefect::checksum, 1},
      {"length below 8", tiny, 54, FrameDefect::badLength, 3},
      {"cut inside the last frame",
       {good.begin(), good.end() - 1},
       41,
       FrameDefect::truncatedBody,
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramesParseResult result;
    const auto frames = parse(registry, c.bytes, &result);
    EXPECT_EQ(result.badOffset, c.badOffset);
    EXPECT_EQ(result.defect, c.defect);
    EXPECT_EQ(frames.size(), c.frames);
  }
  FramesParseResult result;
  const auto frames = parse(registry, good, &result);
  EXPECT_EQ(frames[1].offset, 21);
  EXPECT_EQ(frames[1].length, 20u);
  EXPECT_EQ(frames[2].offset, 41);
  EXPECT_EQ(frames[1].toString(), "Frame(key: k, value: 2, length: 20, offset: 21)");
  EXPECT_EQ(frames[0], Frame({1, Value("one"), false, false, 21u, 99}));
}

TEST(Frame, ErrorsInsideAnIntactFrameAbortTheParse) {
  test::Registry registry;
  FramesParseResult result;
  try {
    // An 8-byte frame passes its checksum but has no bytes for a key, so the reader throws
    // RangeError rather than the parse reporting a defect.
    parse(registry, withCrc({}), &result);  // L = 8: no room for a key
    FAIL();
  } catch (const RangeError& e) {
    EXPECT_EQ(e.message(), "Not enough bytes available.");
  }
  // These bodies also carry valid checksums, so their undecodable contents throw instead of ending
  // the parse with a defect.
  EXPECT_THROW(parse(registry, withCrc({2, 0}), &result), QuilletError);
  EXPECT_THROW(parse(registry, withCrc({0, 1, 0, 0, 0, 0x16}), &result), QuilletError);
  EXPECT_THROW(parse(registry, withCrc({0, 1, 0, 0, 0, 4, 9, 0, 0, 0}), &result), RangeError);
  // Surplus value bytes inside an intact frame are skipped.
  const auto surplus = withCrc({0, 1, 0, 0, 0, 0, 0xAA, 0xBB});
  const auto frames = parse(registry, surplus, &result);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(result.badOffset, -1);
}

TEST(Frame, ShortOrMisalignedCipherRegionsFailWithThePadError) {
  test::Registry registry;
  AesCipher cipher(kKey);
  // Sizes on and off the 16-byte boundary, 16 and 47 alike, all end in the same ArgumentError.
  for (const size_t size : {1, 15, 16, 17, 31, 33, 47}) {
    std::vector<uint8_t> body = {0, 1, 0, 0, 0};
    body.resize(5 + size, 0x5A);
    // The checksum is seeded with the key CRC, so each frame passes it and its filler bytes reach
    // decryption.
    const auto frame = withCrc(body, cipher.keyCrc());
    FramesParseResult result;
    try {
      parse(registry, frame, &result, &cipher);
      FAIL() << size;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.message(), "Invalid or corrupted pad block");
    }
  }
}

}  // namespace
}  // namespace quillet
