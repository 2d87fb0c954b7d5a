/*
 * Parses desktop entry files: splits the text into lines, keeps the Name, Exec, TryExec, Type and
 * Hidden keys of the [Desktop Entry] group, and extracts an Exec value's program with the entry
 * quoting rules. readDesktopEntryFile reads a bounded prefix of a file through files::RegularFile
 * and hands it to parseDesktopEntry; applicationDirectories builds the folder list from the XDG
 * variables.
 */
#include "xdg/desktop_entries.h"

#include "files/regular_file.h"

#include <algorithm>
#include <cstdlib>

namespace vellicor::runner::xdg {

namespace fs = std::filesystem;

namespace {

std::string_view trim(std::string_view text) {
  // Carriage returns count as blanks, so files with CRLF line ends parse like LF ones; an
  // all-blank text gives an empty view.
  const auto begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) {
    return {};
  }
  const auto end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Splits an Exec value into words; quoted words keep their blanks.
std::vector<std::string> execWords(std::string_view exec) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    // Inside quotes a backslash takes the next character as it is and a blank stays part of the
    // word; an unclosed quote runs to the end of the text.
    if (quoted) {
      if (c == '\\' && i + 1 < exec.size()) {
        word += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == '"') {
      quoted = true;
      // Setting inWord here makes an empty pair of quotes a word of its own, e.g. a "" b gives
      // three words.
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) {
        words.push_back(std::move(word));
        word.clear();
        inWord = false;
      }
    } else if (c == '\\' && i + 1 < exec.size()) {
      word += exec[++i];
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) {
    words.push_back(std::move(word));
  }
  return words;
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::optional<DesktopEntry> parseDesktopEntry(std::string_view text) {
  DesktopEntry entry;
  bool found = false;
  bool inGroup = false;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (line.front() == '[') {
      // A later [Desktop Entry] header resumes the group, and a repeated key overwrites the
      // earlier value.
      inGroup = line == "[Desktop Entry]";
      found = found || inGroup;
      continue;
    }
    if (!inGroup) {
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      continue;
    }
    const std::string_view key = trim(line.substr(0, equals));
    const std::string value(trim(line.substr(equals + 1)));
    if (key == "Name") {
      entry.name = value;
    } else if (key == "Exec") {
      entry.exec = value;
    } else if (key == "TryExec") {
      entry.tryExec = value;
    } else if (key == "Type") {
      entry.application = value == "Application";
    } else if (key == "Hidden") {
      entry.hidden = value == "true";
    }
  }
  if (!found) {
    return std::nullopt;
  }
  return entry;
}

std::string execProgram(std::string_view exec) {
  const std::vector<std::string> words = execWords(exec);
  std::size_t i = 0;
  // For env FOO=1 BAR=2 app --x the words env, FOO=1 and BAR=2 are skipped and app is returned;
  // the first word without = ends the skipping.
  if (i < words.size() && (words[i] == "env" || words[i] == "/usr/bin/env")) {
    ++i;
    while (i < words.size() && words[i].find('=') != std::string::npos) {
      ++i;
    }
  }
  return i < words.size() ? words[i] : std::string();
}

std::vector<fs::path> applicationDirectories() {
  std::vector<fs::path> dirs;
  std::string dataHome = environment("XDG_DATA_HOME");
  if (dataHome.empty() && !environment("HOME").empty()) {
    dataHome = environment("HOME") + "/.local/share";
  }
  if (!dataHome.empty()) {
    dirs.push_back(fs::path(dataHome) / "applications");
  }
  std::string dataDirs = environment("XDG_DATA_DIRS");
  if (dataDirs.empty()) {
    dataDirs = "/usr/local/share:/usr/share";
  }
  std::size_t start = 0;
  while (start <= dataDirs.size()) {
    // A missing colon gives npos, clamped to the size, so the last segment is taken and start then
    // passes the size; empty segments, as in ::/usr/share:, are skipped.
    const auto end = std::min(dataDirs.find(':', start), dataDirs.size());
    if (end > start) {
      dirs.push_back(fs::path(dataDirs.substr(start, end - start)) / "applications");
    }
    start = end + 1;
  }
  return dirs;
}

std::optional<DesktopEntry> readDesktopEntryFile(const fs::path& file) {
  const auto opened = files::RegularFile::open(file);
  if (!opened) {
    return std::nullopt;
  }
  auto text = opened->read(0, kMaxDesktopEntryBytes);
  if (!text) {
    return std::nullopt;
  }
  if (opened->size() > kMaxDesktopEntryBytes) {
    // A line cut by the limit is not read in half.
    const auto lastBreak = text->rfind('\n');
    // A file over the limit with no line break in its first bytes is cut to nothing and so yields
    // none, having no group.
    text->resize(lastBreak == std::string::npos ? 0 : lastBreak + 1);
  }
  return parseDesktopEntry(*text);
}

}  // namespace vellicor::runner::xdg
