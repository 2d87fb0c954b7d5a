#include "store/file_backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>

#include "store/aes_cipher.h"
#include "store/binary_writer.h"
#include "store/box_scan.h"
#include "store/compaction.h"
#include "store/engine_log.h"
#include "store/in_place_decryption.h"
#include "store/keystore.h"
#include "store/load_buffer.h"
#include "store/lock_info.h"
#include "store/quillet_error.h"

namespace quillet {

namespace fs = std::filesystem;

BoxFiles BoxFiles::of(const fs::path& folder, const std::string& name) {
  return BoxFiles{folder, folder / (name + ".quillet"), folder / (name + ".quilletc"),
                  folder / (name + ".lock")};
}

FileStorageBackend::FileStorageBackend(Passkey, std::shared_ptr<FileSystem> fs, BoxFiles files,
                                       std::shared_ptr<const AesCipher> cipher,
                                       const TypeRegistry& registry)
    : fs_(std::move(fs)),
      files_(std::move(files)),
      cipher_(std::move(cipher)),
      registry_(registry) {}

FileStorageBackend::~FileStorageBackend() {
  if (closed_)
    return;
  try {
    closeFiles();
  } catch (const QuilletError&) {
    // Destruction cannot report; the handles are released either way.
  }
}

std::unique_ptr<FileStorageBackend> FileStorageBackend::openBackend(
    std::shared_ptr<FileSystem> fs, const fs::path& folder, const std::string& name,
    std::shared_ptr<const AesCipher> cipher, const TypeRegistry& registry, Keystore& keystore,
    bool readOnly) {
  BoxFiles files = BoxFiles::of(folder, name);
  if (readOnly) {
    auto backend = std::make_unique<FileStorageBackend>(Passkey{}, fs, std::move(files),
                                                        std::move(cipher), registry);
    backend->readOnly_ = true;
    const BoxFiles& f = backend->files_;
    // An interrupted compaction that finished copying is read where it lies.
    const fs::path& source = !fs->exists(f.box) && fs->exists(f.compaction) ? f.compaction : f.box;
    try {
      if (fs->exists(source)) {
        backend->box_ = fs->open(source, OpenMode::readOnly);
        backend->load(keystore);
      }
    } catch (...) {
      backend->closeFiles();
      throw;
    }
    return backend;
  }
  fs->createDirectories(folder);
  auto backend = std::make_unique<FileStorageBackend>(Passkey{}, fs, std::move(files),
                                                      std::move(cipher), registry);
  // A failure releases the lock this open took, and only that one.
  try {
    backend->takeLock();
    const BoxFiles& f = backend->files_;
    if (fs->exists(f.box)) {
      // An unfinished compaction: the box file is still whole.
      if (fs->exists(f.compaction))
        fs->remove(f.compaction);
    } else if (fs->exists(f.compaction)) {
      // The compaction finished copying but the old box file was already gone.
      engineLog("Restoring compacted file.");
      fs->rename(f.compaction, f.box);
    }
    backend->box_ = fs->open(f.box, OpenMode::readWrite);
    backend->load(keystore);
  } catch (...) {
    backend->closeFiles();
    throw;
  }
  return backend;
}

void FileStorageBackend::takeLock() {
  if (fs_->exists(files_.lock)) {
    std::string text;
    try {
      auto previous = fs_->open(files_.lock, OpenMode::readWrite);
      text.resize(static_cast<size_t>(std::min<uint64_t>(previous->size(), 4096)));
      text.resize(previous->readAt(0, {reinterpret_cast<uint8_t*>(text.data()), text.size()}));
    } catch (const QuilletError&) {
      text.clear();  // unreadable: no warning
    }
    if (LockInfo::fromJson(text).isolated) {
      engineLog(
          "\xE2\x9A\xA0\xEF\xB8\x8F WARNING: QUILLET MULTI-ISOLATE RISK DETECTED "
          "\xE2\x9A\xA0\xEF\xB8\x8F\n"
          "\n"
          "You are opening this box with Quillet, but this box was previously opened with\n"
          "IsolatedQuillet. This can lead to DATA CORRUPTION as Quillet boxes are not designed\n"
          "for concurrent access across isolates. Each isolate would maintain its own box\n"
          "cache, potentially causing data inconsistency and corruption.\n"
          "\n"
          "RECOMMENDED ACTIONS:\n"
          "- ALWAYS use IsolatedQuillet to perform box operations when working with multiple\n"
          "  isolates");
    }
  }
  // Lock first, then write: the file of a holder in another process is never rewritten. The
  // lock is on the file as it was when opened; a holder that closed meanwhile has removed it
  // from the folder, so the path must still name the locked file, else the lock is taken anew.
  lock_ = lockBoxFile(*fs_, files_.lock);  // ours: closeFiles() deletes the file, then unlocks
  const std::string json = LockInfo{}.toJson();
  lock_->truncate(0);
  lock_->writeAt(0, {reinterpret_cast<const uint8_t*>(json.data()), json.size()});
}

void FileStorageBackend::load(Keystore& keystore) {
  const uint64_t fileSize = box_->size();
  if (fileSize > std::numeric_limits<size_t>::max() / 2) {
    throw QuilletError("The box file " + files_.box.string() + " is too large to load.");
  }
  // One read of the whole file into memory that is not cleared first. String values keep their
  // bytes there (the buffer lives as long as one of them does); an encrypted box's values are
  // decrypted in place first.
  const auto buffer = allocateLoadBuffer(static_cast<size_t>(fileSize));
  const std::span<uint8_t> file(buffer.get(),
                                box_->readAt(0, {buffer.get(), static_cast<size_t>(fileSize)}));
  const std::span<const uint8_t> bytes = file;
  std::optional<InPlaceDecryption> inPlace;
  ScanSharing sharing;
  if (cipher_)
    sharing.inPlace = &inPlace.emplace(file, buffer);
  else
    sharing.fileBytes = buffer;
  const BoxScan scan = scanBoxFile(
      bytes, registry_, cipher_.get(), [&](Frame&& frame) { keystore.loadFrame(std::move(frame)); },
      [&](const UnreadableFrame& unreadable) {
        engineLog("WARNING: Skipping the frame at offset " + std::to_string(unreadable.offset) +
                  " of " + files_.box.string() + ", which cannot be read: " + unreadable.error);
        auto frame = std::make_shared<Frame>();
        frame->key = unreadable.key.value_or(Key());
        frame->length = unreadable.length;
        frame->offset = unreadable.offset;
        keystore.keepUnreadable(unreadable.key, std::move(frame));
      },
      sharing);
  if (scan.noFrameVerifies) {
    throw KeyMismatchError(
        "The box file " + files_.box.string() +
        (cipher_ ? " does not match the encryption key: none of its frames passes the checksum "
                   "under it (written under another key, or without encryption)."
                 : " cannot be read without its encryption key: none of its frames passes the "
                   "checksum.") +
        " The file was left untouched.");
  }
  writeOffset_ = bytes.size();
  if (scan.damaged.empty() && !scan.tail)
    return;
  if (readOnly_) {
    engineLog("WARNING: The box " + files_.box.string() +
              " is damaged; it is open read-only, so the damage stays on disk for now.");
    return;
  }
  // Recovery: damaged bytes are kept beside the box first, then dropped from it. Frames after
  // a damaged region are kept; a torn or damaged tail ends the file.
  engineLog("Recovering corrupted box.");
  std::vector<ByteRange> dropped = scan.damaged;
  if (scan.tail)
    dropped.push_back({*scan.tail, bytes.size() - *scan.tail});
  saveAside(bytes, dropped);
  if (scan.tail) {
    box_->truncate(*scan.tail);
    writeOffset_ = *scan.tail;
  }
  if (!scan.damaged.empty()) {
    uint64_t damagedBytes = 0;
    for (const ByteRange& range : scan.damaged)
      damagedBytes += range.size;
    keystore.addDeadFrames(scan.damaged.size(), damagedBytes);
    damagedInside_ = true;
  }
}

void FileStorageBackend::saveAside(std::span<const uint8_t> bytes,
                                   const std::vector<ByteRange>& dropped) {
  const fs::path aside = asidePath(*fs_, files_.box, "corrupt");
  auto file = fs_->open(aside, OpenMode::truncate);
  uint64_t at = 0;
  std::string where;
  for (const ByteRange& range : dropped) {
    file->writeAt(at, bytes.subspan(range.offset, range.size));
    at += range.size;
    where += (where.empty() ? "" : ", ") + std::to_string(range.size) + " bytes from offset " +
             std::to_string(range.offset);
  }
  file->sync();
  file->close();
  fs_->syncDirectory(files_.folder);
  engineLog("Dropped " + where + " of " + files_.box.string() + "; they are kept in " +
            aside.string() + ".");
}

std::vector<uint8_t> FileStorageBackend::encode(const std::vector<FramePtr>& frames) const {
  BinaryWriter writer(registry_);
  for (const auto& frame : frames)
    writeFrame(writer, *frame, cipher_.get());
  const auto bytes = writer.toBytes();
  return {bytes.begin(), bytes.end()};
}

void FileStorageBackend::appendFrames(std::span<const uint8_t> bytes,
                                      const std::vector<FramePtr>& frames) {
  if (readOnly_)
    throw ReadOnlyBoxError("The box " + files_.box.string() + " is open read-only.");
  if (closed_ || !box_)
    throw QuilletError("The box file of " + files_.box.string() + " is closed.");
  if (dirtyTail_) {
    box_->truncate(writeOffset_);
    dirtyTail_ = false;
  }
  try {
    box_->writeAt(writeOffset_, bytes);
  } catch (const QuilletError&) {
    try {
      box_->truncate(writeOffset_);
    } catch (const QuilletError&) {
      dirtyTail_ = true;
    }
    throw;
  }
  for (const auto& frame : frames) {
    frame->offset = static_cast<int64_t>(writeOffset_);
    writeOffset_ += *frame->length;
  }
}

void FileStorageBackend::reopenBoxFile() {
  box_ = fs_->open(files_.box, OpenMode::readWrite);
  writeOffset_ = box_->size();
}

void FileStorageBackend::compactFile(std::vector<FramePtr> frames) {
  if (readOnly_)
    throw ReadOnlyBoxError("The box " + files_.box.string() + " is open read-only.");
  if (closed_ || !box_)
    throw QuilletError("The box file of " + files_.box.string() + " is closed.");
  const uint64_t size = copyLiveFrames(*fs_, *box_, files_.compaction, frames);
  // The copy is durable; now it takes the box file's place. Windows cannot replace an open
  // file, so the handle is closed first and reopened whatever happens.
  box_->close();
  box_.reset();
  try {
    fs_->rename(files_.compaction, files_.box);
  } catch (const QuilletError&) {
    try {
      fs_->remove(files_.compaction);
    } catch (const QuilletError&) {
    }
    reopenBoxFile();
    throw;
  }
  try {
    fs_->syncDirectory(files_.folder);
  } catch (const QuilletError& e) {
    engineLog("Could not sync the folder after compacting " + files_.box.string() + ": " +
              e.message());
  }
  reopenBoxFile();
  (void)size;
  uint64_t offset = 0;
  std::sort(frames.begin(), frames.end(),
            [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });
  for (const auto& frame : frames) {
    if (frame->offset < 0)
      continue;
    frame->offset = static_cast<int64_t>(offset);
    offset += *frame->length;
  }
}

void FileStorageBackend::closeFiles() {
  if (closed_)
    return;
  closed_ = true;
  std::optional<FileSystemError> first;
  const auto attempt = [&](auto&& step) {
    try {
      step();
    } catch (const FileSystemError& e) {
      if (!first)
        first = e;
    }
  };
  if (box_)
    attempt([&] { box_->close(); });
  box_.reset();
  if (lock_) {
    // Removed while still held: whoever opens the path next gets a new file.
    attempt([&] { fs_->remove(files_.lock); });
    attempt([&] { lock_->close(); });
    lock_.reset();
  }
  if (first)
    throw *first;
}

void FileStorageBackend::deleteBoxFile() {
  fs_->remove(files_.box);
}

std::unique_ptr<File> lockBoxFile(FileSystem& fs, const fs::path& path) {
  for (int attempt = 0;; ++attempt) {
    auto lock = fs.open(path, OpenMode::readWrite);
    lock->lock();
    if (fs.identity(path) == lock->identity())
      return lock;
    lock->close();
    if (attempt == 100) {
      throw BoxLockedError("The lock file " + path.string() +
                           " keeps being replaced by other processes.");
    }
  }
}

namespace {

// Holds the lock of a box that is not open here for the scope, so that no other process opens
// it meanwhile: BoxLockedError while one has it open. The lock file is removed while held.
class ForeignBoxLock {
 public:
  ForeignBoxLock(FileSystem& fs, const BoxFiles& files) : fs_(fs), files_(files) {
    lock_ = lockBoxFile(fs, files.lock);
  }
  ~ForeignBoxLock() {
    if (lock_) {
      try {
        lock_->close();
      } catch (const QuilletError&) {
      }
    }
  }
  ForeignBoxLock(const ForeignBoxLock&) = delete;
  ForeignBoxLock& operator=(const ForeignBoxLock&) = delete;

  void removeLockFile() { fs_.remove(files_.lock); }

 private:
  FileSystem& fs_;
  const BoxFiles& files_;
  std::unique_ptr<File> lock_;
};

}  // namespace

void deleteBoxFiles(FileSystem& fs, const fs::path& folder, const std::string& name) {
  const BoxFiles files = BoxFiles::of(folder, name);
  ForeignBoxLock lock(fs, files);
  for (const auto* path : {&files.box, &files.compaction}) {
    if (fs.exists(*path))
      fs.remove(*path);
  }
  lock.removeLockFile();
}

std::vector<fs::path> setBoxFilesAside(FileSystem& fs, const fs::path& folder,
                                       const std::string& name, const std::string& tag,
                                       size_t keep) {
  const BoxFiles files = BoxFiles::of(folder, name);
  ForeignBoxLock lock(fs, files);
  std::vector<fs::path> kept;
  for (const auto* path : {&files.box, &files.compaction}) {
    if (!fs.exists(*path))
      continue;
    if (fs.open(*path, OpenMode::readOnly)->size() == 0) {
      fs.remove(*path);  // nothing in it worth keeping
      continue;
    }
    const fs::path aside = asidePath(fs, *path, tag);
    fs.rename(*path, aside);
    kept.push_back(aside);
    // Newest first; the oldest copies beyond `keep` go.
    const std::string prefix = path->filename().string() + "." + tag + "-";
    std::vector<std::string> copies;
    for (const std::string& file : fs.list(folder)) {
      if (file.starts_with(prefix))
        copies.push_back(file);
    }
    const size_t stampEnd = prefix.size() + std::strlen("YYYYMMDDTHHMMSSZ");
    std::sort(copies.begin(), copies.end(), [&](const std::string& a, const std::string& b) {
      return asideCopyIsOlder(b, a, stampEnd);
    });
    for (size_t i = keep; i < copies.size(); ++i)
      fs.remove(folder / copies[i]);
  }
  if (!kept.empty())
    fs.syncDirectory(folder);
  lock.removeLockFile();
  return kept;
}

fs::path asidePath(FileSystem& fs, const fs::path& file, const std::string& tag) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.filename().string() + "." + tag + "-" + stamp;
  // Numbered after every copy of this second, so that a later copy always sorts later.
  int last = 0;
  for (const std::string& name : fs.list(file.parent_path())) {
    if (name.starts_with(base))
      last = std::max(last, asideCopyNumber(name, base));
  }
  if (last == 0)
    return file.parent_path() / base;
  return file.parent_path() / (base + "-" + std::to_string(last + 1));
}

int asideCopyNumber(const std::string& name, const std::string& stamped) {
  if (name == stamped)
    return 1;
  if (name.size() <= stamped.size() + 1 || name[stamped.size()] != '-')
    return 0;
  int n = 0;
  for (size_t i = stamped.size() + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || n > 100000)
      return 0;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

bool asideCopyIsOlder(const std::string& a, const std::string& b, size_t stampEnd) {
  const std::string stampA = a.substr(0, std::min(stampEnd, a.size()));
  const std::string stampB = b.substr(0, std::min(stampEnd, b.size()));
  if (stampA != stampB)
    return stampA < stampB;
  return asideCopyNumber(a, stampA) < asideCopyNumber(b, stampB);
}

}  // namespace quillet
