#pragma once

#include "core/clipboard/clipboard_platform.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vellicor::clipboard {

// The clipboard's owner did not answer in time, announced a format and then gave nothing, or
// the clipboard changed hands on every try. The read is worth another try later.
class ClipboardNotAnswered : public ClipboardError {
 public:
  using ClipboardError::ClipboardError;
};

// The most bytes of one value a read takes unless the caller asks for fewer.
inline constexpr qsizetype kDefaultMaxValueBytes = qsizetype{128} * 1024 * 1024;

// The raw content of the clipboard as one ownership of it held it: the formats its owner
// offers (MIME types and X11 target names) and the bytes of the formats that were fetched.
// A value larger than its format's `maxBytes` holds only its first `maxBytes` bytes and is
// listed in `cut` with the size it is known to reach (more than the bytes taken).
struct ClipboardContent {
  QStringList formats;
  QHash<QString, QByteArray> values;
  QHash<QString, qint64> cut{};
};

// One thing to fetch: the first of `alternatives` that the owner offers and converts. When
// `required` and the owner offers some of them but converts none, the read fails with
// ClipboardNotAnswered. No more than `maxBytes` bytes of the value are taken.
struct WantedFormat {
  QStringList alternatives;
  bool required = false;
  qsizetype maxBytes = kDefaultMaxValueBytes;
};

// Reads the system clipboard's raw content away from the UI thread.
class ClipboardContentSource {
 public:
  virtual ~ClipboardContentSource() = default;
  // Given the offered formats, what to fetch.
  using Choose = std::function<QList<WantedFormat>(const QStringList& offered)>;
  // Finishes, on any thread, with the content or with a ClipboardError. `choose` runs on the
  // reading thread and must touch nothing shared.
  virtual QFuture<ClipboardContent> read(Choose choose) = 0;

  // Reports each change of the clipboard on the UI thread from then on, in place of the
  // toolkit's own signal; false when this source cannot (then the toolkit's signal is used).
  virtual bool watch(std::function<void()> changed) {
    (void)changed;
    return false;
  }
};

}  // namespace vellicor::clipboard
