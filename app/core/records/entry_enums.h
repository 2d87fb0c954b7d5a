#pragma once

#include <QString>

namespace vellicor::records {

// The kind of a history entry; the index is stored in FilterState::filterTypeIndex and the
// type filter offers the values in this order.
enum class ClipboardEntryType { text = 0, image = 1, files = 2 };

inline constexpr int kClipboardEntryTypeCount = 3;

inline int entryTypeIndex(ClipboardEntryType type) {
  return static_cast<int>(type);
}

inline QString toString(ClipboardEntryType type) {
  switch (type) {
    case ClipboardEntryType::text:
      return QStringLiteral("ClipboardEntryType.text");
    case ClipboardEntryType::image:
      return QStringLiteral("ClipboardEntryType.image");
    case ClipboardEntryType::files:
      return QStringLiteral("ClipboardEntryType.files");
  }
  return {};
}

// Icon and preview kind of a file chip. Compared by identity only; never stored.
enum class FileType { folder, image, video, pdf, text, other };

inline QString toString(FileType type) {
  switch (type) {
    case FileType::folder:
      return QStringLiteral("FileType.folder");
    case FileType::image:
      return QStringLiteral("FileType.image");
    case FileType::video:
      return QStringLiteral("FileType.video");
    case FileType::pdf:
      return QStringLiteral("FileType.pdf");
    case FileType::text:
      return QStringLiteral("FileType.text");
    case FileType::other:
      return QStringLiteral("FileType.other");
  }
  return {};
}

}  // namespace vellicor::records
