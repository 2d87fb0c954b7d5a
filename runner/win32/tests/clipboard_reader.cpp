// Test helper: prints what the clipboard holds, so a test can check it from another process.
//   dib <width> <height> <fnv-1a of the pixel bytes>   or   dib none
//   png <byte count> <fnv-1a of the bytes>              or   png none
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::uint64_t fnv1a(const std::uint8_t* bytes, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  return hash;
}

}  // namespace

int main() {
  for (int attempt = 0; !OpenClipboard(nullptr); ++attempt) {
    if (attempt == 50) {
      std::printf("clipboard busy\n");
      return 2;
    }
    Sleep(20);
  }
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    const std::size_t size = GlobalSize(dib);
    BITMAPINFOHEADER header{};
    if (bytes != nullptr && size >= sizeof(header)) {
      std::memcpy(&header, bytes, sizeof(header));
      std::printf(
          "dib %ld %ld %llx\n", header.biWidth, header.biHeight,
          static_cast<unsigned long long>(fnv1a(bytes + sizeof(header), size - sizeof(header))));
    } else {
      std::printf("dib unreadable\n");
    }
    GlobalUnlock(dib);
  } else {
    std::printf("dib none\n");
  }
  const UINT pngFormat = RegisterClipboardFormatW(L"PNG");
  if (HANDLE png = GetClipboardData(pngFormat)) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(png));
    const std::size_t size = GlobalSize(png);
    std::printf("png %zu %llx\n", size,
                static_cast<unsigned long long>(bytes ? fnv1a(bytes, size) : 0));
    GlobalUnlock(png);
  } else {
    std::printf("png none\n");
  }
  CloseClipboard();
  return 0;
}
