/*
 * Works out a display name for the foreground application through the FrontAppLookups interface.
 * frontAppName looks past a picker host window to its owner. windowAppName then tries, in order,
 * the window's AppUserModel properties and the process's AppUserModelID resolved through the Apps
 * folder. For frame-host windows it asks the hosted child of another process, and it finally falls
 * back to the file description or file name of the process image. Throughout, lookups that return
 * empty text count as no answer.
 */
#include "runner/common/front_app_name.h"

namespace vellicor::runner {
namespace {

constexpr std::u16string_view kFrameHost = u"ApplicationFrameHost.exe";
constexpr std::u16string_view kPickerHost = u"PickerHost.exe";

// An empty string is treated like a missing one, so callers fall through to the next source.
std::optional<std::u16string> nonEmpty(std::optional<std::u16string> text) {
  if (text && text->empty()) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::u16string> processAppName(FrontAppLookups& lookups, std::uint32_t processId) {
  const auto id = nonEmpty(lookups.processAppUserModelId(processId));
  return id ? appsFolderDisplayName(lookups, *id) : std::nullopt;
}

// The first child of another process that yields a name (findHostedAppName).
std::optional<std::u16string> hostedAppName(FrontAppLookups& lookups, WindowRef host,
                                            std::uint32_t hostProcessId) {
  // Children with process id 0 or owned by the host process itself are skipped; the first of the
  // rest that yields a name wins.
  for (const WindowRef child : lookups.childWindows(host)) {
    const std::uint32_t childProcessId = lookups.windowProcessId(child);
    if (childProcessId == 0 || childProcessId == hostProcessId) {
      continue;
    }
    if (auto name = windowPropertyAppName(lookups, child)) {
      return name;
    }
    if (auto name = processAppName(lookups, childProcessId)) {
      return name;
    }
  }
  return std::nullopt;
}

}  // namespace

std::u16string_view fileNamePart(std::u16string_view path) {
  const auto slash = path.find_last_of(u"\\/");
  // Splits at the last backslash or slash: C:\Apps\tool.exe gives tool.exe, and a bare name is
  // returned whole.
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  const auto lower = [](char16_t c) {
    // Only ASCII letters are folded; every other character must match exactly.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

std::u16string fileDescriptionSubBlock(std::uint16_t language, std::uint16_t codePage) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  std::u16string block = u"\\StringFileInfo\\";
  // The language goes in the high 16 bits and the code page in the low 16. Language 0x0409 with
  // code page 0x04B0 gives the eight digits 040904b0, printed from the highest nibble down.
  const std::uint32_t both = std::uint32_t{language} << 16 | codePage;
  for (int shift = 28; shift >= 0; shift -= 4) {
    block += kDigits[(both >> shift) & 0xF];
  }
  block += u"\\FileDescription";
  return block;
}

std::optional<std::u16string> appsFolderDisplayName(FrontAppLookups& lookups,
                                                    std::u16string_view appUserModelId) {
  if (appUserModelId.empty()) {
    return std::nullopt;
  }
  // The AppUserModelID is resolved as an item of the shell's Apps folder to get its display name.
  std::u16string parsingName = u"shell:AppsFolder\\";
  parsingName += appUserModelId;
  return nonEmpty(lookups.shellDisplayName(parsingName));
}

std::optional<std::u16string> windowPropertyAppName(FrontAppLookups& lookups, WindowRef window) {
  // The relaunch display name resource is tried first. If it is missing or loads as empty, the
  // window's AppUserModelID is resolved instead.
  if (const auto resource = nonEmpty(lookups.windowStringProperty(
          window, AppUserModelProperty::relaunchDisplayNameResource))) {
    if (auto name = nonEmpty(lookups.loadIndirectString(*resource))) {
      return name;
    }
  }
  if (const auto id = nonEmpty(lookups.windowStringProperty(window, AppUserModelProperty::id))) {
    return appsFolderDisplayName(lookups, *id);
  }
  return std::nullopt;
}

bool isPickerHostWindow(FrontAppLookups& lookups, WindowRef window, std::uint32_t processId) {
  if (window == 0 || processId == 0) {
    return false;
  }
  return equalsIgnoringCase(fileNamePart(lookups.processImagePath(processId)), kPickerHost);
}

std::u16string windowAppName(FrontAppLookups& lookups, WindowRef window) {
  if (auto name = windowPropertyAppName(lookups, window)) {
    return *name;
  }
  const std::uint32_t processId = lookups.windowProcessId(window);
  if (processId == 0) {
    return {};
  }
  const std::u16string path = lookups.processImagePath(processId);
  if (path.empty()) {
    return {};
  }
  const std::u16string_view file = fileNamePart(path);
  // A frame-host window shows another app's content, so its hosted child is asked before the
  // host's own process. The window title, else "UWP", is the last resort.
  if (equalsIgnoringCase(file, kFrameHost)) {
    if (auto name = hostedAppName(lookups, window, processId)) {
      return *name;
    }
    if (auto name = processAppName(lookups, processId)) {
      return *name;
    }
    std::u16string title = lookups.windowTitle(window);
    return title.empty() ? u"UWP" : title;
  }
  if (auto name = processAppName(lookups, processId)) {
    return *name;
  }
  // For an ordinary process, the file description from the version info comes before the bare file
  // name.
  if (auto description = nonEmpty(lookups.fileDescription(path))) {
    return *description;
  }
  return std::u16string(file);
}

std::u16string frontAppName(FrontAppLookups& lookups) {
  const WindowRef window = lookups.foregroundWindow();
  if (window == 0) {
    return {};
  }
  if (isPickerHostWindow(lookups, window, lookups.windowProcessId(window))) {
    // The direct owner is preferred; without one, the root owner is tried.
    WindowRef owner = lookups.ownerWindow(window);
    if (owner == 0) {
      owner = lookups.rootOwnerWindow(window);
    }
    // The owner is used only when it is a different window, is not itself a picker host, and
    // yields a non-empty name. Otherwise the picker window is named by itself.
    if (owner != 0 && owner != window &&
        !isPickerHostWindow(lookups, owner, lookups.windowProcessId(owner))) {
      if (auto name = windowAppName(lookups, owner); !name.empty()) {
        return name;
      }
    }
  }
  return windowAppName(lookups, window);
}

}  // namespace vellicor::runner
