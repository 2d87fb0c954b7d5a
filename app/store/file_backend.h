#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/file_system.h"
#include "store/frame.h"

namespace quillet {

class AesCipher;
class TypeRegistry;

// The files of a box named n (lower-cased) in folder p: p/n.quillet (frames), p/n.quilletc
// (compaction in progress or interrupted), p/n.lock (`{"isolated":false}` while open).
struct BoxFiles {
  std::filesystem::path folder, box, compaction, lock;
  static BoxFiles of(const std::filesystem::path& folder, const std::string& name);
};

// Owns one open box's files: the box file handle, the lock handle (an exclusive OS lock for
// as long as the box is open) and the write offset, the end of the valid frames.
//
// Opening takes the lock, loads every frame and cuts a damaged tail off the file. The cut-off
// bytes are first saved beside the box (n.quillet.corrupt-<UTC time>), so nothing is
// destroyed. An encrypted box whose first frame fails its checksum is not cut at all: the
// open fails with KeyMismatchError and the file stays as it is.
//
// One thread. Every method either completes or throws with the files as they were before
// the call (a failed append is truncated back; a failed compaction leaves the box file).
class FileStorageBackend {
 public:
  using FrameSink = std::function<void(Frame&&)>;
  // The file is loaded in windows of this many bytes (more for a larger frame).
  static constexpr size_t kLoadWindow = size_t{1} << 20;

  static std::unique_ptr<FileStorageBackend> openBackend(
      std::shared_ptr<FileSystem> fs, const std::filesystem::path& folder, const std::string& name,
      std::shared_ptr<const AesCipher> cipher, const TypeRegistry& registry, const FrameSink& sink,
      size_t loadWindow = kLoadWindow);
  // Made only by openBackend().
  struct Passkey {
   private:
    friend class FileStorageBackend;
    Passkey() = default;
  };
  FileStorageBackend(Passkey, std::shared_ptr<FileSystem> fs, BoxFiles files,
                     std::shared_ptr<const AesCipher> cipher, const TypeRegistry& registry);
  ~FileStorageBackend();
  FileStorageBackend(const FileStorageBackend&) = delete;
  FileStorageBackend& operator=(const FileStorageBackend&) = delete;

  // Encodes frames (setting each length) into one buffer. Throws before anything is written.
  std::vector<uint8_t> encode(const std::vector<FramePtr>& frames) const;
  // Appends bytes of encoded frames in one write at the write offset, then sets each frame's
  // offset. On failure the file is truncated back to the write offset and the error thrown.
  void appendFrames(std::span<const uint8_t> bytes, const std::vector<FramePtr>& frames);
  // Rewrites the box file with only the given frames (copied byte for byte, in offset order)
  // and renumbers their offsets. Failure leaves the box file and offsets as they were.
  void compactFile(std::vector<FramePtr> frames);
  // Closes the handles and deletes the lock file.
  void closeFiles();
  // After closeFiles: deletes the box file.
  void deleteBoxFile();

  uint64_t writeOffset() const { return writeOffset_; }
  const BoxFiles& files() const { return files_; }

 private:
  void takeLock();
  void load(const FrameSink& sink);
  void saveAside(std::span<const uint8_t> bytes, uint64_t offset);
  void reopenBoxFile();

  std::shared_ptr<FileSystem> fs_;
  BoxFiles files_;
  std::shared_ptr<const AesCipher> cipher_;
  const TypeRegistry& registry_;
  std::unique_ptr<File> box_;
  std::unique_ptr<File> lock_;
  uint64_t writeOffset_ = 0;
  size_t loadWindow_ = kLoadWindow;
  // Set when a failed append could not be truncated back: the next append truncates first.
  bool dirtyTail_ = false;
  bool closed_ = false;
};

// Deletes the box, compaction and lock files of a box that is not open here. Fails with
// BoxLockedError, deleting nothing, while another process holds the box open.
void deleteBoxFiles(FileSystem& fs, const std::filesystem::path& folder, const std::string& name);

}  // namespace quillet
