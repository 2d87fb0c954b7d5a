// Image files to the clipboard through the imaging component, read back by another process.
#include "image_clipboard.h"
#include "image_dib.h"
#include "tests/child_process.h"
#include "tests/test_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace vellicor::win32 {
namespace {

using test_support::gradientPixel;

// 64-bit FNV-1a over raw bytes, letting the reader process's output be compared as short hex text
// instead of whole buffers.
std::uint64_t fnv1a(const void* data, std::size_t size) {
  std::uint64_t hash = 1469598103934665603ull;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  return hash;
}

std::string hex(std::uint64_t value) {
  char text[32];
  // Lower-case hex with no prefix or leading zeros, the form the expected output uses.
  std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(value));
  return text;
}

// Row-major with the top row first, matching a top-down DIB.
std::vector<std::uint32_t> expectedPixels(int width, int height,
                                          const test_support::PixelFunction& f) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(f(x, y));
    }
  }
  return pixels;
}

test_support::DibPixels dibPixels(const GlobalMemory& dib) {
  LockedGlobal locked(dib.get());
  return test_support::readPackedDib(locked.data(), GlobalSize(dib.get()));
}

std::string clipboardText() {
  std::string text;
  if (OpenClipboard(nullptr)) {
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      // CF_TEXT data is null-terminated, so the string stops at the first zero byte.
      text = static_cast<const char*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
  }
  return text;
}

void putClipboardText(HWND owner, const std::string& text) {
  // An ASSERT in a void helper returns only from the helper; the calling test goes on.
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

class ImageClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The imaging component needs COM on this thread. TearDown releases the cached factory before
    // CoUninitialize.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The hidden window is the clipboard owner, so tests can check GetClipboardOwner against it.
    owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner_);
    releaseImagingFactory();
    CoUninitialize();
  }

  std::string readClipboardInOtherProcess() {
    // The reader is a separate executable beside the test binary, so the clipboard is read from
    // another process. The quotes keep a folder path with spaces intact.
    auto result = test_support::runChild(L"\"" + test_support::executableFolder() +
                                         L"\\runner_win32_clipboard_reader.exe\"");
    // A failed launch yields a fixed text that no expectation matches.
    return result ? result->output : "reader did not run";
  }

  HWND owner_ = nullptr;
  test_support::ScratchFolder folder_;
};

TEST_F(ImageClipboardTest, PngFileGivesBitmapAndItsOwnBytesToOtherProcesses) {
  const auto path = folder_.file(L"image.png");
  test_support::writePng(path, 5, 3, gradientPixel);
  ASSERT_TRUE(copyImageToClipboard(owner_, path.wstring()));
  EXPECT_EQ(GetClipboardOwner(), owner_);

  const auto pixels = expectedPixels(5, 3, gradientPixel);
  const auto file = test_support::readBytes(path);
  // Expected output: a "dib" line with the width, a negative height for top-down rows and the hash
  // of the BGRA pixels, then a "png" line with the file's byte count and hash, each ending in
  // CRLF.
  EXPECT_EQ(readClipboardInOtherProcess(),
            "dib 5 -3 " + hex(fnv1a(pixels.data(), pixels.size() * 4)) + "\r\npng " +
                std::to_string(file.size()) + " " + hex(fnv1a(file.data(), file.size())) + "\r\n");
}

TEST_F(ImageClipboardTest, PngExtensionIsMatchedInAnyCaseAndOtherFormatsGiveOnlyTheBitmap) {
  struct Case {
    const wchar_t* name;
    bool png;
    bool expectPngFormat;
  };
  // An upper-case .PNG still adds the PNG format, a BMP gives only the bitmap, and PNG bytes named
  // .jpg also give only the bitmap, so the choice follows the extension, not the content.
  for (const Case& c : {Case{L"upper.PNG", true, true}, Case{L"plain.bmp", false, false},
                        Case{L"png-bytes.jpg", true, false}}) {
    SCOPED_TRACE(std::filesystem::path(c.name).string());
    const auto path = folder_.file(c.name);
    if (c.png) {
      test_support::writePng(path, 2, 2, gradientPixel);
    } else {
      test_support::writeBmp32(path, 2, 2, gradientPixel);
    }
    ASSERT_TRUE(copyImageToClipboard(owner_, path.wstring()));
    const std::string seen = readClipboardInOtherProcess();
    EXPECT_EQ(seen.rfind("dib 2 -2 ", 0), 0u) << seen;
    // The reader prints "png none" when the PNG format is absent.
    EXPECT_EQ(seen.find("png none") == std::string::npos, c.expectPngFormat) << seen;
  }
}

TEST_F(ImageClipboardTest, MissingOrUndecodableFileAnswersFalseAndLeavesTheClipboard) {
  // Text placed first must survive every failed copy, so the clipboard must not be emptied before
  // decoding succeeds.
  putClipboardText(owner_, "kept");
  const auto garbage = folder_.file(L"garbage.png");
  test_support::writeBytes(garbage, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  EXPECT_FALSE(copyImageToClipboard(owner_, folder_.file(L"missing.png").wstring()));
  EXPECT_FALSE(copyImageToClipboard(owner_, garbage.wstring()));
  // An empty path fails like a missing file.
  EXPECT_FALSE(copyImageToClipboard(owner_, L""));
  EXPECT_EQ(clipboardText(), "kept");
}

TEST_F(ImageClipboardTest, RefusedBlockStaysWithItsOwnerAndAnAcceptedOneGoesToTheClipboard) {
  GlobalMemory refused(GlobalAlloc(GMEM_MOVEABLE, 16));
  ASSERT_TRUE(refused);
  // SetClipboardData fails with the clipboard closed, so the wrapper must still own the block with
  // its size intact.
  EXPECT_FALSE(setClipboardBlock(CF_TEXT, refused));  // the clipboard is not open
  ASSERT_TRUE(refused);
  EXPECT_EQ(GlobalSize(refused.get()), 16u);

  GlobalMemory accepted(GlobalAlloc(GMEM_MOVEABLE, 3));
  std::memcpy(LockedGlobal(accepted.get()).data(), "ok", 3);
  ASSERT_TRUE(OpenClipboard(owner_));
  EmptyClipboard();
  // On success ownership passes to the clipboard, leaving the wrapper empty so it will not free
  // the block.
  EXPECT_TRUE(setClipboardBlock(CF_TEXT, accepted));
  CloseClipboard();
  EXPECT_FALSE(accepted);
  EXPECT_EQ(clipboardText(), "ok");
}

TEST_F(ImageClipboardTest, DibIsTopDown32BitWithExactSize) {
  const auto path = folder_.file(L"image.bmp");
  test_support::writeBmp32(path, 4, 3, gradientPixel);
  GlobalMemory dib = imageFileToDib(path.wstring());
  ASSERT_TRUE(dib);
  // A 40-byte header plus width x height x 4 bytes with no palette or masks: 40 + 48 = 88.
  EXPECT_EQ(GlobalSize(dib.get()), 40u + 4 * 3 * 4);
  {
    LockedGlobal locked(dib.get());
    BITMAPINFOHEADER header;
    std::memcpy(&header, locked.data(), sizeof(header));
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    // A zero image size is allowed for uncompressed BI_RGB data.
    EXPECT_EQ(header.biSizeImage, 0u);
  }
  const auto read = dibPixels(dib);
  EXPECT_EQ(read.width, 4);
  // The negative height marks rows stored top-down.
  EXPECT_EQ(read.height, -3);
  EXPECT_EQ(read.pixels, expectedPixels(4, 3, gradientPixel));
  // The factory stays cached after a decode until it is released explicitly.
  EXPECT_TRUE(imagingFactoryHeld());
  releaseImagingFactory();
  EXPECT_FALSE(imagingFactoryHeld());
}

TEST_F(ImageClipboardTest, PalettedPixelsBecomeOpaqueBgra) {
  const auto path = folder_.file(L"palette.bmp");
  const std::vector<std::uint32_t> palette{0x102030, 0xff0000, 0x00ff00, 0x0000ff};
  test_support::writePalettedBmp(path, 3, 2, palette);
  GlobalMemory dib = imageFileToDib(path.wstring());
  ASSERT_TRUE(dib);
  const auto read = dibPixels(dib);
  std::vector<std::uint32_t> expected;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Each index becomes its palette colour with alpha forced to 0xff; the expected index
      // pattern is (x + y) % 4.
      expected.push_back(0xff000000u | palette[(x + y) % 4]);
    }
  }
  EXPECT_EQ(read.pixels, expected);
}

TEST(PackedDibSizeTest, RefusesSizesTheHeaderOrCopyPixelsCannotHold) {
  struct Case {
    std::uint32_t width, height;
    std::optional<std::size_t> size;
  };
  for (const Case& c : {
           // Each accepted size is 40 header bytes plus 4 per pixel, so 1 x 1 gives 44.
           Case{1, 1, 44},
           Case{0, 5, std::nullopt},
           Case{5, 0, std::nullopt},
           Case{65536, 16383, 40 + 65536ull * 4 * 16383},
           Case{65536, 16384, std::nullopt},    // 2^32 pixel bytes
           Case{0x40000000, 1, std::nullopt},   // stride past 32 bits
           Case{0x80000000u, 1, std::nullopt},  // width past the signed header field
           Case{1, 0x80000000u, std::nullopt},  // height past the signed header field
           Case{0xFFFFFFFFu, 0xFFFFFFFFu, std::nullopt},
       }) {
    // Zero in either dimension is refused. 65536 x 16383 keeps the pixel bytes below 2^32, and one
    // more row reaches it.
    EXPECT_EQ(packedDibSize(c.width, c.height), c.size) << c.width << " x " << c.height;
  }
}

}  // namespace
}  // namespace vellicor::win32
