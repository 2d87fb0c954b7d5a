#pragma once
// Image files for the tests, written at run time into a scratch folder.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vellicor::win32::test_support {

// BGRA of the pixel at (x, y), top row first.
using PixelFunction = std::function<std::uint32_t(int x, int y)>;

// A distinct opaque colour per position, so rotations and flips show.
std::uint32_t gradientPixel(int x, int y);

// A fresh folder under the temporary folder, removed by the destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path file(const std::wstring& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);

// A 32-bit top-down BMP file (alpha ignored by decoders: opaque colours only).
void writeBmp32(const std::filesystem::path& path, int width, int height,
                const PixelFunction& pixel);
// An 8-bit palette BMP whose pixel (x, y) is palette entry (x + y) % 4 of palette.
void writePalettedBmp(const std::filesystem::path& path, int width, int height,
                      const std::vector<std::uint32_t>& palette);
// A 32-bit BGRA PNG encoded with the imaging component.
void writePng(const std::filesystem::path& path, int width, int height, const PixelFunction& pixel);

// The BGRA pixels of a packed top-down 32-bit DIB, with its size.
struct DibPixels {
  int width = 0;
  int height = 0;  // as stored: negative for top-down
  std::vector<std::uint32_t> pixels;
};
DibPixels readPackedDib(const void* data, std::size_t size);

}  // namespace vellicor::win32::test_support
