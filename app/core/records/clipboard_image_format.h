#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vellicor::records {

// The clipboard formats an image is read in.
enum class ClipboardImageFormat { tiff, jpeg, webp, gif, heic, heif, bmp, png };

// Every format in the order of preference in which capture tries them.
inline constexpr std::array<ClipboardImageFormat, 8> kImageFormatPreference = {
    ClipboardImageFormat::tiff, ClipboardImageFormat::jpeg, ClipboardImageFormat::webp,
    ClipboardImageFormat::gif,  ClipboardImageFormat::heic, ClipboardImageFormat::heif,
    ClipboardImageFormat::bmp,  ClipboardImageFormat::png};

// File extension of an image in this format: "png", "gif", "tiff", "webp", "bmp", "heic",
// "heif"; "jpg" for jpeg.
QString imageExtension(ClipboardImageFormat format);

// The value's name ("tiff" ... "png"), as used in maps, and back (none for any other text).
QString imageFormatName(ClipboardImageFormat format);
std::optional<ClipboardImageFormat> imageFormatFromName(const QString& name);

}  // namespace vellicor::records
