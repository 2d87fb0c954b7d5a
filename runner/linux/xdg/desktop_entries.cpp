#include "xdg/desktop_entries.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vellicor::runner::xdg {

namespace fs = std::filesystem;

namespace {

std::string_view trim(std::string_view text) {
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

std::optional<fs::path> resolveProgram(const std::string& program, std::string_view searchPath) {
  if (program.empty()) {
    return std::nullopt;
  }
  if (program.find('/') != std::string::npos) {
    return fs::path(program);
  }
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    const auto end = std::min(searchPath.find(':', start), searchPath.size());
    const std::string_view dir = searchPath.substr(start, end - start);
    if (!dir.empty()) {
      fs::path candidate = fs::path(std::string(dir)) / program;
      std::error_code error;
      if (fs::is_regular_file(candidate, error)) {
        return candidate;
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error) && !error;
}

std::optional<DesktopEntry> readEntry(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parseDesktopEntry(text.str());
}

bool matches(const DesktopEntry& entry, const fs::path& executable, std::string_view searchPath) {
  for (const std::string* value : {&entry.tryExec, &entry.exec}) {
    const std::string program = value == &entry.tryExec ? *value : execProgram(*value);
    if (const auto resolved = resolveProgram(program, searchPath)) {
      if (sameFile(*resolved, executable)) {
        return true;
      }
    }
  }
  return false;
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
    const auto end = std::min(dataDirs.find(':', start), dataDirs.size());
    if (end > start) {
      dirs.push_back(fs::path(dataDirs.substr(start, end - start)) / "applications");
    }
    start = end + 1;
  }
  return dirs;
}

std::optional<std::string> desktopEntryNameFor(const fs::path& executable,
                                               const std::vector<fs::path>& dirs,
                                               std::string_view searchPath) {
  for (const fs::path& dir : dirs) {
    std::error_code error;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator
             it(dir, fs::directory_options::skip_permission_denied, error),
         last;
         !error && it != last; it.increment(error)) {
      if (it->path().extension() == ".desktop") {
        files.push_back(it->path());
      }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const auto entry = readEntry(file);
      if (entry && entry->application && !entry->hidden && !entry->name.empty() &&
          matches(*entry, executable, searchPath)) {
        return entry->name;
      }
    }
  }
  return std::nullopt;
}

}  // namespace vellicor::runner::xdg
