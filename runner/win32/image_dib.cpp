#include "image_dib.h"

#include <climits>
#include <cstring>

namespace vellicor::win32 {

namespace {

IWICImagingFactory* heldFactory = nullptr;

// Releases the factory at process exit when the window did not.
struct FactoryReleaseAtExit {
  ~FactoryReleaseAtExit() { releaseImagingFactory(); }
} releaseAtExit;

bool isWindows10OrLater() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwMajorVersion = 10;
  version.dwMinorVersion = 0;
  version.wServicePackMajor = 0;
  DWORDLONG condition = 0;
  condition = VerSetConditionMask(condition, VER_MAJORVERSION, VER_GREATER_EQUAL);
  condition = VerSetConditionMask(condition, VER_MINORVERSION, VER_GREATER_EQUAL);
  condition = VerSetConditionMask(condition, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&version, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            condition) != FALSE;
}

std::optional<std::uint16_t> readExifOrientation(IWICBitmapFrameDecode& frame) {
  ComPtr<IWICMetadataQueryReader> reader;
  if (FAILED(frame.GetMetadataQueryReader(reader.put()))) {
    return std::nullopt;
  }
  PROPVARIANT value;
  PropVariantInit(&value);
  std::optional<std::uint16_t> orientation;
  if (SUCCEEDED(reader->GetMetadataByName(L"/app1/{ushort=0}/{ushort=274}", &value)) &&
      value.vt == VT_UI2) {
    orientation = value.uiVal;
  }
  PropVariantClear(&value);
  return orientation;
}

ComPtr<IWICBitmapSource> wicFlipRotate(IWICImagingFactory& factory, IWICBitmapSource& source,
                                       WICBitmapTransformOptions options) {
  ComPtr<IWICBitmapFlipRotator> rotator;
  if (FAILED(factory.CreateBitmapFlipRotator(rotator.put())) ||
      FAILED(rotator->Initialize(&source, options))) {
    return {};
  }
  ComPtr<IWICBitmapSource> result;
  if (FAILED(rotator->QueryInterface(IID_IWICBitmapSource, result.putVoid()))) {
    return {};
  }
  return result;
}

ComPtr<IWICBitmapSource> asSource(IUnknown& object) {
  ComPtr<IWICBitmapSource> source;
  object.QueryInterface(IID_IWICBitmapSource, source.putVoid());
  return source;
}

}  // namespace

IWICImagingFactory* imagingFactory() {
  if (heldFactory == nullptr) {
    const CLSID& factoryClass =
        isWindows10OrLater() ? CLSID_WICImagingFactory2 : CLSID_WICImagingFactory1;
    void* created = nullptr;
    if (SUCCEEDED(CoCreateInstance(factoryClass, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, &created))) {
      heldFactory = static_cast<IWICImagingFactory*>(created);
    }
  }
  return heldFactory;
}

void releaseImagingFactory() {
  if (heldFactory != nullptr) {
    heldFactory->Release();
    heldFactory = nullptr;
  }
}

bool imagingFactoryHeld() {
  return heldFactory != nullptr;
}

std::optional<std::size_t> packedDibSize(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) {
    return std::nullopt;
  }
  const std::uint64_t stride = std::uint64_t{width} * 4;
  const std::uint64_t pixels = stride * height;  // at most 2^33 * 2^31: no overflow in 64 bits
  if (stride > UINT32_MAX || pixels > UINT32_MAX - sizeof(BITMAPINFOHEADER)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(sizeof(BITMAPINFOHEADER) + pixels);
}

std::optional<WICBitmapTransformOptions> orientationTransform(std::uint16_t orientation) {
  auto options = [](int value) { return static_cast<WICBitmapTransformOptions>(value); };
  switch (orientation) {
    case 2:
      return WICBitmapTransformFlipHorizontal;
    case 3:
      return WICBitmapTransformRotate180;
    case 4:
      return options(WICBitmapTransformRotate180 | WICBitmapTransformFlipHorizontal);
    case 5:
      return options(WICBitmapTransformRotate270 | WICBitmapTransformFlipHorizontal);
    case 6:
      return WICBitmapTransformRotate90;
    case 7:
      return options(WICBitmapTransformRotate90 | WICBitmapTransformFlipHorizontal);
    case 8:
      return WICBitmapTransformRotate270;
    default:
      return std::nullopt;
  }
}

DibDecodeSteps systemDibDecodeSteps() {
  return {readExifOrientation, wicFlipRotate};
}

GlobalMemory imageFileToDib(const std::wstring& path, const DibDecodeSteps& steps) {
  IWICImagingFactory* factory = imagingFactory();
  if (factory == nullptr) {
    return {};
  }
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnLoad, decoder.put())) ||
      FAILED(decoder->GetFrame(0, frame.put()))) {
    return {};
  }
  WICPixelFormatGUID format{};
  if (FAILED(frame->GetPixelFormat(&format))) {
    return {};
  }
  ComPtr<IWICBitmapSource> source;
  if (IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
    source = asSource(*frame.get());
  } else {
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                     WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom))) {
      return {};
    }
    source = asSource(*converter.get());
  }
  if (!source) {
    return {};
  }

  if (steps.readOrientation && steps.flipRotate) {
    if (std::optional<std::uint16_t> orientation = steps.readOrientation(*frame.get())) {
      if (std::optional<WICBitmapTransformOptions> options = orientationTransform(*orientation)) {
        if (ComPtr<IWICBitmapSource> rotated =
                steps.flipRotate(*factory, *source.get(), *options)) {
          source = std::move(rotated);
        }
      }
    }
  }

  UINT width = 0, height = 0;
  if (FAILED(source->GetSize(&width, &height))) {
    return {};
  }
  const std::optional<std::size_t> size = packedDibSize(width, height);
  if (!size) {
    return {};
  }
  GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, *size));
  if (!block) {
    return {};
  }
  {
    LockedGlobal locked(block.get());
    auto* bytes = static_cast<BYTE*>(locked.data());
    if (bytes == nullptr) {
      return {};
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = static_cast<LONG>(width);
    header.biHeight = -static_cast<LONG>(height);
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::memcpy(bytes, &header, sizeof(header));
    const WICRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    if (FAILED(source->CopyPixels(&all, width * 4, static_cast<UINT>(*size - sizeof(header)),
                                  bytes + sizeof(header)))) {
      return {};  // the lock ends first, then the block is freed
    }
  }
  return block;
}

}  // namespace vellicor::win32
