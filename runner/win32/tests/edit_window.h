#pragma once
// A visible top-level window holding a focused EDIT control, for keystroke tests.

#include <windows.h>

#include <string>

namespace vellicor::win32::test_support {

class EditWindow {
 public:
  EditWindow();
  ~EditWindow();
  EditWindow(const EditWindow&) = delete;
  EditWindow& operator=(const EditWindow&) = delete;

  HWND frame() const { return frame_; }
  HWND edit() const { return edit_; }
  std::wstring text() const;
  // Brings the frame to the foreground and focuses the edit; true when it has the focus.
  bool focus();

 private:
  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
};

// Puts text on the clipboard as CF_UNICODETEXT.
bool putClipboardUnicode(const std::wstring& text);

}  // namespace vellicor::win32::test_support
