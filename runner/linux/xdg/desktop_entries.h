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

// The Name of the first visible application entry (directories in the given order, files in
// name order, sub-folders included) whose TryExec or Exec program, resolved along `searchPath`
// (a PATH value) when it has no slash, is the same file as `executable`. None when no entry
// matches. Unreadable folders and files are skipped.
std::optional<std::string> desktopEntryNameFor(const std::filesystem::path& executable,
                                               const std::vector<std::filesystem::path>& dirs,
                                               std::string_view searchPath);

}  // namespace vellicor::runner::xdg
