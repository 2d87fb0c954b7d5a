/*
 * Exercises ImageFileCipher and StoredImages against real files in a temporary home folder. The
 * fixture creates an images folder and names a hand-off folder below the same temporary folder,
 * which the StoredImages constructor creates. Every test passes no conversion delay to use(), so
 * nothing is scheduled on an event loop and conversions run only through convertNow(). The helpers
 * write raw bytes to disk, so each test decides whether a file is plain or sealed, and with which
 * key.
 */
#include "core/storedimages/stored_images.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vellicor::storedimages {
namespace {

using historykey::HistoryKey;

// A fixed key built from one fill byte: the same fill gives equal keys, and different fills give
// keys that cannot open each other's files.
HistoryKey keyOf(std::uint8_t fill) {
  HistoryKey::Bytes bytes{};
  bytes.fill(fill);
  bytes[0] = 7;
  return HistoryKey(bytes);
}

// A small valid PNG encoded in memory, used as the plain image content throughout.
QByteArray pngBytes() {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  // Gives an empty array when the file cannot be opened, so a missing file never compares equal to
  // the PNG.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  // Writes the bytes as they are, bypassing toDisk, so a test can plant plain files or files
  // sealed with any cipher.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

bool isPng(const QByteArray& bytes) {
  // Checks the eight-byte PNG file signature, which tells a plain stored file from a sealed one.
  return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

TEST(ImageFileCipher, RoundTripAndTampering) {
  const ImageFileCipher cipher(keyOf(1));
  const QByteArray png = pngBytes();
  const QByteArray sealed = cipher.seal(png);
  EXPECT_TRUE(ImageFileCipher::isSealed(sealed));
  // Sealing adds a fixed overhead, and a 16-byte slice from the middle of the PNG must not appear
  // in the sealed bytes.
  EXPECT_EQ(sealed.size(), png.size() + ImageFileCipher::kOverhead);
  EXPECT_FALSE(sealed.contains(png.mid(16, 16)));
  EXPECT_NE(cipher.seal(png), sealed);  // a fresh nonce every time
  EXPECT_EQ(cipher.open(sealed), png);
  EXPECT_EQ(cipher.open(cipher.seal(QByteArray())), QByteArray());

  // Each altered input must fail to open rather than give wrong bytes: one flipped bit, a dropped
  // last byte, a 10-byte fragment, plain PNG bytes, and a cipher with another key.
  QByteArray flipped = sealed;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
  EXPECT_EQ(cipher.open(flipped), std::nullopt);
  EXPECT_EQ(cipher.open(sealed.left(sealed.size() - 1)), std::nullopt);
  EXPECT_EQ(cipher.open(sealed.left(10)), std::nullopt);
  EXPECT_EQ(cipher.open(png), std::nullopt);
  EXPECT_EQ(ImageFileCipher(keyOf(2)).open(sealed), std::nullopt);
}

class StoredImagesTest : public ::testing::Test {
 protected:
  QString imagesDir() const { return QDir(home.path()).filePath("images"); }
  QString handOffDir() const { return QDir(home.path()).filePath("runtime/vellicor/handoff"); }
  QString image(const QString& name) const { return QDir(imagesDir()).filePath(name); }

  void SetUp() override { ASSERT_TRUE(QDir().mkpath(imagesDir())); }

  QTemporaryDir home;
  const QByteArray png = pngBytes();
};

TEST_F(StoredImagesTest, SealedWhileEncryptingAndReadBackInMemory) {
  StoredImages images(handOffDir());
  // With no delay nothing is scheduled, so this test needs no event loop.
  images.use(imagesDir(), keyOf(1), std::nullopt);
  ASSERT_TRUE(images.encrypting());
  writeFile(image("a.png"), images.toDisk(png));
  EXPECT_FALSE(isPng(fileBytes(image("a.png"))));
  EXPECT_EQ(images.readImage(image("a.png")), png);
  // imageSize reports the plain size, not the larger size of the sealed file.
  EXPECT_EQ(images.imageSize(image("a.png")), png.size());

  // A plain file of an older build still loads; so does one written with encryption off.
  writeFile(image("old.png"), png);
  EXPECT_EQ(images.readImage(image("old.png")), png);

  images.use(imagesDir(), std::nullopt, std::nullopt);
  // With the key dropped, toDisk passes the bytes through unchanged.
  EXPECT_EQ(images.toDisk(png), png);

  QString error;
  // A new instance has no key in use, so the sealed file cannot be read and the error text is set.
  StoredImages fresh(handOffDir());  // a later run without the key
  EXPECT_EQ(fresh.readImage(image("a.png"), &error), std::nullopt);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(fresh.readImage(image("missing.png"), &error), std::nullopt);
}

TEST_F(StoredImagesTest, FolderIsConvertedBothWays) {
  writeFile(image("old.png"), png);
  writeFile(image("old-2.png"), png + "x");
  // The symbolic link is not a regular file, so it is neither counted among the two conversions
  // nor replaced.
  ASSERT_TRUE(QFile::link(image("old.png"), image("link.png")));
  StoredImages images(handOffDir());

  images.use(imagesDir(), keyOf(1), std::nullopt);
  EXPECT_EQ(images.convertNow().converted, 2);
  for (const QString& name : QStringList{"old.png", "old-2.png"}) {
    EXPECT_TRUE(ImageFileCipher::isSealed(fileBytes(image(name)))) << name.toStdString();
    // 0x0077 masks Qt's group and other permission bits, so every rewritten file must be readable
    // by its owner only.
    EXPECT_EQ(QFileInfo(image(name)).permissions() & 0x0077, 0) << name.toStdString();
  }
  EXPECT_TRUE(QFileInfo(image("link.png")).isSymLink());
  EXPECT_EQ(images.readImage(image("old-2.png")), png + "x");
  EXPECT_EQ(images.convertNow().converted, 0);  // nothing left to do

  // Encryption off: the key of the box that was open decrypts the files.
  images.use(imagesDir(), std::nullopt, std::nullopt);
  // After use() without a key, the previous key is retired but still reads the sealed file before
  // any conversion has run.
  EXPECT_EQ(images.readImage(image("old.png")), png);  // readable while converting
  const StoredImages::Conversion back = images.convertNow();
  EXPECT_EQ(back.converted, 2);
  EXPECT_EQ(back.failed, 0);
  EXPECT_EQ(fileBytes(image("old.png")), png);
  EXPECT_EQ(fileBytes(image("old-2.png")), png + "x");
  // The conversion leaves no file whose name contains .converting, hidden files included.
  EXPECT_TRUE(
      QDir(imagesDir()).entryList(QDir::Hidden | QDir::Files).filter(".converting").isEmpty());
}

TEST_F(StoredImagesTest, ANewKeyResealsAndAnUnknownKeyKeepsTheFile) {
  StoredImages images(handOffDir());
  images.use(imagesDir(), keyOf(1), std::nullopt);
  writeFile(image("a.png"), images.toDisk(png));
  // Key 1 is retired here; convertNow opens the file with it and reseals it with key 2.
  images.use(imagesDir(), keyOf(2), std::nullopt);
  EXPECT_EQ(images.convertNow().converted, 1);
  EXPECT_EQ(ImageFileCipher(keyOf(2)).open(fileBytes(image("a.png"))), png);

  // Sealed under a key nobody holds: left untouched, reported as failed.
  writeFile(image("lost.png"), ImageFileCipher(keyOf(9)).seal(png));
  const QByteArray lost = fileBytes(image("lost.png"));
  images.use(imagesDir(), std::nullopt, std::nullopt);
  const StoredImages::Conversion off = images.convertNow();
  EXPECT_EQ(off.converted, 1);
  EXPECT_EQ(off.failed, 1);
  EXPECT_EQ(fileBytes(image("lost.png")), lost);
  EXPECT_EQ(fileBytes(image("a.png")), png);
}

TEST_F(StoredImagesTest, HandOffCopiesArePrivateAndRemoved) {
  StoredImages images(handOffDir());
  writeFile(image("plain.png"), png);
  // A plain file needs no copy, even before any call to use().
  EXPECT_EQ(images.handOff(image("plain.png")), image("plain.png"));  // no copy needed

  images.use(imagesDir(), keyOf(1), std::nullopt);
  writeFile(image("Vellicor_2026-03-07_09.05.02.png"), images.toDisk(png));
  const QString copy = images.handOff(image("Vellicor_2026-03-07_09.05.02.png"));
  EXPECT_EQ(QFileInfo(copy).fileName(), "Vellicor_2026-03-07_09.05.02.png");
  EXPECT_TRUE(copy.startsWith(handOffDir()));
  EXPECT_EQ(fileBytes(copy), png);
  // stat gives the raw mode, so only the permission bits of the copy (0600) and of the folder
  // (0700) are compared.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(handOffDir()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Two hand-offs of one image share the copy until both are released.
  EXPECT_EQ(images.handOff(image("Vellicor_2026-03-07_09.05.02.png")), copy);
  images.release(copy);
  EXPECT_TRUE(QFileInfo::exists(copy));
  images.release(copy);
  EXPECT_FALSE(QFileInfo::exists(copy));

  // Both a missing file and a file sealed under an unknown key make handOff throw.
  EXPECT_THROW(images.handOff(image("missing.png")), std::runtime_error);
  writeFile(image("lost.png"), ImageFileCipher(keyOf(9)).seal(png));
  EXPECT_THROW(images.handOff(image("lost.png")), std::runtime_error);

  // A copy not released goes with the service; one a crash left behind, at the next start.
  {
    // A second instance on the same hand-off folder; its destructor removes the copy it handed
    // out.
    StoredImages quitting(handOffDir());
    quitting.use(imagesDir(), keyOf(1), std::nullopt);
    const QString kept = quitting.handOff(image("Vellicor_2026-03-07_09.05.02.png"));
    ASSERT_TRUE(QFileInfo::exists(kept));
  }
  EXPECT_TRUE(QDir(handOffDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  // leftOver is never released, as after a crash, and constructing next on the same folder removes
  // it.
  const QString leftOver = images.handOff(image("Vellicor_2026-03-07_09.05.02.png"));
  const StoredImages next(handOffDir());
  EXPECT_FALSE(QFileInfo::exists(leftOver));

  // A hand-off folder others can reach gets no decrypted copy.
  ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(handOffDir()).path()).constData(), 0755), 0);
  EXPECT_THROW(images.handOff(image("Vellicor_2026-03-07_09.05.02.png")), std::runtime_error);
}

}  // namespace
}  // namespace vellicor::storedimages
