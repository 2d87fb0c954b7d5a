#pragma once
// Image files decoded with the Windows Imaging Component into packed device-independent bitmaps:
// one moveable global block holding a BITMAPINFOHEADER (32 bits, BI_RGB, negative height for
// top-down rows) followed by the BGRA pixels, turned upright by the EXIF orientation.
// UI thread only (the thread that initialised COM for the apartment model).

#include "handles.h"

#include <wincodec.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vellicor::win32 {

// The process-wide imaging factory, created on first use (CLSID_WICImagingFactory2 on
// Windows 10 or later, else CLSID_WICImagingFactory1) and kept until released.
IWICImagingFactory* imagingFactory();
void releaseImagingFactory();
bool imagingFactoryHeld();

// 40 + width * height * 4, or none when a dimension is 0, does not fit the header's signed
// 32-bit fields, or the stride or the pixel bytes exceed what CopyPixels can take (32 bits).
std::optional<std::size_t> packedDibSize(std::uint32_t width, std::uint32_t height);

// The flip-rotator options for an EXIF orientation value; none for 1 and values outside 2..8.
std::optional<WICBitmapTransformOptions> orientationTransform(std::uint16_t orientation);

// The steps that Wine does not run (EXIF metadata, most flip-rotator options) are replaceable.
struct DibDecodeSteps {
  // The frame's EXIF orientation ("/app1/{ushort=0}/{ushort=274}"), none when unreadable.
  std::function<std::optional<std::uint16_t>(IWICBitmapFrameDecode& frame)> readOrientation;
  // source wrapped in a flip-rotator with options; null on failure.
  std::function<ComPtr<IWICBitmapSource>(IWICImagingFactory& factory, IWICBitmapSource& source,
                                         WICBitmapTransformOptions options)>
      flipRotate;
};
DibDecodeSteps systemDibDecodeSteps();

// The packed DIB of the first frame of the image file at path; null when the factory, the
// decoder, the conversion to 32bppBGRA, the size check, the allocation or CopyPixels fails.
// A failure of the orientation step leaves the image as decoded.
GlobalMemory imageFileToDib(const std::wstring& path,
                            const DibDecodeSteps& steps = systemDibDecodeSteps());

}  // namespace vellicor::win32
