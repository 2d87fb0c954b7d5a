// The session crypto against published vectors (RFC 5869, NIST SP 800-38A) and against itself:
// two key pairs agree, and every malformed input from the peer is a TransportError.
#include "securestore/secret_transport.h"

#include <gtest/gtest.h>

#include <string>

namespace vellicor::platform::linux_desktop {
namespace {

Bytes hex(const std::string& text) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

Bytes bytesOf(const SecretBytes& secret) {
  return Bytes(secret.data(), secret.data() + secret.size());
}

TransportKey keyOf(const Bytes& bytes) {
  return TransportKey(std::span<const std::uint8_t, TransportKey::kSize>(bytes.data(), 16));
}

// RFC 2409, 6.2: the 1024-bit prime of the second Oakley group.
const Bytes kPrime = hex(
    "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E34"
    "04DDEF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6"
    "F406B7EDEE386BFB5A899FA5AE9F24117C4B1FE649286651ECE65381FFFFFFFFFFFFFFFF");

TEST(SecretTransport, HkdfMatchesTheRfcVectorWithoutSaltOrInfo) {
  // RFC 5869, test case 3 (IKM 22 × 0x0b, no salt, no info): the first 16 bytes of its OKM.
  const TransportKey key = deriveTransportKey(Bytes(22, 0x0b));
  const auto bytes = key.bytes();
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), hex("8da4e775a563c18f715f802a063c5a31"));
}

TEST(SecretTransport, AesCbcMatchesTheNistVectorAndRoundTrips) {
  // SP 800-38A, F.2.1 (CBC-AES128.Encrypt), two blocks; PKCS#7 then adds a whole block.
  const TransportKey key = keyOf(hex("2b7e151628aed2a6abf7158809cf4f3c"));
  const Bytes iv = hex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  const EncryptedSecret encrypted = encryptSecretWithIv(key, iv, plain);
  EXPECT_EQ(encrypted.iv, iv);
  ASSERT_EQ(encrypted.ciphertext.size(), 48u);
  EXPECT_EQ(Bytes(encrypted.ciphertext.begin(), encrypted.ciphertext.begin() + 32),
            hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"));
  EXPECT_EQ(bytesOf(decryptSecret(key, iv, encrypted.ciphertext)), plain);

  // Every length pads to the next whole block, the empty text too; IVs are fresh each time.
  for (std::size_t size : {0, 1, 15, 16, 17, 100}) {
    const Bytes text(size, 'x');
    const EncryptedSecret a = encryptSecret(key, text);
    const EncryptedSecret b = encryptSecret(key, text);
    EXPECT_EQ(a.ciphertext.size(), (size / 16 + 1) * 16) << size;
    EXPECT_NE(a.iv, b.iv) << size;
    EXPECT_EQ(bytesOf(decryptSecret(key, a.iv, a.ciphertext)), text) << size;
  }
}

TEST(SecretTransport, MalformedCiphertextsAreErrors) {
  const TransportKey key = keyOf(hex("2b7e151628aed2a6abf7158809cf4f3c"));
  const Bytes iv(16, 7);
  const Bytes twoBlocks(32, 0x55);
  // A last block of our choosing: encrypt it followed by padding, then drop the padding block.
  const auto endingIn = [&](const Bytes& lastBlock) {
    Bytes plain(16, 'a');
    plain.insert(plain.end(), lastBlock.begin(), lastBlock.end());
    Bytes cipher = encryptSecretWithIv(key, iv, plain).ciphertext;
    cipher.resize(32);
    return cipher;
  };
  Bytes ok(16, 'b');
  ok[15] = 1;
  ASSERT_EQ(decryptSecret(key, iv, endingIn(ok)).size(), 31u) << "the helper makes valid blocks";

  Bytes zero(16, 'b');
  zero[15] = 0;
  Bytes tooLong(16, 'b');
  tooLong[15] = 17;
  Bytes uneven(16, 'b');
  uneven[13] = 3, uneven[14] = 3, uneven[15] = 2;
  Bytes fullButOne(16, 16);
  fullButOne[0] = 15;
  struct Case {
    const char* what;
    Bytes iv;
    Bytes ciphertext;
  };
  const Case cases[] = {
      {"padding byte 0", iv, endingIn(zero)},
      {"padding byte 17", iv, endingIn(tooLong)},
      {"padding bytes that differ", iv, endingIn(uneven)},
      {"a full padding block with one wrong byte", iv, endingIn(fullButOne)},
      {"no ciphertext", iv, {}},
      {"15 bytes", iv, Bytes(15, 1)},
      {"17 bytes", iv, Bytes(17, 1)},
      {"31 bytes", iv, Bytes(31, 1)},
      {"no IV", {}, twoBlocks},
      {"a 15-byte IV", Bytes(15, 7), twoBlocks},
      {"a 17-byte IV", Bytes(17, 7), twoBlocks},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(decryptSecret(key, c.iv, c.ciphertext), TransportError) << c.what;
  }
  // Another key: this fixed text decrypts to bad padding.
  const EncryptedSecret encrypted = encryptSecretWithIv(key, iv, Bytes(20, 'k'));
  EXPECT_THROW(decryptSecret(keyOf(Bytes(16, 9)), iv, encrypted.ciphertext), TransportError);
}

TEST(SecretTransport, TwoKeyPairsAgreeOnTheSecretAndTheKey) {
  const TransportKeyPair a = TransportKeyPair::generate();
  const TransportKeyPair b = TransportKeyPair::generate();
  const Bytes publicA = a.publicKey();
  const Bytes publicB = b.publicKey();
  ASSERT_EQ(publicA.size(), 128u);
  ASSERT_EQ(publicB.size(), 128u);
  EXPECT_NE(publicA, publicB);
  const SecretBytes secretA = a.sharedSecret(publicB);
  const SecretBytes secretB = b.sharedSecret(publicA);
  ASSERT_EQ(secretA.size(), 128u);
  EXPECT_EQ(bytesOf(secretA), bytesOf(secretB));
  const TransportKey keyA = deriveTransportKey(secretA.view());
  const TransportKey keyB = deriveTransportKey(secretB.view());
  EXPECT_TRUE(std::equal(keyA.bytes().begin(), keyA.bytes().end(), keyB.bytes().begin()));
  const EncryptedSecret sent = encryptSecret(keyA, Bytes{'h', 'i'});
  EXPECT_EQ(bytesOf(decryptSecret(keyB, sent.iv, sent.ciphertext)), (Bytes{'h', 'i'}));
}

TEST(SecretTransport, LeadingZerosOfKeysAndSecretsKeepTheirPlace) {
  // About one pair in 256 has a public key, and one exchange in 256 a secret, whose first byte
  // is zero: a peer may send such a key without it, and the secret is hashed with it.
  bool shortKeySeen = false;
  bool zeroSecretSeen = false;
  const TransportKeyPair ours = TransportKeyPair::generate();
  for (int i = 0; i < 20000 && !(shortKeySeen && zeroSecretSeen); ++i) {
    const TransportKeyPair peer = TransportKeyPair::generate();
    const Bytes peerKey = peer.publicKey();
    const SecretBytes secret = ours.sharedSecret(peerKey);
    ASSERT_EQ(secret.size(), 128u);
    if (secret.data()[0] == 0) {
      zeroSecretSeen = true;
      EXPECT_EQ(bytesOf(peer.sharedSecret(ours.publicKey())), bytesOf(secret));
    }
    if (peerKey[0] == 0) {
      shortKeySeen = true;
      const Bytes stripped(peerKey.begin() + 1, peerKey.end());
      EXPECT_EQ(bytesOf(ours.sharedSecret(stripped)), bytesOf(secret));
    }
  }
  EXPECT_TRUE(shortKeySeen);
  EXPECT_TRUE(zeroSecretSeen);
}

TEST(SecretTransport, PeerKeysOutsideTheGroupAreErrors) {
  const TransportKeyPair ours = TransportKeyPair::generate();
  const auto number = [](std::uint8_t last) {
    Bytes bytes(128, 0);
    bytes[127] = last;
    return bytes;
  };
  Bytes primeLessOne = kPrime;
  primeLessOne[127] -= 1;
  Bytes tooLong = ours.publicKey();
  tooLong.insert(tooLong.begin(), 0);
  struct Case {
    const char* what;
    Bytes key;
  };
  const Case cases[] = {
      {"empty", {}},
      {"129 bytes", tooLong},
      {"0", number(0)},
      {"1", number(1)},
      {"5, outside the subgroup of order q", number(5)},
      {"p - 1", primeLessOne},
      {"p", kPrime},
      {"2^1024 - 1", Bytes(128, 0xff)},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(ours.sharedSecret(c.key), TransportError) << c.what;
  }
  // The generator itself is a member: a one-byte key is fine.
  EXPECT_EQ(ours.sharedSecret(Bytes{2}).size(), 128u);
}

}  // namespace
}  // namespace vellicor::platform::linux_desktop
