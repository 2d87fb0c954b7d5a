#include "tests/test_images.h"

#include "handles.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <cstring>
#include <fstream>

namespace vellicor::win32::test_support {

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

std::vector<std::uint8_t> bmpHeaders(int width, int height, int bits, int paletteEntries,
                                     std::uint32_t pixelBytes) {
  std::vector<std::uint8_t> out;
  const std::uint32_t offset = 14 + 40 + paletteEntries * 4;
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + pixelBytes);
  put32(out, 0);
  put32(out, offset);
  put32(out, 40);
  put32(out, static_cast<std::uint32_t>(width));
  put32(out, static_cast<std::uint32_t>(-height));  // top-down
  put16(out, 1);
  put16(out, static_cast<std::uint32_t>(bits));
  put32(out, 0);  // BI_RGB
  put32(out, pixelBytes);
  put32(out, 2835);
  put32(out, 2835);
  put32(out, static_cast<std::uint32_t>(paletteEntries));
  put32(out, 0);
  return out;
}

}  // namespace

std::uint32_t gradientPixel(int x, int y) {
  return 0xff000000u | (static_cast<std::uint32_t>(x * 40 % 256) << 16) |
         (static_cast<std::uint32_t>(y * 60 % 256) << 8) | static_cast<std::uint32_t>(x + y * 7);
}

ScratchFolder::ScratchFolder() {
  wchar_t name[64];
  swprintf(name, 64, L"vellicor-test-%lu-%lu", GetCurrentProcessId(), GetTickCount());
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good());
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBmp32(const std::filesystem::path& path, int width, int height,
                const PixelFunction& pixel) {
  std::vector<std::uint8_t> bytes =
      bmpHeaders(width, height, 32, 0, static_cast<std::uint32_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      put32(bytes, pixel(x, y));
    }
  }
  writeBytes(path, bytes);
}

void writePalettedBmp(const std::filesystem::path& path, int width, int height,
                      const std::vector<std::uint32_t>& palette) {
  const int stride = (width + 3) / 4 * 4;
  std::vector<std::uint8_t> bytes = bmpHeaders(width, height, 8, static_cast<int>(palette.size()),
                                               static_cast<std::uint32_t>(stride * height));
  for (std::uint32_t colour : palette) {
    put32(bytes, colour & 0x00ffffff);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < stride; ++x) {
      bytes.push_back(x < width ? static_cast<std::uint8_t>((x + y) % 4) : 0);
    }
  }
  writeBytes(path, bytes);
}

void writePng(const std::filesystem::path& path, int width, int height,
              const PixelFunction& pixel) {
  ComPtr<IWICImagingFactory> factory;
  ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory, factory.putVoid())));
  ComPtr<IWICStream> stream;
  ASSERT_TRUE(SUCCEEDED(factory->CreateStream(stream.put())));
  ASSERT_TRUE(SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)));
  ComPtr<IWICBitmapEncoder> encoder;
  ASSERT_TRUE(SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())));
  ASSERT_TRUE(SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)));
  ComPtr<IWICBitmapFrameEncode> frame;
  ASSERT_TRUE(SUCCEEDED(encoder->CreateNewFrame(frame.put(), nullptr)));
  ASSERT_TRUE(SUCCEEDED(frame->Initialize(nullptr)));
  ASSERT_TRUE(SUCCEEDED(frame->SetSize(width, height)));
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  ASSERT_TRUE(SUCCEEDED(frame->SetPixelFormat(&format)));
  ASSERT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA));
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels.push_back(pixel(x, y));
    }
  }
  ASSERT_TRUE(SUCCEEDED(frame->WritePixels(height, width * 4, width * height * 4,
                                           reinterpret_cast<BYTE*>(pixels.data()))));
  ASSERT_TRUE(SUCCEEDED(frame->Commit()));
  ASSERT_TRUE(SUCCEEDED(encoder->Commit()));
}

DibPixels readPackedDib(const void* data, std::size_t size) {
  DibPixels result;
  if (size < sizeof(BITMAPINFOHEADER)) {
    return result;
  }
  BITMAPINFOHEADER header;
  std::memcpy(&header, data, sizeof(header));
  result.width = header.biWidth;
  result.height = header.biHeight;
  const std::size_t count = (size - sizeof(header)) / 4;
  result.pixels.resize(count);
  std::memcpy(result.pixels.data(), static_cast<const std::uint8_t*>(data) + sizeof(header),
              count * 4);
  return result;
}

}  // namespace vellicor::win32::test_support
