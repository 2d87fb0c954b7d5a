/*
 * Builds names for image files and writes bytes under a name that no other file holds.
 * imageFileName stamps a local time into a fixed pattern, and numberedFileName derives fallback
 * names from it. writeNewImageFile tries name, then name-2, name-3 and so on, claiming each with
 * an exclusive create until one succeeds.
 */
#include "core/history/image_files.h"

#include "core/files/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace vellicor::history {
namespace {

// Caps the number of names tried, so a folder full of clashes ends in an error instead of an
// endless loop.
constexpr int kMaxCandidates = 100000;

// Zero-pads to width two: 5 gives "05" and 23 stays "23". The year does not pass through here, so
// year 812 stays "812".
QString twoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString imageFileName(const QString& extension, const QDateTime& localTime) {
  const QDate date = localTime.date();
  const QTime time = localTime.time();
  return QStringLiteral("Vellicor_") + QString::number(date.year()) + QLatin1Char('-') +
         twoDigits(date.month()) + QLatin1Char('-') + twoDigits(date.day()) + QLatin1Char('_') +
         twoDigits(time.hour()) + QLatin1Char('.') + twoDigits(time.minute()) + QLatin1Char('.') +
         twoDigits(time.second()) + QLatin1Char('.') + extension;
}

QString numberedFileName(const QString& name, int n) {
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  QString stem = dot < 0 ? name : name.left(dot);
  const QString extension = dot < 0 ? QString() : name.mid(dot + 1).toLower();
  // The greedy first group plus a required "-digits" tail splits "photo-7" into "photo" and "7".
  // "a-b" has no digit tail, so it stays whole and gives "a-b-4".
  static const QRegularExpression counter(QStringLiteral("^(.*)(?:-([0-9]+))$"),
                                          QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = counter.match(stem);
  if (match.hasMatch()) {
    stem = match.captured(1);
  }
  QString result = stem + QLatin1Char('-') + QString::number(n);
  if (dot >= 0) {
    result += QLatin1Char('.') + extension;
  }
  return result;
}

QString writeNewImageFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  if (!files::makePrivatePath(folder)) {
    throw ImageFileError("Cannot create the images folder " + folder.toStdString());
  }
  const QDir dir(folder);
  for (int n = 1; n <= kMaxCandidates; ++n) {
    const QString candidate = n == 1 ? name : numberedFileName(name, n);
    const QString path = dir.filePath(candidate);
    QFile file(path);
    // NewOnly fails when a file or a folder already sits at path, and that case means the name is
    // taken. A failure on a free path is a real error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, files::kPrivateFile)) {
      if (QFileInfo::exists(path)) {
        continue;  // taken: try the next number
      }
      throw ImageFileError("Cannot create " + path.toStdString() + ": " +
                           file.errorString().toStdString());
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    // The text is read before close and the error state is checked after it, so a failure from
    // either the write or the close removes the claimed file.
    const QString error = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
      QFile::remove(path);
      throw ImageFileError("Cannot write " + path.toStdString() + ": " + error.toStdString());
    }
    return candidate;
  }
  throw ImageFileError("No free file name for " + name.toStdString());
}

}  // namespace vellicor::history
