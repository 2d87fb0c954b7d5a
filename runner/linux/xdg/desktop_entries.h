#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor::runner::xdg {

// The keys of a desktop entry's [Desktop Entry] group that name a program.
struct DesktopEntry {
  std::string name;          // Name (the unlocalised one)
  std::string exec;          // Exec
  std::string tryExec;       // TryExec
  bool application = false;  // Type=Application
  bool hidden = false;       // Hidden=true: the entry counts as deleted
};

// Reads the [Desktop Entry] group of a desktop entry file's text; none when the text has no
// such group. Other groups, comments and unknown keys are skipped.
std::optional<DesktopEntry> parseDesktopEntry(std::string_view text);

// The program of an Exec value: its first word, with the quoting rules of desktop entries
// (double quotes, backslash escapes), after any leading "env" and VAR=value words. Empty when
// there is none.
std::string execProgram(std::string_view exec);

// Where desktop entries live, most important first: $XDG_DATA_HOME/applications (default
// ~/.local/share/applications), then every $XDG_DATA_DIRS entry + /applications (default
// /usr/local/share:/usr/share).
std::vector<std::filesystem::path> applicationDirectories();

// At most this many bytes of a desktop entry file are read; the rest is ignored.
inline constexpr std::size_t kMaxDesktopEntryBytes = 64 * 1024;

// Reads a desktop entry file that is a regular file (or a link to one). Anything else (a
// FIFO, a device, a directory, a link loop) and any failure give none, at once: the file is
// opened without blocking and checked before it is read. Only its first
// kMaxDesktopEntryBytes count, cut after their last line break when the file is longer.
std::optional<DesktopEntry> readDesktopEntryFile(const std::filesystem::path& file);

}  // namespace vellicor::runner::xdg
