/*
 * Maps each ClipboardImageFormat to a file extension and to the name used in maps, and turns a
 * name back into a value by searching kImageFormatPreference, so both directions agree on the same
 * eight texts.
 */
#include "core/records/clipboard_image_format.h"

namespace vellicor::records {

QString imageExtension(ClipboardImageFormat format) {
  switch (format) {
    case ClipboardImageFormat::png:
      return QStringLiteral("png");
    case ClipboardImageFormat::gif:
      return QStringLiteral("gif");
    case ClipboardImageFormat::tiff:
      return QStringLiteral("tiff");
    case ClipboardImageFormat::webp:
      return QStringLiteral("webp");
    case ClipboardImageFormat::bmp:
      return QStringLiteral("bmp");
    case ClipboardImageFormat::heic:
      return QStringLiteral("heic");
    case ClipboardImageFormat::heif:
      return QStringLiteral("heif");
    // jpeg breaks out to the return below, which gives "jpg"; a value outside the enumerators
    // lands there too.
    case ClipboardImageFormat::jpeg:
      break;
  }
  return QStringLiteral("jpg");
}

QString imageFormatName(ClipboardImageFormat format) {
  switch (format) {
    case ClipboardImageFormat::tiff:
      return QStringLiteral("tiff");
    case ClipboardImageFormat::jpeg:
      return QStringLiteral("jpeg");
    case ClipboardImageFormat::webp:
      return QStringLiteral("webp");
    case ClipboardImageFormat::gif:
      return QStringLiteral("gif");
    case ClipboardImageFormat::heic:
      return QStringLiteral("heic");
    case ClipboardImageFormat::heif:
      return QStringLiteral("heif");
    case ClipboardImageFormat::bmp:
      return QStringLiteral("bmp");
    case ClipboardImageFormat::png:
      return QStringLiteral("png");
  }
  // Reached only for a value outside the enumerators; the empty text it yields matches no name in
  // imageFormatFromName.
  return {};
}

std::optional<ClipboardImageFormat> imageFormatFromName(const QString& name) {
  // The match is exact and case-sensitive, so "jpeg" maps back but the extension "jpg" or "PNG"
  // gives none.
  for (ClipboardImageFormat format : kImageFormatPreference) {
    if (imageFormatName(format) == name) {
      return format;
    }
  }
  return std::nullopt;
}

}  // namespace vellicor::records
