/*
 * Checks AesCipher against fixed block and CBC vectors, and checks the behaviour the store relies
 * on. Each value is its own chain behind a 16-byte IV, and padding always adds at least one byte,
 * so a block-aligned value gains a whole block. IVs do not repeat, also across fork. Malformed
 * keys and ciphertexts raise ArgumentError, and keyCrc is the CRC of the key's SHA-256 digest. The
 * helpers encryptWithIv and decrypt size their buffers from encryptedSize and from the ciphertext
 * length, so tests can compare whole vectors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "store/aes_cipher.h"
#include "store/crc32.h"
#include "store/quillet_error.h"
#include "test_support.h"

namespace quillet {
namespace {

using test::hex;
using test::hexOf;

// Encrypts under a caller-chosen IV so the output can be compared with fixed vectors; the IV
// vector is expected to hold 16 bytes.
std::vector<uint8_t> encryptWithIv(const AesCipher& cipher, const std::vector<uint8_t>& plain,
                                   const std::vector<uint8_t>& iv) {
  std::vector<uint8_t> out(AesCipher::encryptedSize(plain.size()));
  std::array<uint8_t, 16> v;
  std::copy(iv.begin(), iv.end(), v.begin());
  // encryptValueWithIv returns the number of bytes written, which must equal encryptedSize: for a
  // 64-byte value that is 16 + 64 + 16 = 96.
  EXPECT_EQ(cipher.encryptValueWithIv(plain, v, out.data()), out.size());
  return out;
}

// Decrypts into a buffer as large as the ciphertext, which is enough because the IV alone makes
// the plain text shorter, then trims it to the length decryptValue returns.
std::vector<uint8_t> decrypt(const AesCipher& cipher, std::span<const uint8_t> encrypted) {
  std::vector<uint8_t> out(encrypted.size());
  out.resize(cipher.decryptValue(encrypted, out.data()));
  return out;
}

TEST(AesCipher, Fips197Aes256Block) {
  AesCipher cipher(hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"));
  const auto out =
      encryptWithIv(cipher, hex("00112233445566778899aabbccddeeff"), std::vector<uint8_t>(16));
  // With a zero IV the first CBC block is the plain block cipher.
  EXPECT_EQ(hexOf(std::span(out).subspan(16, 16)), hexOf(hex("8ea2b7ca516745bfeafc49904b496089")));
  // Decryption strips the padding block and gives back exactly the 16 input bytes.
  EXPECT_EQ(hexOf(decrypt(cipher, out)), hexOf(hex("00112233445566778899aabbccddeeff")));
}

TEST(AesCipher, Sp80038aCbcAes256) {
  AesCipher cipher(hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
  const auto plain =
      hex("6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
          "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
  const auto iv = hex("000102030405060708090a0b0c0d0e0f");
  const auto out = encryptWithIv(cipher, plain, iv);
  ASSERT_EQ(out.size(), 16u + 64 + 16);  // a whole block of padding follows
  // The IV is written in clear as the first 16 bytes of the output, ahead of the ciphertext
  // blocks.
  EXPECT_EQ(hexOf(std::span(out).first(16)), hexOf(iv));
  EXPECT_EQ(hexOf(std::span(out).subspan(16, 64)),
            hexOf(hex("f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d"
                      "39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b")));
  EXPECT_EQ(decrypt(cipher, out), plain);
}

// The cipher's contexts go on from one value to the next: every value must still come out as
// if encrypted alone under its IV, whatever came before it (other values, a failed decryption).
TEST(AesCipher, EachValueIsItsOwnChainWhateverCameBefore) {
  AesCipher cipher(hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
  const auto plain =
      hex("6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
          "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
  const auto iv = hex("000102030405060708090a0b0c0d0e0f");
  const auto first = encryptWithIv(cipher, plain, iv);
  // encryptedSize(5) is 32: the IV plus one block for the 5 bytes and their padding.
  std::vector<uint8_t> other(AesCipher::encryptedSize(5));
  // encryptValue draws its own IV, which moves the cipher's state on between the IV-fixed
  // encryptions around it.
  cipher.encryptValue(hex("0102030405"), other.data());
  EXPECT_EQ(encryptWithIv(cipher, plain, iv), first);
  EXPECT_EQ(encryptWithIv(cipher, plain, iv), first);  // the same IV twice in a row
  // Keeping 48 bytes drops the padding block and one data block, so the last kept block decrypts
  // to value bytes that fail the pad check; the later decryptions show the failure leaves no state
  // behind.
  EXPECT_THROW(decrypt(cipher, std::span(first).first(48)), ArgumentError);
  EXPECT_EQ(decrypt(cipher, other), hex("0102030405"));
  EXPECT_EQ(decrypt(cipher, first), plain);
  EXPECT_EQ(decrypt(cipher, first), plain);
  // In place: the plain bytes already stand after the IV's room.
  std::vector<uint8_t> inPlace(AesCipher::encryptedSize(plain.size()));
  std::copy(plain.begin(), plain.end(), inPlace.begin() + 16);
  // encryptInPlace writes the IV into the first 16 bytes and encrypts the plain.size() bytes where
  // they lie, adding the padding after them; the buffer must already be encryptedSize long.
  EXPECT_EQ(cipher.encryptInPlace(inPlace.data(), plain.size()), inPlace.size());
  EXPECT_EQ(decrypt(cipher, inPlace), plain);
}

// Draws one IV by encrypting an empty value, whose 32-byte output is the IV plus one padding
// block; only the IV is kept.
std::array<uint8_t, 16> drawIv(const AesCipher& cipher) {
  std::array<uint8_t, 32> out;
  cipher.encryptValue({}, out.data());
  std::array<uint8_t, 16> iv;
  std::memcpy(iv.data(), out.data(), 16);
  return iv;
}

TEST(AesCipher, AMillionIvsAreDistinct) {
  AesCipher cipher(std::vector<uint8_t>(32, 5));
  // A million IVs take 16 MB; after sorting, equal IVs sit next to each other, so adjacent_find
  // reports any duplicate.
  std::vector<std::array<uint8_t, 16>> ivs(1000000);
  for (auto& iv : ivs)
    iv = drawIv(cipher);
  std::sort(ivs.begin(), ivs.end());
  EXPECT_EQ(std::adjacent_find(ivs.begin(), ivs.end()), ivs.end());
}

#ifndef _WIN32
// A child made by fork must not draw the IVs its parent had buffered.
TEST(AesCipher, AForkedChildDrawsOtherIvsThanItsParent) {
  AesCipher cipher(std::vector<uint8_t>(32, 6));
  drawIv(cipher);  // the buffer is filled before the fork
  constexpr int kDraws = 8;
  int pipeEnds[2];
  // The pipe carries the child's IVs back, because the child's own expectations would not reach
  // the parent's test run.
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::array<std::array<uint8_t, 16>, kDraws> drawn;
    for (auto& iv : drawn)
      iv = drawIv(cipher);
    const bool sent = write(pipeEnds[1], drawn.data(), sizeof drawn) == sizeof drawn;
    // _exit ends the child without running exit handlers inherited from the parent, and the exit
    // code tells the parent whether the whole write went through.
    _exit(sent ? 0 : 1);
  }
  // Closing the parent's copy of the write end lets read return 0 once the child has gone, so a
  // child that dies early ends the loop instead of blocking it.
  close(pipeEnds[1]);
  std::vector<std::array<uint8_t, 16>> parent;
  for (int i = 0; i < kDraws; ++i)
    parent.push_back(drawIv(cipher));
  std::array<std::array<uint8_t, 16>, kDraws> fromChild;
  size_t got = 0;
  // read may return fewer bytes than asked, so the loop resumes at offset got until all 128 bytes
  // (8 IVs of 16) are in.
  while (got < sizeof fromChild) {
    const ssize_t n = read(pipeEnds[0], reinterpret_cast<uint8_t*>(fromChild.data()) + got,
                           sizeof fromChild - got);
    if (n <= 0)
      break;
    got += static_cast<size_t>(n);
  }
  close(pipeEnds[0]);
  int status = 0;
  // Reaping the child before the checks leaves no zombie and yields its exit status.
  waitpid(child, &status, 0);
  ASSERT_EQ(got, sizeof fromChild);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Passes only when none of the child's eight IVs equals any IV the parent drew after the fork.
  for (const auto& iv : fromChild)
    EXPECT_EQ(std::find(parent.begin(), parent.end(), iv), parent.end());
}
#endif

TEST(AesCipher, KeysOfTheWrongShapeAreRejected) {
  // The keys are given as ints so that values outside a byte can be passed: 31 entries, 33
  // entries, 256 at one index and -1 at another; each must fail with the same message.
  const std::vector<std::vector<int>> bad = {std::vector<int>(31, 1), std::vector<int>(33, 1),
                                             [] {
                                               std::vector<int> k(32, 1);
                                               k[5] = 256;
                                               return k;
                                             }(),
                                             [] {
                                               std::vector<int> k(32, 1);
                                               k[31] = -1;
                                               return k;
                                             }()};
  for (const auto& key : bad) {
    try {
      AesCipher cipher(key);
      FAIL();
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.message(), "The encryption key has to be a 32 byte (256 bit) array.");
    }
  }
  // Thirty-two entries of 255, the top of the byte range, are accepted.
  EXPECT_NO_THROW(AesCipher(std::vector<int>(32, 255)));
}

TEST(AesCipher, SizesFreshIvsAndRoundTrips) {
  AesCipher cipher(std::vector<uint8_t>(32, 3));
  const std::vector<uint8_t> null = {0};
  std::vector<uint8_t> a(32), b(32);
  // A one-byte value encrypts to 32 bytes, the IV plus one block.
  EXPECT_EQ(cipher.encryptValue(null, a.data()), 32u);
  EXPECT_EQ(cipher.encryptValue(null, b.data()), 32u);
  // Two encryptions of the same value differ because each draws a fresh IV.
  EXPECT_NE(a, b);
  EXPECT_EQ(decrypt(cipher, a), null);
  EXPECT_EQ(decrypt(cipher, b), null);

  const std::vector<uint8_t> sixteen(16, 0x20);
  std::vector<uint8_t> c(48);
  // A block-aligned value still gets a full padding block: 16 + 16 + 16 = 48.
  EXPECT_EQ(cipher.encryptValue(sixteen, c.data()), 48u);
  EXPECT_EQ(decrypt(cipher, c), sixteen);
  // The last block of a 16-byte value is sixteen bytes 0x10: decrypting the data block alone
  // (its last byte is 0x20) fails the pad check.
  EXPECT_THROW(decrypt(cipher, std::span(c).first(32)), ArgumentError);
}

TEST(AesCipher, BadPaddingAndBadSizesFailWithThePadError) {
  AesCipher cipher(std::vector<uint8_t>(32, 4));
  const std::vector<uint8_t> zeroIv(16);
  // Each tail ends a 16-byte block: a pad byte of zero, a pad byte of 0x11 (17, more than a
  // block), and a last byte 04 whose four bytes are not all 04; dropping the real padding block
  // makes this block the one checked.
  for (const std::string tail : {"00", "11", "01 04 04 04"}) {
    auto block = std::vector<uint8_t>(16 - test::hex(tail).size(), 0x04);
    const auto t = test::hex(tail);
    block.insert(block.end(), t.begin(), t.end());
    const auto out = encryptWithIv(cipher, block, zeroIv);
    try {
      decrypt(cipher, std::span(out).first(32));  // without its padding block
      FAIL() << tail;
    } catch (const ArgumentError& e) {
      EXPECT_EQ(e.message(), "Invalid or corrupted pad block");
    }
  }
  // None of these lengths is an IV plus a whole positive number of blocks: 0 and 1 are shorter
  // than an IV, 16 is the IV alone, and 31, 33 and 40 are not multiples of 16.
  for (const size_t size : {0, 1, 16, 31, 33, 40}) {
    const std::vector<uint8_t> region(size, 0x10);
    std::vector<uint8_t> out(size + 1);
    EXPECT_THROW(cipher.decryptValue(region, out.data()), ArgumentError) << size;
  }
}

TEST(AesCipher, KeyCrcIsTheCrcOfTheKeyDigest) {
  const std::vector<uint8_t> zeros(32, 0);
  const auto digest = sha256(zeros);
  EXPECT_EQ(hexOf(digest),
            hexOf(hex("66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925")));
  // keyCrc is taken over the key's SHA-256 digest rather than the raw key bytes, and the two keys
  // here give different CRCs.
  EXPECT_EQ(AesCipher(zeros).keyCrc(), crc32(digest));
  EXPECT_NE(AesCipher(zeros).keyCrc(), AesCipher(std::vector<uint8_t>(32, 1)).keyCrc());
}

}  // namespace
}  // namespace quillet
