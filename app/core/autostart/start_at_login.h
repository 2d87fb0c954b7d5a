#pragma once

#include <string>

// Plain C++ (no Qt): shared by the application and the Windows build.
namespace vellicor::autostart {

// The start-at-login entry of the application under its name: the current user's Run value
// on Windows, the XDG autostart desktop file on Linux. Its command is the quoted full path of
// the running executable followed by " /startup". Each call throws std::runtime_error (or a
// subclass) on failure, with what happened in the message.
class StartAtLoginEntry {
 public:
  virtual ~StartAtLoginEntry() = default;

  virtual bool exists() = 0;
  // Writes the entry with the running executable's command.
  virtual void create() = 0;
  virtual void remove() = 0;
};

// Brings the entry in line with the setting: present and not enabled → removed; absent and
// enabled → created. Otherwise it is left alone: an existing entry is never rewritten, even
// when it names another executable path. Throws what the entry throws.
inline void applyStartAtLogin(bool enabled, StartAtLoginEntry& entry) {
  const bool present = entry.exists();
  if (present && !enabled) {
    entry.remove();
  } else if (!present && enabled) {
    entry.create();
  }
}

// "\"" + executablePath + "\" /startup": the Run value's data.
inline std::u16string runCommand(const std::u16string& executablePath) {
  return u"\"" + executablePath + u"\" /startup";
}

}  // namespace vellicor::autostart
