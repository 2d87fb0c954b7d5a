// EXIF orientation: the value-to-transform table, and the rotation path through the injected
// steps (Wine reads no EXIF metadata and rotates by 90 degrees in no flip-rotator).
#include "image_dib.h"
#include "tests/test_images.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vellicor::win32 {
namespace {

using test_support::gradientPixel;

// A bitmap source holding `inner` turned by 90 degrees clockwise.
class QuarterTurnSource final : public IWICBitmapSource {
 public:
  // Copies the whole inner image once as 32-bit pixels, and later reads come from this copy. If
  // the copy fails, the resized buffer stays zero-filled.
  explicit QuarterTurnSource(IWICBitmapSource& inner) {
    inner.GetSize(&innerWidth_, &innerHeight_);
    pixels_.resize(innerWidth_ * innerHeight_);
    WICRect all{0, 0, static_cast<INT>(innerWidth_), static_cast<INT>(innerHeight_)};
    inner.CopyPixels(&all, innerWidth_ * 4, static_cast<UINT>(pixels_.size() * 4),
                     reinterpret_cast<BYTE*>(pixels_.data()));
  }

  // Only IUnknown and IWICBitmapSource are offered, and each success adds a reference the caller
  // must release.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IWICBitmapSource)) {
      *out = static_cast<IWICBitmapSource*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The object deletes itself when the last reference goes, so it must live on the heap.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  // The sides swap, as a quarter turn makes a 3 x 2 image 2 x 3.
  HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override {
    *width = innerHeight_;
    *height = innerWidth_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
    *format = GUID_WICPixelFormat32bppBGRA;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
    *x = *y = 96;
    return S_OK;
  }
  // There is no palette; pixels are always direct BGRA.
  HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size,
                                       BYTE* buffer) override {
    // Output (x, y) comes from inner (y, innerHeight - 1 - x).
    const UINT width = innerHeight_, height = innerWidth_;
    // Only a full-image copy into a big enough buffer is served, and any partial rectangle gets
    // E_INVALIDARG.
    if (rect == nullptr || rect->X != 0 || rect->Y != 0 ||
        static_cast<UINT>(rect->Width) != width || static_cast<UINT>(rect->Height) != height ||
        stride < width * 4 || size < stride * height) {
      return E_INVALIDARG;
    }
    for (UINT y = 0; y < height; ++y) {
      for (UINT x = 0; x < width; ++x) {
        // For a 3 x 2 inner image, output (0, 0) reads index (2 - 1 - 0) * 3 + 0 = 3, inner (0,
        // 1), the bottom of the left column.
        const std::uint32_t pixel = pixels_[(innerHeight_ - 1 - x) * innerWidth_ + y];
        std::memcpy(buffer + y * stride + x * 4, &pixel, 4);
      }
    }
    return S_OK;
  }

 private:
  // Starts at one reference, held by whoever called new.
  ULONG references_ = 1;
  UINT innerWidth_ = 0, innerHeight_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// Every test decodes the same 3 x 2 gradient BMP from a scratch folder. COM is set up per test,
// and the cached factory is released before uninitialising.
class ImageOrientationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    path_ = folder_.file(L"photo.bmp");
    test_support::writeBmp32(path_, 3, 2, gradientPixel);
  }
  void TearDown() override {
    releaseImagingFactory();
    CoUninitialize();
  }

  test_support::DibPixels decode(const DibDecodeSteps& steps) {
    GlobalMemory dib = imageFileToDib(path_.wstring(), steps);
    // A failed decode gives empty pixels, so comparisons fail rather than crash.
    if (!dib) {
      return {};
    }
    LockedGlobal locked(dib.get());
    return test_support::readPackedDib(locked.data(), GlobalSize(dib.get()));
  }

  test_support::ScratchFolder folder_;
  std::filesystem::path path_;
};

TEST(OrientationTransformTest, MapsEveryExifValue) {
  auto both = [](int a, int b) { return static_cast<WICBitmapTransformOptions>(a | b); };
  // Only EXIF values 2 through 8 need a transform. 0, 1 and anything above 8 give none.
  const std::vector<std::pair<std::uint16_t, std::optional<WICBitmapTransformOptions>>> table{
      {0, std::nullopt},
      {1, std::nullopt},
      {2, WICBitmapTransformFlipHorizontal},
      {3, WICBitmapTransformRotate180},
      {4, both(WICBitmapTransformRotate180, WICBitmapTransformFlipHorizontal)},
      {5, both(WICBitmapTransformRotate270, WICBitmapTransformFlipHorizontal)},
      {6, WICBitmapTransformRotate90},
      {7, both(WICBitmapTransformRotate90, WICBitmapTransformFlipHorizontal)},
      {8, WICBitmapTransformRotate270},
      {9, std::nullopt},
      {0xFFFF, std::nullopt},
  };
  for (const auto& [value, options] : table) {
    EXPECT_EQ(orientationTransform(value), options) << value;
  }
}

TEST_F(ImageOrientationTest, OrientationSixTurnsThePictureAndSwapsItsSize) {
  std::vector<WICBitmapTransformOptions> asked;
  DibDecodeSteps steps;
  // Forces orientation 6 so the rotation path runs even though Wine reads no EXIF.
  steps.readOrientation = [](IWICBitmapFrameDecode&) { return std::uint16_t{6}; };
  steps.flipRotate = [&](IWICImagingFactory&, IWICBitmapSource& source,
                         WICBitmapTransformOptions options) {
    asked.push_back(options);
    // Replaces the system rotator with the quarter-turn source above and records the options it
    // was asked for.
    return ComPtr<IWICBitmapSource>::adopt(new QuarterTurnSource(source));
  };
  const auto dib = decode(steps);
  EXPECT_EQ(asked, std::vector<WICBitmapTransformOptions>{WICBitmapTransformRotate90});
  // The 3 x 2 picture becomes 2 wide and 3 tall, stored top-down.
  EXPECT_EQ(dib.width, 2);
  EXPECT_EQ(dib.height, -3);
  // The left column, bottom to top, becomes the top row.
  ASSERT_EQ(dib.pixels.size(), 6u);
  EXPECT_EQ(dib.pixels[0], gradientPixel(0, 1));
  EXPECT_EQ(dib.pixels[1], gradientPixel(0, 0));
  EXPECT_EQ(dib.pixels[4], gradientPixel(2, 1));
  EXPECT_EQ(dib.pixels[5], gradientPixel(2, 0));
}

TEST_F(ImageOrientationTest, UprightUnreadableOrUnrotatableImagesStayAsDecoded) {
  std::vector<std::uint32_t> upright;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      upright.push_back(gradientPixel(x, y));
    }
  }
  int rotations = 0;
  // Counts calls and returns an empty pointer, which the decoder must take as a failed rotation
  // and keep the unrotated image.
  auto failingRotate = [&](IWICImagingFactory&, IWICBitmapSource&, WICBitmapTransformOptions) {
    ++rotations;
    return ComPtr<IWICBitmapSource>();
  };
  for (std::optional<std::uint16_t> orientation :
       {std::optional<std::uint16_t>{}, std::optional<std::uint16_t>{1},
        std::optional<std::uint16_t>{9}}) {
    // No orientation, orientation 1 and the out-of-range 9 must decode upright without calling the
    // rotator.
    DibDecodeSteps steps{[=](IWICBitmapFrameDecode&) { return orientation; }, failingRotate};
    EXPECT_EQ(decode(steps).pixels, upright);
  }
  EXPECT_EQ(rotations, 0);
  // Orientation 8 asks for a rotation that fails, so the upright pixels are still expected and the
  // rotator ran once.
  DibDecodeSteps steps{[](IWICBitmapFrameDecode&) { return std::uint16_t{8}; }, failingRotate};
  EXPECT_EQ(decode(steps).pixels, upright);
  EXPECT_EQ(rotations, 1);
}

TEST_F(ImageOrientationTest, SystemStepsDecodeAFileWithoutMetadataUpright) {
  // The system steps read no orientation from a plain BMP, so the output matches the file.
  const auto dib = decode(systemDibDecodeSteps());
  EXPECT_EQ(dib.width, 3);
  EXPECT_EQ(dib.height, -2);
  EXPECT_EQ(dib.pixels.front(), gradientPixel(0, 0));
}

// Of the system flip-rotator's options Wine runs only the vertical flip (orientation 4).
TEST_F(ImageOrientationTest, SystemFlipRotatorMirrorsOrientationFourTopToBottom) {
  DibDecodeSteps steps = systemDibDecodeSteps();
  steps.readOrientation = [](IWICBitmapFrameDecode&) { return std::uint16_t{4}; };
  const auto dib = decode(steps);
  EXPECT_EQ(dib.width, 3);
  EXPECT_EQ(dib.height, -2);
  ASSERT_EQ(dib.pixels.size(), 6u);
  // A vertical flip makes the first output pixel the bottom-left input and the last the top-right
  // input.
  EXPECT_EQ(dib.pixels[0], gradientPixel(0, 1));
  EXPECT_EQ(dib.pixels[5], gradientPixel(2, 0));
}

}  // namespace
}  // namespace vellicor::win32
