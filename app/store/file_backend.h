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
class Keystore;
class TypeRegistry;
struct ByteRange;

// The files of a box named n (lower-cased) in folder p: p/n.quillet (frames), p/n.quilletc
// (compaction in progress or interrupted), p/n.lock (`{"isolated":false}` while open).
struct BoxFiles {
  std::filesystem::path folder, box, compaction, lock;
  static BoxFiles of(const std::filesystem::path& folder, const std::string& name);
};

// Owns one open box's files: the box file handle, the lock handle (an exclusive OS lock for
// as long as the box is open) and the write offset, the end of the valid frames.
//
// Opening takes the lock and loads every frame (scanBoxFile) from one read of the whole file
// into one buffer: string values keep their bytes there instead of a copy each (SharedText),
// an encrypted box's values decrypted in place (in_place_decryption.h), and the frames of the
// opening come from one arena (frame_arena.h). The buffer is freed with the last value that
// shares it, after the box's closing if a caller still holds one. Damaged bytes are first saved
// beside the box (n.quillet.corrupt-<UTC time>), so nothing is destroyed: a torn or damaged
// tail is then cut off, a damaged region followed by intact frames is skipped (and removed by
// the compaction that the engine runs right after such an open, see damagedInside). Frames
// that pass their checksum but cannot be decoded are skipped with a WARNING and kept on disk.
// A file of which no frame verifies (another key, or a key missing or given where none was
// used) fails the open with KeyMismatchError and stays as it is.
//
// The lock is an exclusive OS lock on n.lock, checked to be on the file the path still names;
// closing removes the lock file before it releases the lock.
//
// One thread. Every method either completes or throws with the files as they were before
// the call (a failed append is truncated back; a failed compaction leaves the box file).
class FileStorageBackend {
 public:
  // Opens the box's files and loads its frames into keystore. readOnly: no lock is taken and
  // nothing is written (a missing box file reads as empty, damage is skipped in memory and
  // left on disk); every append and compaction then fails with ReadOnlyBoxError.
  static std::unique_ptr<FileStorageBackend> openBackend(std::shared_ptr<FileSystem> fs,
                                                         const std::filesystem::path& folder,
                                                         const std::string& name,
                                                         std::shared_ptr<const AesCipher> cipher,
                                                         const TypeRegistry& registry,
                                                         Keystore& keystore, bool readOnly = false);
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
  // The open skipped damaged bytes that are still in the file (counted as dead frames).
  bool damagedInside() const { return damagedInside_; }
  bool readOnly() const { return readOnly_; }
  const BoxFiles& files() const { return files_; }

 private:
  void takeLock();
  void load(Keystore& keystore);
  void saveAside(std::span<const uint8_t> bytes, const std::vector<ByteRange>& dropped);
  void reopenBoxFile();

  std::shared_ptr<FileSystem> fs_;
  BoxFiles files_;
  std::shared_ptr<const AesCipher> cipher_;
  const TypeRegistry& registry_;
  std::unique_ptr<File> box_;
  std::unique_ptr<File> lock_;
  uint64_t writeOffset_ = 0;
  bool damagedInside_ = false;
  // Set when a failed append could not be truncated back: the next append truncates first.
  bool dirtyTail_ = false;
  bool closed_ = false;
  bool readOnly_ = false;
};

// Deletes the box, compaction and lock files of a box that is not open here. Fails with
// BoxLockedError, deleting nothing, while another process holds the box open.
void deleteBoxFiles(FileSystem& fs, const std::filesystem::path& folder, const std::string& name);

// Renames the box and compaction files of a box that is not open here to
// <file>.<tag>-<UTC time> beside them and returns the new paths (none when there were no
// files); an empty file is removed instead. Of each file's copies with that tag, the newest
// `keep` stay (older ones are removed). BoxLockedError while another process holds the box
// open.
std::vector<std::filesystem::path> setBoxFilesAside(FileSystem& fs,
                                                    const std::filesystem::path& folder,
                                                    const std::string& name, const std::string& tag,
                                                    size_t keep);

// A free name beside file: <file name>.<tag>-<UTC yyyymmddThhmmssZ>, numbered "-2", "-3", ...
// after the copies made in the same second, so that a later copy always sorts later.
std::filesystem::path asidePath(FileSystem& fs, const std::filesystem::path& file,
                                const std::string& tag);
// The copy number of a name made by asidePath with that stamped base (1 for the base itself,
// 0 when it is not one of them).
int asideCopyNumber(const std::string& name, const std::string& stamped);
// Whether copy a was made before copy b; stampEnd: where the stamp ends in both names.
bool asideCopyIsOlder(const std::string& a, const std::string& b, size_t stampEnd);

// Locks the lock file at path (created when missing), making sure the path still names the
// locked file. BoxLockedError while another process holds it.
std::unique_ptr<File> lockBoxFile(FileSystem& fs, const std::filesystem::path& path);

}  // namespace quillet
