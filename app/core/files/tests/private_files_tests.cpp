/*
 * Checks makePrivatePath against the real permission bits read with stat(), for new and existing
 * folders and for a file standing in the path.
 */
#include "core/files/private_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace vellicor::files {
namespace {

mode_t modeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  // Masks off the file type so only the nine permission bits are compared.
  return info.st_mode & 0777;
}

TEST(PrivatePath, MissingFoldersAre0700AndExistingOnesUntouched) {
  QTemporaryDir root;
  // Gives the root a known mode so the later comparison can show it was left as it was.
  ASSERT_TRUE(QFile::setPermissions(root.path(), QFileDevice::Permissions(0x7755)));
  const mode_t before = modeOf(root.path());
  const QString deep = QDir(root.path()).filePath("a/b/c");
  ASSERT_TRUE(makePrivatePath(deep));
  EXPECT_EQ(modeOf(QDir(root.path()).filePath("a")), 0700U);
  EXPECT_EQ(modeOf(deep), 0700U);
  EXPECT_EQ(modeOf(root.path()), before);
  EXPECT_TRUE(makePrivatePath(deep));  // exists: fine
}

TEST(PrivatePath, AFileInTheWayFails) {
  QTemporaryDir root;
  QFile blocker(QDir(root.path()).filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // A file where a folder must go fails both below it and at its own path.
  EXPECT_FALSE(makePrivatePath(QDir(root.path()).filePath("file/sub")));
  EXPECT_FALSE(makePrivatePath(blocker.fileName()));
}

}  // namespace
}  // namespace vellicor::files
