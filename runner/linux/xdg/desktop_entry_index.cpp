/*
 * Maps an executable to the Name of a desktop entry that runs it, caching each folder's listing
 * and parsed entries between lookups. nameFor refreshes each folder just before searching it;
 * refresh relists a folder when any recorded directory stamp changed, and otherwise restats only
 * its files and rereads those whose stamp differs. Programs are compared by device and inode, so
 * links and different spellings of one path match.
 */
#include "xdg/desktop_entry_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <system_error>

namespace vellicor::runner::xdg {

namespace fs = std::filesystem;

namespace {

struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<struct stat> statOf(const fs::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return std::nullopt;
  }
  return info;
}

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The file a program name stands for: a name with a slash as it is, else the first regular
// file of that name along the search path.
std::optional<FileId> resolveProgram(const std::string& program, std::string_view searchPath) {
  if (program.empty()) {
    return std::nullopt;
  }
  const auto idOf = [](const fs::path& path) -> std::optional<FileId> {
    const auto info = statOf(path);
    // stat follows links, so a link to a regular file counts as that file; directories and other
    // non-regular files never match.
    if (!info || !S_ISREG(info->st_mode)) {
      return std::nullopt;
    }
    return FileId{static_cast<std::uint64_t>(info->st_dev),
                  static_cast<std::uint64_t>(info->st_ino)};
  };
  if (program.find('/') != std::string::npos) {
    return idOf(program);
  }
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    const auto end = std::min(searchPath.find(':', start), searchPath.size());
    const std::string_view dir = searchPath.substr(start, end - start);
    if (!dir.empty()) {
      if (auto id = idOf(fs::path(std::string(dir)) / program)) {
        return id;
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool runs(const DesktopEntry& entry, const FileId& executable, std::string_view searchPath) {
  for (const std::string& program : {entry.tryExec, execProgram(entry.exec)}) {
    // An empty or unresolvable program gives none, which never equals a FileId, so when TryExec
    // fails Exec still gets its turn.
    if (resolveProgram(program, searchPath) == executable) {
      return true;
    }
  }
  return false;
}

}  // namespace

DesktopEntryIndex::DesktopEntryIndex(std::vector<fs::path> folders) {
  for (fs::path& root : folders) {
    Folder& folder = folders_.emplace_back();
    folder.root = std::move(root);
  }
}

DesktopEntryIndex::Stamp DesktopEntryIndex::stampOf(const fs::path& path) {
  const auto info = statOf(path);
  if (!info) {
    // A failed stat gives the default stamp, so a path that stays missing compares equal and is
    // not read again.
    return {};
  }
  return Stamp{.exists = true,
               .regular = S_ISREG(info->st_mode),
               .device = static_cast<std::uint64_t>(info->st_dev),
               .inode = static_cast<std::uint64_t>(info->st_ino),
               .size = static_cast<std::int64_t>(info->st_size),
               .modified = nanoseconds(info->st_mtim),
               .changed = nanoseconds(info->st_ctim)};
}

std::optional<DesktopEntry> DesktopEntryIndex::visibleApplication(const File& file) {
  if (!file.stamp.regular) {
    return std::nullopt;
  }
  auto entry = readDesktopEntryFile(file.path);
  if (!entry || !entry->application || entry->hidden || entry->name.empty()) {
    return std::nullopt;
  }
  return entry;
}

void DesktopEntryIndex::list(Folder& folder) {
  std::map<fs::path, File> known;
  for (File& file : folder.files) {
    // Old entries are kept by path so that an unchanged file below keeps its parsed entry instead
    // of being read again.
    known.emplace(file.path, std::move(file));
  }
  folder.files.clear();
  folder.directories.clear();
  // The root's own stamp is recorded first, so files added or removed at its top level make the
  // next refresh relist.
  folder.directories.emplace_back(folder.root, stampOf(folder.root));
  folder.listed = true;

  std::vector<fs::path> paths;
  std::error_code error;
  std::size_t listed = 0;
  // Links to folders are not followed, so a link loop cannot keep the walk going.
  for (fs::recursive_directory_iterator
           it(folder.root, fs::directory_options::skip_permission_denied, error),
       last;
       !error && it != last && listed < kMaxListedPerFolder; it.increment(error), ++listed) {
    std::error_code typeError;
    // is_directory follows links, so a link to a folder lands in the else branch, where only a
    // .desktop name keeps it, and visibleApplication later rejects it as not regular.
    if (it->is_directory(typeError) && !it->is_symlink(typeError)) {
      folder.directories.emplace_back(it->path(), stampOf(it->path()));
    } else if (it->path().extension() == ".desktop") {
      paths.push_back(it->path());
    }
  }
  std::sort(paths.begin(), paths.end());
  // Sorting before the cut keeps the first files in name order, whatever order the walk found them
  // in.
  if (paths.size() > kMaxFilesPerFolder) {
    paths.resize(kMaxFilesPerFolder);
  }
  for (fs::path& path : paths) {
    File file{.path = std::move(path), .stamp = {}, .entry = {}};
    file.stamp = stampOf(file.path);
    const auto cached = known.find(file.path);
    if (cached != known.end() && cached->second.stamp == file.stamp) {
      file.entry = std::move(cached->second.entry);
    } else {
      file.entry = visibleApplication(file);
    }
    folder.files.push_back(std::move(file));
  }
}

void DesktopEntryIndex::refresh(Folder& folder) {
  const bool listingChanged =
      !folder.listed ||
      std::any_of(folder.directories.begin(), folder.directories.end(), [](const auto& directory) {
        // A directory's modification time changes when names are added or removed in it, which is
        // what forces a relist.
        return stampOf(directory.first) != directory.second;
      });
  if (listingChanged) {
    list(folder);
    return;
  }
  for (File& file : folder.files) {
    const Stamp stamp = stampOf(file.path);
    if (stamp != file.stamp) {
      file.stamp = stamp;
      file.entry = visibleApplication(file);
    }
  }
}

std::optional<std::string> DesktopEntryIndex::nameFor(const fs::path& executable,
                                                      std::string_view searchPath) {
  const auto info = statOf(executable);
  if (!info) {
    return std::nullopt;
  }
  const FileId id{static_cast<std::uint64_t>(info->st_dev),
                  static_cast<std::uint64_t>(info->st_ino)};
  for (Folder& folder : folders_) {
    // Folders are refreshed lazily: a match in an earlier folder returns before later ones are
    // looked at.
    refresh(folder);
    for (const File& file : folder.files) {
      if (file.entry && runs(*file.entry, id, searchPath)) {
        return file.entry->name;
      }
    }
  }
  return std::nullopt;
}

}  // namespace vellicor::runner::xdg
