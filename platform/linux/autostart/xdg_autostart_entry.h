#pragma once

#include "core/autostart/start_at_login.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vellicor::platform::linux_desktop {

// The start-at-login entry on a freedesktop session: the desktop entry file
// "<config home>/autostart/vellicor.desktop", which the session starts at login. Plain C++.
class XdgAutostartEntry final : public autostart::StartAtLoginEntry {
 public:
  // `file`: where the entry lives; `executablePath`: the absolute path of the running
  // program, written into Exec; `name`: the entry's Name.
  XdgAutostartEntry(std::filesystem::path file, std::string executablePath, std::string name);

  // Anything at the path counts, even a dangling link: what is there is never rewritten.
  bool exists() override;
  // Written whole to a temporary file beside it, then renamed over the path; the folder is
  // created when missing.
  void create() override;
  void remove() override;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::string executablePath_;
  std::string name_;
};

// "<config home>/autostart/vellicor.desktop": $XDG_CONFIG_HOME when it is an absolute path,
// else $HOME/.config; none without either.
std::optional<std::filesystem::path> defaultAutostartFile(const char* xdgConfigHome,
                                                          const char* home);

// The desktop entry's text: Type Application, the name, Exec = the quoted path and
// " /startup", no terminal.
std::string autostartDesktopEntry(const std::string& name, const std::string& executablePath);

// One Exec argument in double quotes: `"`, `` ` ``, `$` and `\` get a backslash, `%` is
// doubled; then the value is escaped as a desktop-entry string (`\` → `\\`, line feed → `\n`,
// tab → `\t`, carriage return → `\r`), so no path can end the line or add a key.
std::string quotedExecArgument(const std::string& argument);

}  // namespace vellicor::platform::linux_desktop
