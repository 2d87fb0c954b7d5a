/*
 * Resolves an asset to an absolute native path under the executable's data/bundle folder, or under
 * the installed data folder when only that exists. Empty path parts are dropped and the result is
 * cleaned.
 */
#include "core/assets/asset_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vellicor::assets {

QString assetFilePath(const QString& assetPath, const QString& executableDir) {
  const QString dir =
      executableDir.isEmpty() ? QCoreApplication::applicationDirPath() : executableDir;
  QString base = dir + '/' + QString::fromLatin1(kBundleFolder);
  if (!QFileInfo(base).isDir()) {
    const QString installed = dir + '/' + QString::fromLatin1(kInstalledDataFolder);
    // If neither folder exists, the bundle path is kept.
    if (QFileInfo(installed).isDir()) {
      base = installed;
    }
  }
  QStringList parts{base};
  parts.append(assetPath.split('/', Qt::SkipEmptyParts));
  return QDir::toNativeSeparators(QDir::cleanPath(parts.join('/')));
}

}  // namespace vellicor::assets
