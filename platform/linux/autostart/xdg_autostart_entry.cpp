/*
 * Implements the freedesktop autostart entry and the text written into it. exists() inspects the
 * path itself without following links, create() writes the whole text to a temporary sibling and
 * renames it over the path, and remove() deletes it. Every filesystem failure becomes a
 * std::runtime_error built by failure(), naming the action, the path and the system message.
 */
#include "platform/linux/autostart/xdg_autostart_entry.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace vellicor::platform::linux_desktop {
namespace fs = std::filesystem;

namespace {

std::runtime_error failure(const std::string& what, const fs::path& path, std::error_code ec) {
  return std::runtime_error(what + " " + path.string() + ": " + ec.message());
}

// Keys values in a desktop entry are single-line strings.
std::string escapedValue(const std::string& value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      // Only these four characters change; everything else, non-ASCII bytes included, is copied as
      // it is.
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(fs::path file, std::string executablePath, std::string name)
    : file_(std::move(file)), executablePath_(std::move(executablePath)), name_(std::move(name)) {}

bool XdgAutostartEntry::exists() {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file_, ec);
  // Only "no such file" means absent. Any other error, such as a regular file standing where a
  // parent folder should be, is thrown rather than read as absent.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    throw failure("cannot look at", file_, ec);
  }
  // True for every type found: regular file, folder, FIFO, or a link whose target is missing.
  return fs::exists(status);
}

void XdgAutostartEntry::create() {
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  if (ec) {
    throw failure("cannot create the folder", file_.parent_path(), ec);
  }
  fs::path temporary = file_;
  // The temporary sits in the same folder, e.g. vellicor.desktop.tmp-4242, so the rename stays
  // within one filesystem and the path holds either the old file or the complete new one.
  temporary += ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << autostartDesktopEntry(name_, executablePath_);
    out.flush();
    if (!out) {
      // A stream failure need not set errno; EIO is reported when errno is 0.
      const std::error_code writeError(errno != 0 ? errno : EIO, std::generic_category());
      out.close();
      // The temporary is removed before throwing; a failure of that removal is not reported.
      fs::remove(temporary, ec);
      throw failure("cannot write", temporary, writeError);
    }
  }
  fs::rename(temporary, file_, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw failure("cannot rename to", file_, ec);
  }
}

void XdgAutostartEntry::remove() {
  std::error_code ec;
  fs::remove(file_, ec);
  if (ec) {
    throw failure("cannot remove", file_, ec);
  }
}

std::optional<fs::path> defaultAutostartFile(const char* xdgConfigHome, const char* home) {
  fs::path config;
  // A relative XDG_CONFIG_HOME counts as unset, as the XDG base directory rules say.
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    config = xdgConfigHome;
  } else if (home != nullptr && home[0] == '/') {
    config = fs::path(home) / ".config";
  } else {
    return std::nullopt;
  }
  return config / "autostart" / "vellicor.desktop";
}

std::string quotedExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (const char c : argument) {
    // Exec quoting comes first and desktop-string escaping second: $ becomes \$ here, and
    // escapedValue then doubles the backslash, giving \\$ in the file.
    if (c == '"' || c == '`' || c == '$' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '%') {
      // A single % would start a field code in Exec, so it is written as %%.
      quoted += "%%";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return escapedValue(quoted);
}

std::string autostartDesktopEntry(const std::string& name, const std::string& executablePath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         escapedValue(name) +
         "\n"
         "Exec=" +
         quotedExecArgument(executablePath) +
         " /startup\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

}  // namespace vellicor::platform::linux_desktop
