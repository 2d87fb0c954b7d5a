#include "image_clipboard.h"

#include "handles.h"
#include "image_dib.h"

#include <shlwapi.h>

namespace vellicor::win32 {

namespace {

// Keeps the clipboard open for the lifetime of the object.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  ~OpenedClipboard() {
    if (open_) {
      CloseClipboard();
    }
  }
  bool isOpen() const { return open_; }

 private:
  bool open_;
};

bool hasPngExtension(const std::wstring& path) {
  return lstrcmpiW(PathFindExtensionW(path.c_str()), L".png") == 0;
}

// The whole file in a moveable block of exactly its size; null when it cannot be read.
GlobalMemory readFileBlock(const std::wstring& path) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size{};
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
      size.QuadPart > MAXDWORD) {
    return {};
  }
  const DWORD length = static_cast<DWORD>(size.QuadPart);
  GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length));
  if (!block) {
    return {};
  }
  DWORD read = 0;
  bool complete = false;
  {
    LockedGlobal locked(block.get());
    complete = locked.data() != nullptr &&
               ReadFile(file.get(), locked.data(), length, &read, nullptr) && read == length;
  }
  if (!complete) {
    return {};
  }
  return block;
}

}  // namespace

bool setClipboardBlock(UINT format, GlobalMemory& block) {
  if (SetClipboardData(format, block.get()) == nullptr) {
    return false;  // block keeps it and frees it
  }
  block.release();
  return true;
}

UINT pngClipboardFormat() {
  static const UINT format = RegisterClipboardFormatW(L"PNG");
  return format;
}

bool copyImageToClipboard(HWND owner, const std::wstring& path) {
  GlobalMemory dib = imageFileToDib(path);
  if (!dib) {
    return false;
  }
  // Read before the clipboard opens, so it stays open only for the hand-over.
  GlobalMemory png;
  if (hasPngExtension(path)) {
    png = readFileBlock(path);
  }
  OpenedClipboard clipboard(owner);
  if (!clipboard.isOpen()) {
    return false;
  }
  EmptyClipboard();
  if (!setClipboardBlock(CF_DIB, dib)) {
    return false;
  }
  if (png && pngClipboardFormat() != 0) {
    setClipboardBlock(pngClipboardFormat(), png);
  }
  return true;
}

}  // namespace vellicor::win32
