/*
 * Keeps image files in the form the current key asks for and gives callers readable bytes or
 * paths. Keys sit in a snapshot that is replaced, never changed, under a mutex. use() installs a
 * new current key and keeps earlier ones as retired until a conversion pass finds every file
 * current. A pass lists the folder and seals, re-seals or opens each file, replacing it by rename,
 * either at once or in 15 ms slices, and a generation counter stops stale slices. Decrypted copies
 * for other programs live in a private folder and are counted per path.
 */
#include "core/storedimages/stored_images.h"

#include "core/files/private_files.h"
#include "core/logging/logger.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace vellicor::storedimages {
namespace {

// These are hidden temporary names for a file being converted and for a hand-off copy being
// written.
constexpr char kConvertingSuffix[] = ".converting";
constexpr char kPartSuffix[] = ".part";
constexpr qint64 kSliceMs = 15;

logging::Logger& log() {
  return logging::Logger::named(QStringLiteral("Images"));
}

// Opens path for reading when it is a regular file: a FIFO or device named like an image must
// not block the caller.
std::unique_ptr<QFile> openRegular(const QString& path, QString* error) {
  // isFile follows links, so a link to a regular file is opened; a FIFO or device fails here
  // before open could block.
  const QFileInfo info(path);
  if (!info.isFile()) {
    if (error != nullptr) {
      *error =
          info.exists() ? QStringLiteral("not a regular file") : QStringLiteral("No such file");
    }
    return nullptr;
  }
  auto file = std::make_unique<QFile>(path);
  if (!file->open(QIODevice::ReadOnly)) {
    if (error != nullptr) {
      *error = file->errorString();
    }
    return nullptr;
  }
  return file;
}

// Writes bytes to a new private file beside target and puts it in target's place in one
// rename, so a reader sees the old file or the new one, never a part.
bool replaceFile(const QString& target, const QString& temp, const QByteArray& bytes) {
  // A stale temporary file from an earlier failure is removed first, because NewOnly refuses an
  // existing file.
  QFile::remove(temp);
  QFile out(temp);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, files::kPrivateFile)) {
    return false;
  }
  // The fsync comes before the rename, so the new bytes are on disk before the name points at
  // them.
  const bool written =
      out.write(bytes) == bytes.size() && out.flush() && ::fsync(out.handle()) == 0;
  out.close();
  if (!written || out.error() != QFileDevice::NoError ||
      std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) !=
          0) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

// A folder of this user's alone: not a link, owned by the user, no access for others. A
// hand-off folder that is not (someone else made it first) gets no decrypted copy.
bool isPrivateFolder(const QString& path) {
  // lstat does not follow links, so a link to a private folder fails the directory test; 077
  // covers every group and other permission bit.
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

StoredImages::StoredImages(QString handOffDir)
    : keys_(std::make_shared<Keys>()), handOffDir_(std::move(handOffDir)) {
  // Copies of an earlier run that ended without removing them.
  const QDir dir(handOffDir_);
  // Leftover copies are cleared only when the folder is private, so files in a folder someone else
  // made are left alone.
  if (!handOffDir_.isEmpty() && isPrivateFolder(handOffDir_)) {
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      QFile::remove(dir.filePath(name));
    }
  }
}

StoredImages::~StoredImages() {
  for (const auto& [path, count] : handedOut_) {
    QFile::remove(path);
  }
}

std::shared_ptr<const StoredImages::Keys> StoredImages::keys() const {
  const std::lock_guard lock(keysMutex_);
  return keys_;
}

void StoredImages::use(const QString& imagesDir, const std::optional<historykey::HistoryKey>& key,
                       std::optional<std::chrono::milliseconds> conversionDelay) {
  auto next = std::make_shared<Keys>();
  next->current = key ? std::make_shared<const ImageFileCipher>(*key) : nullptr;
  {
    const std::lock_guard lock(keysMutex_);
    // The retired list grows with each switch away from a key, newest last; unseal tries the
    // current key and then the retired ones, newest first.
    next->retired = keys_->retired;
    if (keys_->current) {
      next->retired.push_back(keys_->current);
    }
    keys_ = std::move(next);
  }
  imagesDir_ = imagesDir;
  // Bumping the generation turns timers and slices of any earlier pass into no-ops, and clearing
  // pending_ drops that pass's remaining files.
  ++generation_;
  pending_.clear();
  if (conversionDelay) {
    // With a delay, the pass starts later on the event loop; without one, no pass is scheduled
    // here.
    QTimer::singleShot(*conversionDelay, &timers_, [this, generation = generation_] {
      if (generation == generation_) {
        startConversion();
        convertSlice();
      }
    });
  }
}

bool StoredImages::encrypting() const {
  return keys()->current != nullptr;
}

QByteArray StoredImages::toDisk(const QByteArray& image) const {
  const std::shared_ptr<const Keys> k = keys();
  return k->current ? k->current->seal(image) : image;
}

std::optional<QByteArray> StoredImages::unseal(const QByteArray& sealed, const Keys& k) const {
  if (k.current) {
    if (auto plain = k.current->open(sealed)) {
      return plain;
    }
  }
  for (auto it = k.retired.rbegin(); it != k.retired.rend(); ++it) {
    if (auto plain = (*it)->open(sealed)) {
      return plain;
    }
  }
  return std::nullopt;
}

std::unique_ptr<QIODevice> StoredImages::openImage(const QString& path, QString* error) const {
  std::unique_ptr<QFile> file = openRegular(path, error);
  if (!file) {
    return nullptr;
  }
  // peek leaves the read position at the start, so a plain file is returned ready to read from its
  // first byte.
  if (!ImageFileCipher::isSealed(file->peek(ImageFileCipher::kMagic.size()))) {
    return file;
  }
  std::optional<QByteArray> plain = unseal(file->readAll(), *keys());
  if (!plain) {
    if (error != nullptr) {
      *error = QStringLiteral("encrypted with a key that is not in use");
    }
    return nullptr;
  }
  auto buffer = std::make_unique<QBuffer>();
  buffer->setData(*plain);
  buffer->open(QIODevice::ReadOnly);
  return buffer;
}

std::optional<QByteArray> StoredImages::readImage(const QString& path, QString* error) const {
  std::unique_ptr<QIODevice> device = openImage(path, error);
  if (!device) {
    return std::nullopt;
  }
  return device->readAll();
}

qint64 StoredImages::imageSize(const QString& path) const {
  std::unique_ptr<QIODevice> device = openImage(path);
  // Returns -1 when the file is missing, not regular, cannot be opened or cannot be unsealed. A
  // sealed file is decrypted in full to learn its plain size.
  return device ? device->size() : -1;
}

QString StoredImages::handOff(const QString& path) {
  QString error;
  std::unique_ptr<QFile> file = openRegular(path, &error);
  if (!file) {
    throw std::runtime_error("Cannot read " + path.toStdString() + ": " + error.toStdString());
  }
  if (!ImageFileCipher::isSealed(file->peek(ImageFileCipher::kMagic.size()))) {
    return path;  // plain already: readable as it is
  }
  const std::optional<QByteArray> plain = unseal(file->readAll(), *keys());
  if (!plain) {
    throw std::runtime_error("Cannot read " + path.toStdString() +
                             ": encrypted with a key that is not in use");
  }
  // The folder above must be private too, or its owner could swap the folder under us.
  if (!files::makePrivatePath(handOffDir_) || !isPrivateFolder(handOffDir_) ||
      !isPrivateFolder(QFileInfo(handOffDir_).path())) {
    throw std::runtime_error("No private folder for a decrypted copy at " +
                             handOffDir_.toStdString());
  }
  const QString name = QFileInfo(path).fileName();
  const QString copy = QDir(handOffDir_).filePath(name);
  // The copy is named after the stored file, so two hand-offs of one image share one copy and one
  // count; operator[] starts a new path at 0.
  int& count = handedOut_[copy];
  // The copy is written for the first holder, and written again when it was removed while still
  // counted.
  if (count == 0 || !QFileInfo::exists(copy)) {
    if (!replaceFile(copy, QDir(handOffDir_).filePath(QLatin1Char('.') + name + kPartSuffix),
                     *plain)) {
      // A failed write drops the entry only if it was just created, so existing holders keep their
      // count.
      if (count == 0) {
        handedOut_.erase(copy);
      }
      throw std::runtime_error("Cannot write " + copy.toStdString());
    }
  }
  ++count;
  return copy;
}

void StoredImages::release(const QString& handOffPath, std::chrono::milliseconds delay) {
  // Unknown paths are ignored, which covers plain files handed back as their own stored path.
  if (handedOut_.find(handOffPath) == handedOut_.end()) {
    return;
  }
  if (delay.count() > 0) {
    // The delayed call re-enters with no delay, so the count drops only when the timer fires;
    // timers_ as context drops the timer along with this object.
    QTimer::singleShot(delay, &timers_, [this, handOffPath] { release(handOffPath); });
    return;
  }
  removeCopy(handOffPath);
}

void StoredImages::removeCopy(const QString& path) {
  const auto it = handedOut_.find(path);
  // Each handOff adds one and each release takes one; after two hand-offs and one release the copy
  // stays at count 1.
  if (it == handedOut_.end() || --it->second > 0) {
    return;
  }
  handedOut_.erase(it);
  QFile::remove(path);
}

StoredImages::Conversion StoredImages::convertNow() {
  ++generation_;
  startConversion();
  const std::shared_ptr<const Keys> k = keys();
  while (!pending_.isEmpty()) {
    bool changed = false;
    const QString name = pending_.takeFirst();
    if (!convertFile(name, *k, &changed)) {
      ++progress_.failed;
    } else if (changed) {
      ++progress_.converted;
    }
  }
  const Conversion done = progress_;
  finishConversion();
  return done;
}

void StoredImages::startConversion() {
  progress_ = {};
  pending_.clear();
  const QDir dir(imagesDir_);
  if (imagesDir_.isEmpty() || !dir.exists()) {
    return;
  }
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
    if (name.startsWith(QLatin1Char('.')) && name.endsWith(QLatin1String(kConvertingSuffix))) {
      QFile::remove(dir.filePath(name));  // a conversion that was cut short
      continue;
    }
    pending_.append(name);
  }
}

void StoredImages::convertSlice() {
  const std::shared_ptr<const Keys> k = keys();
  QElapsedTimer slice;
  slice.start();
  while (!pending_.isEmpty() && slice.elapsed() < kSliceMs) {
    bool changed = false;
    const QString name = pending_.takeFirst();
    if (!convertFile(name, *k, &changed)) {
      ++progress_.failed;
    } else if (changed) {
      ++progress_.converted;
    }
  }
  if (!pending_.isEmpty()) {
    QTimer::singleShot(0, &timers_, [this, generation = generation_] {
      if (generation == generation_) {
        convertSlice();
      }
    });
    return;
  }
  finishConversion();
}

void StoredImages::finishConversion() {
  const bool sealing = encrypting();
  if (progress_.converted > 0) {
    log().info(QStringLiteral("%1 image files %2")
                   .arg(progress_.converted)
                   .arg(sealing ? QStringLiteral("encrypted") : QStringLiteral("decrypted")));
  }
  if (progress_.failed > 0) {
    log().warning(
        QStringLiteral("%1 image files could not be %2; they stay as they are")
            .arg(progress_.failed)
            .arg(sealing ? QStringLiteral("encrypted")
                         : QStringLiteral("decrypted (encrypted with a key that is not in use, "
                                          "or not writable)")));
    // Any failure keeps the retired keys, since some file may still need one of them.
    return;
  }
  // Every file is in the current form: the keys before it are no longer needed.
  const std::lock_guard lock(keysMutex_);
  if (!keys_->retired.empty()) {
    auto next = std::make_shared<Keys>();
    next->current = keys_->current;
    keys_ = std::move(next);
  }
}

bool StoredImages::convertFile(const QString& name, const Keys& k, bool* changed) {
  const QString path = QDir(imagesDir_).filePath(name);
  const QFileInfo info(path);
  // Links and non-regular entries count as done, so they never hold back the dropping of retired
  // keys.
  if (info.isSymLink() || !info.isFile()) {
    return true;  // not an image file of ours
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // A file that still exists but cannot be opened counts as failed; a file that vanished counts
    // as done.
    return !file.exists();  // deleted meanwhile: nothing to do
  }
  const bool sealed = ImageFileCipher::isSealed(file.peek(ImageFileCipher::kMagic.size()));
  const bool wantSealed = k.current != nullptr;
  // A plain file with no key, or a sealed file with a key and no retired keys, is done as it is. A
  // sealed file while retired keys exist may be under an older key, so it is checked below.
  if (sealed == wantSealed && (!sealed || k.retired.empty())) {
    return true;  // in the current form (and no other key it could be sealed with)
  }
  // Here the file is sealed, there is no current key, and there is no retired key to open it with.
  if (sealed && !wantSealed && k.retired.empty()) {
    return false;  // sealed, and no key to open it with
  }
  const QByteArray bytes = file.readAll();
  file.close();
  QByteArray out;
  if (!sealed) {
    out = k.current->seal(bytes);
  } else if (wantSealed && k.current->open(bytes)) {
    return true;  // sealed with the current key already
  } else {
    const std::optional<QByteArray> plain = unseal(bytes, k);
    if (!plain) {
      return false;
    }
    // A file opened with a retired key is re-sealed under the current key, or written plain when
    // there is none.
    out = wantSealed ? k.current->seal(*plain) : *plain;
  }
  if (!replaceFile(path, QDir(imagesDir_).filePath(QLatin1Char('.') + name + kConvertingSuffix),
                   out)) {
    return false;
  }
  *changed = true;
  return true;
}

}  // namespace vellicor::storedimages
