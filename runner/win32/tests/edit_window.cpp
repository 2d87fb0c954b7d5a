/*
 * Builds a visible popup frame at (200, 200) with a single-line EDIT child across its top, giving
 * keystroke tests a real focus target. focus() must succeed before input is sent, and text() reads
 * back what arrived. putClipboardUnicode stands apart and replaces the clipboard with a
 * null-terminated UTF-16 copy of its text.
 */
#include "tests/edit_window.h"

#include "tests/child_process.h"

#include <cstring>

namespace vellicor::win32::test_support {

EditWindow::EditWindow() {
  frame_ = CreateWindowExW(0, L"STATIC", L"paste target", WS_POPUP | WS_VISIBLE, 200, 200, 300, 100,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 300, 30,
                          frame_, nullptr, GetModuleHandleW(nullptr), nullptr);
}

EditWindow::~EditWindow() {
  if (frame_ != nullptr) {
    DestroyWindow(frame_);
  }
}

std::wstring EditWindow::text() const {
  // Reads at most 511 characters plus the terminator, so longer text comes back cut short.
  wchar_t buffer[512] = {};
  GetWindowTextW(edit_, buffer, 512);
  return buffer;
}

bool EditWindow::focus() {
  SetForegroundWindow(frame_);
  SetFocus(edit_);
  // Focus may not arrive at once, so messages are pumped and GetFocus polled for up to 3 seconds.
  return pumpMessagesUntil([&] { return GetFocus() == edit_; }, 3000);
}

bool putClipboardUnicode(const std::wstring& text) {
  if (!OpenClipboard(nullptr)) {
    return false;
  }
  EmptyClipboard();
  // Counts the terminating null so readers find the end: "ab" gives 3 * 2 = 6 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(GlobalLock(block), text.c_str(), bytes);
  GlobalUnlock(block);
  const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  // Once SetClipboardData succeeds the clipboard owns the block, so only a refused block is freed
  // here.
  if (!set) {
    GlobalFree(block);
  }
  CloseClipboard();
  return set;
}

}  // namespace vellicor::win32::test_support
