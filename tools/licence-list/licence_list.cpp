// Builds the licence list the About screen shows from the hand-made manifest of the libraries
// and fonts the program ships and their vendored licence files:
//   licence-list <manifest> <out.json>
// Manifest lines: "Name | licence | file [file...]", files relative to the manifest's folder;
// "#" starts a comment. Output: a JSON array of {"name", "licence", "text"} in manifest
// order, the files' texts joined by a blank line. A missing or empty file fails the build.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "licence-list: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: licence-list <manifest> <out.json>\n");
    return 2;
  }
  const QString manifestPath = QString::fromLocal8Bit(argv[1]);
  QFile manifest(manifestPath);
  if (!manifest.open(QIODevice::ReadOnly | QIODevice::Text)) {
    return fail(manifestPath + ": " + manifest.errorString());
  }
  const QDir folder = QFileInfo(manifestPath).absoluteDir();
  QJsonArray list;
  int lineNumber = 0;
  for (const QString& raw : QString::fromUtf8(manifest.readAll()).split(QLatin1Char('\n'))) {
    ++lineNumber;
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      continue;
    }
    const QStringList fields = line.split(QLatin1Char('|'));
    if (fields.size() != 3) {
      return fail(QStringLiteral("%1:%2: expected \"Name | licence | files\"")
                      .arg(manifestPath)
                      .arg(lineNumber));
    }
    QStringList texts;
    for (const QString& name : fields[2].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      QFile file(folder.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) {
        return fail(file.fileName() + ": " + file.errorString());
      }
      const QString text = QString::fromUtf8(file.readAll()).trimmed();
      if (text.isEmpty()) {
        return fail(file.fileName() + ": empty");
      }
      texts.append(text);
    }
    if (texts.isEmpty()) {
      return fail(QStringLiteral("%1:%2: no licence file").arg(manifestPath).arg(lineNumber));
    }
    list.append(QJsonObject{{QStringLiteral("name"), fields[0].trimmed()},
                            {QStringLiteral("licence"), fields[1].trimmed()},
                            {QStringLiteral("text"), texts.join(QStringLiteral("\n\n"))}});
  }
  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(QJsonDocument(list).toJson(QJsonDocument::Compact)) < 0 || !out.commit()) {
    return fail(out.fileName() + ": " + out.errorString());
  }
  return 0;
}
