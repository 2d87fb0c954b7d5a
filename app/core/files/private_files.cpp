/*
 * Creates the folder chain top-down by recursion, so each missing ancestor is made with
 * kPrivateFolder before its child.
 */
#include "core/files/private_files.h"

#include <QDir>
#include <QFileInfo>

namespace vellicor::files {

bool makePrivatePath(const QString& path) {
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (QFileInfo(absolute).isDir()) {
    return true;
  }
  const QString parent = QFileInfo(absolute).path();
  if (parent != absolute && !makePrivatePath(parent)) {
    return false;
  }
  // mkdir fails when the folder appeared in the meantime; isDir then still reports success.
  return QDir().mkdir(absolute, kPrivateFolder) || QFileInfo(absolute).isDir();
}

}  // namespace vellicor::files
