#pragma once

#include "xdg/desktop_entries.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor::runner::xdg {

// The desktop entries of some application folders, read once and kept: a lookup reads again
// only what changed since the last one (a folder or sub-folder whose modification time or
// identity changed is listed again; a file whose identity, size, modification or change time
// changed is read again). Hostile entries cost no more than any other: see
// readDesktopEntryFile. A folder counts with its first kMaxFilesPerFolder entry files (in
// name order) among the first kMaxListedPerFolder names of its tree. Not thread-safe.
class DesktopEntryIndex {
 public:
  static constexpr std::size_t kMaxFilesPerFolder = 4096;
  static constexpr std::size_t kMaxListedPerFolder = 65536;

  // Folders in order of importance (as applicationDirectories gives them).
  explicit DesktopEntryIndex(std::vector<std::filesystem::path> folders);

  // The Name of the first visible application entry (folders in the given order, files in
  // name order, sub-folders included) whose TryExec or Exec program, resolved along
  // `searchPath` (a PATH value) when it has no slash, is the same file as `executable`. None
  // when no entry matches. Unreadable folders and files are skipped.
  std::optional<std::string> nameFor(const std::filesystem::path& executable,
                                     std::string_view searchPath);

 private:
  // What tells a file or folder apart from its earlier self; `exists` false when stat failed.
  struct Stamp {
    bool exists = false;
    bool regular = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    bool operator==(const Stamp&) const = default;
  };
  struct File {
    std::filesystem::path path;
    Stamp stamp;
    std::optional<DesktopEntry> entry;  // a visible application entry with a name, else none
  };
  struct Folder {
    std::filesystem::path root;
    bool listed = false;
    std::vector<std::pair<std::filesystem::path, Stamp>> directories;
    std::vector<File> files;
  };

  static Stamp stampOf(const std::filesystem::path& path);
  static std::optional<DesktopEntry> visibleApplication(const File& file);
  static void refresh(Folder& folder);
  static void list(Folder& folder);

  std::vector<Folder> folders_;
};

}  // namespace vellicor::runner::xdg
