#include "core/assets/asset_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace vellicor::assets {

QString assetFilePath(const QString& assetPath, const QString& executableDir) {
  QStringList parts{executableDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                            : executableDir};
  parts.append(QString::fromLatin1(kBundleFolder).split('/'));
  parts.append(assetPath.split('/', Qt::SkipEmptyParts));
  return QDir::toNativeSeparators(QDir::cleanPath(parts.join('/')));
}

}  // namespace vellicor::assets
