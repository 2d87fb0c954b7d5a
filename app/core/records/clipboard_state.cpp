/*
 * Implements the clipboard snapshot's conversions: to and from a QVariantMap through FieldReader,
 * two log forms that show sizes rather than content, a field-wise copy with changes, a content
 * hash and a Qt hash. fromMap throws RecordError from FieldReader on any mistyped field.
 * contentHash looks only at files, image or text, while qHash and the defaulted equality cover
 * every field, including html and historyId.
 */
#include "core/records/clipboard_state.h"

#include "core/records/map_fields.h"
#include "core/text/byte_size.h"

#include <xxhash.h>

namespace vellicor::records {
namespace {

// toString shows at most this many UTF-16 code units of the text.
constexpr qsizetype kLoggedTextHead = 64;

// XXH3's unsigned 64-bit result is converted to signed, so a hash above the int64 maximum comes
// out negative.
std::int64_t xxh3(const QByteArray& bytes) {
  return static_cast<std::int64_t>(XXH3_64bits(bytes.constData(), bytes.size()));
}

}  // namespace

const QStringList& ClipboardState::fieldNames() {
  static const QStringList names = {QStringLiteral("text"),  QStringLiteral("html"),
                                    QStringLiteral("image"), QStringLiteral("imageFormat"),
                                    QStringLiteral("files"), QStringLiteral("historyId")};
  return names;
}

QVariantMap ClipboardState::toMap() const {
  return {{QStringLiteral("text"), detail::toVariant(text)},
          {QStringLiteral("html"), detail::toVariant(html)},
          {QStringLiteral("image"), detail::toVariant(image)},
          {QStringLiteral("imageFormat"),
           imageFormat ? QVariant(imageFormatName(*imageFormat)) : QVariant()},
          {QStringLiteral("files"), files},
          {QStringLiteral("historyId"),
           historyId ? QVariant::fromValue<qint64>(*historyId) : QVariant()}};
}

ClipboardState ClipboardState::fromMap(const QVariantMap& map) {
  const detail::FieldReader read(map, "ClipboardState");
  ClipboardState state;
  state.text = read.text("text");
  state.html = read.text("html");
  state.image = read.bytes("image");
  // A present but unknown name, for example the extension "jpg", throws; a missing or null key
  // leaves imageFormat none.
  if (const auto name = read.text("imageFormat")) {
    state.imageFormat = imageFormatFromName(*name);
    if (!state.imageFormat) {
      read.fail("imageFormat", "unknown image format");
    }
  }
  if (const auto list = read.list("files")) {
    for (const QVariant& item : *list) {
      // list() has already turned a QStringList into strings, so this check only rejects a
      // QVariantList holding other kinds; fail throws, so the append below never sees a non-text.
      if (item.typeId() != QMetaType::QString) {
        read.fail("files", "expected a list of texts");
      }
      state.files.append(item.toString());
    }
  }
  state.historyId = read.integer("historyId");
  return state;
}

QString ClipboardState::toString() const {
  const QString null = QStringLiteral("null");
  return QStringLiteral("ClipboardState(text: ") + (text ? text->left(kLoggedTextHead) : null) +
         QStringLiteral(", html: ") + (html ? text::formatByteSize(html->size()) : null) +
         QStringLiteral(", image: ") + (image ? text::formatByteSize(image->size()) : null) +
         QStringLiteral(", imageFormat: ") + (imageFormat ? imageExtension(*imageFormat) : null) +
         QStringLiteral(", files: [") + files.join(QStringLiteral(", ")) + QStringLiteral("])");
}

QString ClipboardState::logString() const {
  const QString null = QStringLiteral("null");
  return QStringLiteral("ClipboardState(text: ") +
         (text ? text::formatByteSize(text->size()) : null) + QStringLiteral(", html: ") +
         (html ? text::formatByteSize(html->size()) : null) + QStringLiteral(", image: ") +
         (image ? text::formatByteSize(image->size()) : null) + QStringLiteral(", imageFormat: ") +
         (imageFormat ? imageExtension(*imageFormat) : null) + QStringLiteral(", files: ") +
         QString::number(files.size()) + QLatin1Char(')');
}

QString ClipboardState::filesLogString(qsizetype maxPaths, qsizetype maxPathLength) const {
  QStringList shown;
  // Paths past maxPaths are skipped, and a path of exactly maxPathLength units is shown whole.
  for (qsizetype i = 0; i < files.size() && i < maxPaths; ++i) {
    const QString& path = files[i];
    if (path.size() <= maxPathLength) {
      shown.append(path);
      continue;
    }
    qsizetype keep = maxPathLength;
    // If the cut would end on a high surrogate, one fewer unit is kept so no half pair is printed:
    // with maxPathLength 200 and a pair starting at index 199, 199 units plus "…" remain.
    if (keep > 0 && path[keep - 1].isHighSurrogate()) {
      --keep;
    }
    shown.append(path.left(keep) + QChar(0x2026));
  }
  QString line = shown.join(QStringLiteral(", "));
  // With 25 paths and maxPaths 20 the line ends in ", … (5 more)".
  if (files.size() > maxPaths) {
    line += QStringLiteral(", \u2026 (%1 more)").arg(files.size() - maxPaths);
  }
  return line;
}

ClipboardState ClipboardState::copyWith(const ClipboardStateCopyWith& changes) const {
  ClipboardState next;
  next.text = changes.text.applyTo(text);
  next.html = changes.html.applyTo(html);
  next.image = changes.image.applyTo(image);
  next.imageFormat = changes.imageFormat.applyTo(imageFormat);
  // files is a plain optional, so std::nullopt keeps the old list; the only way to empty it here
  // is to pass an empty list.
  next.files = changes.files.value_or(files);
  next.historyId = changes.historyId.applyTo(historyId);
  return next;
}

std::int64_t ClipboardState::contentHash() const {
  // Priority is files, then image, then text; html never counts, so two snapshots differing only
  // in html hash alike.
  if (!files.isEmpty()) {
    return xxh3(files.join(QLatin1Char('\n')).toUtf8());
  }
  if (image) {
    return xxh3(*image);
  }
  // No text hashes the empty byte string, the same as the default snapshot.
  return xxh3(text.value_or(QString()).toUtf8());
}

size_t qHash(const ClipboardState& state, size_t seed) {
  seed = detail::hashOptional(state.text, seed);
  seed = detail::hashOptional(state.html, seed);
  seed = detail::hashOptional(state.image, seed);
  // A none format and a present one hash a different flag first; a present format is hashed as its
  // int value.
  seed = state.imageFormat ? qHashMulti(seed, true, static_cast<int>(*state.imageFormat))
                           : qHashMulti(seed, false);
  seed = detail::hashOptional(state.historyId, seed);
  return qHash(state.files, seed);
}

}  // namespace vellicor::records
