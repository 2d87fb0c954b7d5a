#pragma once

#include "core/records/clearable.h"
#include "core/records/clipboard_image_format.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace vellicor::records {

struct ClipboardStateCopyWith;

// One snapshot of the system clipboard. The default value is the empty snapshot.
struct ClipboardState {
  std::optional<QString> text{};                      // never the empty text
  std::optional<QString> html{};                      // never the empty text
  std::optional<QByteArray> image{};                  // bytes in imageFormat
  std::optional<ClipboardImageFormat> imageFormat{};  // format of image
  QStringList files{};                                // full paths
  std::optional<std::int64_t> historyId{};            // entry made from this snapshot

  static const QStringList& fieldNames();

  // Keys exactly fieldNames(); none is a null QVariant, imageFormat its name ("png").
  // fromMap: every field optional; a mistyped value or unknown format throws RecordError.
  QVariantMap toMap() const;
  static ClipboardState fromMap(const QVariantMap& map);

  // "ClipboardState(text: <first 64 code units>, html: <formatByteSize of its length>,
  // image: <formatByteSize of its bytes>, imageFormat: <imageExtension>, files: [a, b])",
  // "null" for each of the first four that is none; historyId is not printed.
  QString toString() const;
  // toString with the text's size in place of its head and the number of files in place of
  // their paths: what the log shows at INFO, since the clipboard may hold a password and a
  // copy may name thousands of files. "files: 3" (no brackets).
  QString logString() const;
  // The first maxPaths paths, each cut to maxPathLength code units ("…" marks a cut),
  // joined with ", ", and "… (N more)" when there are more: what a verbose log shows.
  QString filesLogString(qsizetype maxPaths = 20, qsizetype maxPathLength = 200) const;

  ClipboardState copyWith(const ClipboardStateCopyWith& changes) const;

  // text, image and html are none and files is empty.
  bool isClipboardEmpty() const { return !text && !image && !html && files.isEmpty(); }

  // XXH3-64 (seed 0) of the UTF-8 of files joined by "\n" when there are files; else of the
  // image bytes when there is an image; else of the UTF-8 of text ("" when none). Never of
  // the HTML.
  std::int64_t contentHash() const;

  friend bool operator==(const ClipboardState&, const ClipboardState&) = default;
};

// text, html, image, imageFormat and historyId are cleared by std::nullopt; files is kept
// when std::nullopt.
struct ClipboardStateCopyWith {
  Clearable<QString> text{};
  Clearable<QString> html{};
  Clearable<QByteArray> image{};
  Clearable<ClipboardImageFormat> imageFormat{};
  std::optional<QStringList> files{};
  Clearable<std::int64_t> historyId{};
};

size_t qHash(const ClipboardState& state, size_t seed = 0);

}  // namespace vellicor::records
