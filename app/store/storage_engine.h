#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/box.h"
#include "store/file_system.h"
#include "store/thread_guard.h"
#include "store/type_registry.h"

namespace quillet {

class AesCipher;
class BoxRegistrationListener;  // store/box_registration_listener.h

// The store's entry point (messages call it Quillet) and its type registry. Boxes are opened
// by name, compared case-insensitively (ASCII), at most one Box per name.
//
// Synchronous and single-threaded: call it from the thread that ran initEngine. Use from
// another thread prints the multi-isolate warning (naming that thread's description) and goes
// on; that thread would share these boxes without any locking.
class StorageEngine : public TypeRegistry {
 public:
  // Registers the internal adapters. fs defaults to the operating system's files.
  explicit StorageEngine(std::shared_ptr<FileSystem> fs = nullptr);
  // Closes the boxes still open.
  ~StorageEngine() override;

  // Starts the engine at folder: an absolute folder is used as it is, a relative one below
  // the user's documents folder. Records the calling thread as the main one, then registers
  // the colour and time-of-day adapters unless their ids are taken.
  void initEngine(const std::filesystem::path& folder);
  // Sets the home folder (may be called again; open boxes keep their files).
  void initAtPath(const std::filesystem::path& path);
  const std::optional<std::filesystem::path>& homePath() const { return homePath_; }

  // The open box of that name, or a newly opened one (created empty when it has no file).
  // A failed open leaves nothing behind: no box, no lock of ours, the file as it was.
  // readOnly: the box's file is read as it is (no lock, nothing created or repaired, an absent
  // file reads as empty) and every write fails with ReadOnlyBoxError, for a box whose folder
  // or file cannot be written or whose lock another process holds.
  std::shared_ptr<Box> openBox(std::string_view name,
                               std::shared_ptr<const AesCipher> cipher = nullptr,
                               bool readOnly = false);
  bool isBoxOpen(std::string_view name) const;
  // Throws "Box not found. Did you forget to call Quillet.openBox()?" when not open.
  std::shared_ptr<Box> lookupBox(std::string_view name) const;
  // Deletes the box's files; an open box is closed first.
  void deleteBoxFromDisk(std::string_view name);
  // Keeps the files of a box that is not open (one that cannot be read with the key at hand,
  // say) by renaming them to <file>.unreadable-<UTC time> beside them; returns the new paths.
  // An empty file is removed instead, and of each file's set-aside copies only the newest
  // kMaxSetAside stay. The next openBox of the name starts an empty box. QuilletError while
  // the box is open here, BoxLockedError while another process has it open.
  std::vector<std::filesystem::path> setBoxAside(std::string_view name);
  static constexpr size_t kMaxSetAside = 3;
  // When the box has no file (or an empty one) and one of its set-aside box files has a frame
  // that verifies under cipher (none: unencrypted), the newest such file becomes the box file
  // again; returns the path it came from. Nothing when the box is open here.
  std::optional<std::filesystem::path> restoreBoxAside(std::string_view name,
                                                       std::shared_ptr<const AesCipher> cipher);
  // Whether the box has a file on disk (open or not).
  bool boxFileExists(std::string_view name);

  // The entries a QuilletList value refers to. Its box must be open here, else QuilletError
  // "To use this list, you have to open the box "<name>" first."; keys absent from the box are
  // skipped. Linking stored values back into lists is not supported: a key present in the box
  // throws QuilletError. So a list resolves to an empty list exactly when none of its keys is
  // present.
  std::vector<Value> resolveQuilletList(const QuilletList& list) const;

  // Told about every box opened here and every box closed or deleted; none by default. Not
  // owned: the listener removes itself (nullptr) before it goes.
  void setRegistrationListener(BoxRegistrationListener* listener) { listener_ = listener; }
  BoxRegistrationListener* registrationListener() const { return listener_; }

  FileSystem& fileSystem() { return *fs_; }

 private:
  friend class Box;
  void unregisterBox(const std::string& name);
  static std::string boxName(std::string_view name);

  std::shared_ptr<FileSystem> fs_;
  std::optional<std::filesystem::path> homePath_;
  std::map<std::string, std::shared_ptr<Box>> openBoxes_;
  ThreadGuard guard_;
  BoxRegistrationListener* listener_ = nullptr;
};

// The user's documents folder; throws QuilletError when the system has none.
std::filesystem::path documentsFolder();

}  // namespace quillet
