#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellicor::runner {

// A window handle as an integer; 0 is "no window".
using WindowRef = std::uintptr_t;

// The application user model properties of a window's property store
// (format id 9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3).
enum class AppUserModelProperty : std::uint32_t {
  relaunchDisplayNameResource = 4,
  id = 5,
};

// The Windows lookups the foreground-application chain uses. A failed lookup returns none
// (or 0 / empty as stated); none of them throws. UI thread only (COM apartment set up).
class FrontAppLookups {
 public:
  virtual ~FrontAppLookups() = default;

  // GetForegroundWindow.
  virtual WindowRef foregroundWindow() = 0;
  // GetWindowThreadProcessId; 0 on failure.
  virtual std::uint32_t windowProcessId(WindowRef window) = 0;
  // GetWindow(GW_OWNER), and GetAncestor(GA_ROOTOWNER).
  virtual WindowRef ownerWindow(WindowRef window) = 0;
  virtual WindowRef rootOwnerWindow(WindowRef window) = 0;
  // EnumChildWindows order (all descendants).
  virtual std::vector<WindowRef> childWindows(WindowRef window) = 0;
  // GetWindowTextW with a buffer of 128 characters.
  virtual std::u16string windowTitle(WindowRef window) = 0;
  // SHGetPropertyStoreForWindow + GetValue inside a ScopedComInit; only VT_LPWSTR / VT_BSTR.
  virtual std::optional<std::u16string> windowStringProperty(WindowRef window,
                                                             AppUserModelProperty key) = 0;
  // SHLoadIndirectString into 512 characters.
  virtual std::optional<std::u16string> loadIndirectString(std::u16string_view resource) = 0;
  // SHCreateItemFromParsingName + GetDisplayName(SIGDN_NORMALDISPLAY) inside a ScopedComInit.
  virtual std::optional<std::u16string> shellDisplayName(std::u16string_view parsingName) = 0;
  // GetApplicationUserModelId (resolved at run time; none where it does not exist).
  virtual std::optional<std::u16string> processAppUserModelId(std::uint32_t processId) = 0;
  // QueryFullProcessImageNameW (growing buffer, capped); empty on failure.
  virtual std::u16string processImagePath(std::uint32_t processId) = 0;
  // The executable's FileDescription of its first translation (fileDescriptionSubBlock).
  virtual std::optional<std::u16string> fileDescription(std::u16string_view executablePath) = 0;
};

// The chain, with the lookups' results: empty strings count as absent throughout.
std::u16string frontAppName(FrontAppLookups& lookups);
std::u16string windowAppName(FrontAppLookups& lookups, WindowRef window);
std::optional<std::u16string> windowPropertyAppName(FrontAppLookups& lookups, WindowRef window);
// "shell:AppsFolder\" + id through shellDisplayName; none for an empty id.
std::optional<std::u16string> appsFolderDisplayName(FrontAppLookups& lookups,
                                                    std::u16string_view appUserModelId);
bool isPickerHostWindow(FrontAppLookups& lookups, WindowRef window, std::uint32_t processId);

// The part after the last '\' or '/'.
std::u16string_view fileNamePart(std::u16string_view path);
// ASCII letters compared without case (the host executables' names are ASCII).
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);
// "\StringFileInfo\" + language and code page as eight lower-case hex digits +
// "\FileDescription", for VerQueryValueW.
std::u16string fileDescriptionSubBlock(std::uint16_t language, std::uint16_t codePage);

}  // namespace vellicor::runner
