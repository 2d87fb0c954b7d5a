#include "store/file_backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

#include "store/aes_cipher.h"
#include "store/binary_writer.h"
#include "store/compaction.h"
#include "store/engine_log.h"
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
    std::shared_ptr<const AesCipher> cipher, const TypeRegistry& registry, const FrameSink& sink,
    size_t loadWindow) {
  fs->createDirectories(folder);
  BoxFiles files = BoxFiles::of(folder, name);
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
    backend->loadWindow_ = std::max<size_t>(loadWindow, 1);
    backend->load(sink);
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
  // Lock first, then write: the file of a holder in another process is never rewritten.
  auto lock = fs_->open(files_.lock, OpenMode::readWrite);
  lock->lock();
  lock_ = std::move(lock);  // ours from here: close() releases it and deletes the file
  const std::string json = LockInfo{}.toJson();
  lock_->truncate(0);
  lock_->writeAt(0, {reinterpret_cast<const uint8_t*>(json.data()), json.size()});
}

void FileStorageBackend::load(const FrameSink& sink) {
  // The file is parsed in windows (1 MiB by default); a frame cut by a window's end moves to
  // the front of the next one, and the window grows for a frame larger than itself.
  const uint64_t fileSize = box_->size();
  std::vector<uint8_t> window(static_cast<size_t>(std::min<uint64_t>(fileSize, loadWindow_)));
  uint64_t consumed = 0;  // file offset of window[0]
  size_t have = 0;
  FramesParseResult result;
  for (;;) {
    const auto room = std::span(window).subspan(have);
    const size_t read = room.empty() ? 0 : box_->readAt(consumed + have, room);
    have += read;
    const bool atEnd = consumed + have >= fileSize || (!room.empty() && read == 0);
    result = framesFromBytes(std::span(window).first(have), registry_, cipher_.get(), sink,
                             static_cast<int64_t>(consumed));
    if (result.badOffset < 0) {
      consumed += have;
      have = 0;
      if (atEnd)
        break;
      continue;
    }
    const bool cut = result.defect == FrameDefect::truncatedHeader ||
                     result.defect == FrameDefect::truncatedBody;
    if (atEnd || !cut)
      break;
    const auto used = static_cast<size_t>(static_cast<uint64_t>(result.badOffset) - consumed);
    std::memmove(window.data(), window.data() + used, have - used);
    have -= used;
    consumed += used;
    size_t need = 4;
    if (result.defect == FrameDefect::truncatedBody) {
      uint32_t length;
      std::memcpy(&length, window.data(), 4);
      if (consumed + length > fileSize)
        break;  // the frame runs past the end of the file
      need = length;
    }
    if (need > window.size())
      window.resize(std::max(need, window.size() * 2));
  }
  if (result.badOffset < 0) {
    writeOffset_ = fileSize;
    return;
  }
  if (cipher_ && result.badOffset == 0 && result.defect == FrameDefect::checksum) {
    throw KeyMismatchError("The box file " + files_.box.string() +
                           " does not match the encryption key: its first frame fails the "
                           "checksum. The file was left untouched.");
  }
  // Recovery: a torn or damaged tail ends the log. Its bytes are kept beside the box first.
  const auto offset = static_cast<uint64_t>(result.badOffset);
  engineLog("Recovering corrupted box.");
  std::vector<uint8_t> tail(static_cast<size_t>(fileSize - offset));
  tail.resize(box_->readAt(offset, tail));
  saveAside(tail, offset);
  box_->truncate(offset);
  writeOffset_ = offset;
}

void FileStorageBackend::saveAside(std::span<const uint8_t> bytes, uint64_t offset) {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
#ifdef _WIN32
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  fs::path aside = files_.box;
  aside += std::string(".corrupt-") + stamp;
  for (int n = 2; fs_->exists(aside); ++n) {
    aside = files_.box;
    aside += std::string(".corrupt-") + stamp + "-" + std::to_string(n);
  }
  auto file = fs_->open(aside, OpenMode::truncate);
  file->writeAt(0, bytes);
  file->sync();
  file->close();
  fs_->syncDirectory(files_.folder);
  engineLog("Dropped " + std::to_string(bytes.size()) + " bytes from offset " +
            std::to_string(offset) + " of " + files_.box.string() + "; they are kept in " +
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
    attempt([&] { lock_->close(); });
    lock_.reset();
    attempt([&] { fs_->remove(files_.lock); });
  }
  if (first)
    throw *first;
}

void FileStorageBackend::deleteBoxFile() {
  fs_->remove(files_.box);
}

void deleteBoxFiles(FileSystem& fs, const fs::path& folder, const std::string& name) {
  const BoxFiles files = BoxFiles::of(folder, name);
  std::unique_ptr<File> lock;
  if (fs.exists(files.lock)) {
    lock = fs.open(files.lock, OpenMode::readWrite);
    lock->lock();  // BoxLockedError while another process has the box open
  }
  for (const auto* path : {&files.box, &files.compaction}) {
    if (fs.exists(*path))
      fs.remove(*path);
  }
  if (lock) {
    lock->close();
    fs.remove(files.lock);
  }
}

}  // namespace quillet
