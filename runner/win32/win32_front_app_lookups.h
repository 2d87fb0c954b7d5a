/*
 * Declares the Win32 side of the front-app lookups. Each override wraps one helper, which may
 * return a null window ref, an empty string or no value when the system has nothing to report.
 */
#pragma once
// The foreground-application name chain's lookups over the Win32 calls of app_name_lookups.h.

#include "runner/common/front_app_name.h"

namespace vellicor::win32 {

class Win32FrontAppLookups final : public runner::FrontAppLookups {
 public:
  // This returns GetForegroundWindow's handle as a ref, which is null when no window has the
  // foreground.
  runner::WindowRef foregroundWindow() override;
  std::uint32_t windowProcessId(runner::WindowRef window) override;
  runner::WindowRef ownerWindow(runner::WindowRef window) override;
  // The result comes from GetAncestor with GA_ROOTOWNER: the end of the parent and owner chain.
  runner::WindowRef rootOwnerWindow(runner::WindowRef window) override;
  // The children are listed in enumeration order, and the list is empty when there are none.
  std::vector<runner::WindowRef> childWindows(runner::WindowRef window) override;
  std::u16string windowTitle(runner::WindowRef window) override;
  std::optional<std::u16string> windowStringProperty(runner::WindowRef window,
                                                     runner::AppUserModelProperty key) override;
  std::optional<std::u16string> loadIndirectString(std::u16string_view resource) override;
  std::optional<std::u16string> shellDisplayName(std::u16string_view parsingName) override;
  std::optional<std::u16string> processAppUserModelId(std::uint32_t processId) override;
  std::u16string processImagePath(std::uint32_t processId) override;
  std::optional<std::u16string> fileDescription(std::u16string_view executablePath) override;
};

}  // namespace vellicor::win32
