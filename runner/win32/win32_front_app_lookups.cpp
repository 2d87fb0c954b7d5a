/*
 * Adapts the front-app name chain's lookups to the Win32 helpers, one call per lookup with no
 * logic of its own. Window refs are cast to and from HWND. Wide strings become UTF-16 code units,
 * and an absent optional stays absent.
 */
#include "win32_front_app_lookups.h"

#include "app_name_lookups.h"
#include "wide_text.h"

namespace vellicor::win32 {

namespace {

// The reinterpret_cast runs both ways, so a ref handed out by toRef comes back as the same handle.
HWND toHandle(runner::WindowRef window) {
  return reinterpret_cast<HWND>(window);
}
runner::WindowRef toRef(HWND window) {
  return reinterpret_cast<runner::WindowRef>(window);
}

// This keeps "no value" apart from an empty string, so callers can tell a failed lookup from an
// empty result.
std::optional<std::u16string> toU16(const std::optional<std::wstring>& text) {
  if (!text) {
    return std::nullopt;
  }
  return win32::toU16(*text);
}

}  // namespace

runner::WindowRef Win32FrontAppLookups::foregroundWindow() {
  return toRef(GetForegroundWindow());
}

std::uint32_t Win32FrontAppLookups::windowProcessId(runner::WindowRef window) {
  return win32::windowProcessId(toHandle(window));
}

runner::WindowRef Win32FrontAppLookups::ownerWindow(runner::WindowRef window) {
  return toRef(GetWindow(toHandle(window), GW_OWNER));
}

runner::WindowRef Win32FrontAppLookups::rootOwnerWindow(runner::WindowRef window) {
  return toRef(GetAncestor(toHandle(window), GA_ROOTOWNER));
}

std::vector<runner::WindowRef> Win32FrontAppLookups::childWindows(runner::WindowRef window) {
  std::vector<runner::WindowRef> children;
  // The callback returns true each time so enumeration never stops early and every child is
  // collected in the order it is reported.
  forEachChildWindow(toHandle(window), [&children](HWND child) {
    children.push_back(toRef(child));
    return true;
  });
  return children;
}

std::u16string Win32FrontAppLookups::windowTitle(runner::WindowRef window) {
  return win32::toU16(win32::windowTitle(toHandle(window)));
}

std::optional<std::u16string> Win32FrontAppLookups::windowStringProperty(
    runner::WindowRef window, runner::AppUserModelProperty key) {
  // Any key other than id selects the relaunch display-name resource key.
  const PROPERTYKEY& property = key == runner::AppUserModelProperty::id
                                    ? kAppUserModelIdKey
                                    : kRelaunchDisplayNameResourceKey;
  return toU16(win32::windowStringProperty(toHandle(window), property));
}

std::optional<std::u16string> Win32FrontAppLookups::loadIndirectString(
    std::u16string_view resource) {
  return toU16(win32::loadIndirectString(toWide(resource)));
}

std::optional<std::u16string> Win32FrontAppLookups::shellDisplayName(
    std::u16string_view parsingName) {
  return toU16(win32::shellDisplayName(toWide(parsingName)));
}

std::optional<std::u16string> Win32FrontAppLookups::processAppUserModelId(std::uint32_t processId) {
  return toU16(win32::processAppUserModelId(processId));
}

std::u16string Win32FrontAppLookups::processImagePath(std::uint32_t processId) {
  return win32::toU16(win32::processImagePath(processId));
}

std::optional<std::u16string> Win32FrontAppLookups::fileDescription(
    std::u16string_view executablePath) {
  return toU16(win32::fileDescription(toWide(executablePath)));
}

}  // namespace vellicor::win32
