/*
 * Tests assetFilePath for the path joined under a given folder, the switch to the installed data
 * folder, and whether the real build put the images beside the test executable.
 */
#include "core/assets/asset_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellicor::assets {
namespace {

TEST(AssetFilePath, JoinsTheExecutableFolderDataBundleAndTheAssetParts) {
  EXPECT_EQ(assetFilePath("assets/img/app_icon-256.png", "/opt/vellicor"),
            "/opt/vellicor/data/bundle/assets/img/app_icon-256.png");
  // Both the doubled slash in the asset path and the trailing slash on the folder disappear.
  EXPECT_EQ(assetFilePath("assets//img/tray_icon_white.ico", "/opt/vellicor/"),
            "/opt/vellicor/data/bundle/assets/img/tray_icon_white.ico");
}

// An installed tree has no bundle beside bin/: the assets come from share/vellicor; a build
// folder's bundle wins where both exist.
TEST(AssetFilePath, FindsTheInstalledDataFolderWhenNoBundleIsBesideTheExecutable) {
  const QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  const QDir root(prefix.path());
  ASSERT_TRUE(root.mkpath("bin"));
  ASSERT_TRUE(root.mkpath("share/vellicor/assets/img"));
  const QString bin = root.filePath("bin");
  EXPECT_EQ(assetFilePath("assets/img/app_icon-256.png", bin),
            root.filePath("share/vellicor/assets/img/app_icon-256.png"));

  // Creating the bundle after the first check shows that the bundle wins once both folders exist.
  ASSERT_TRUE(root.mkpath("bin/data/bundle"));
  EXPECT_EQ(assetFilePath("assets/img/app_icon-256.png", bin),
            root.filePath("bin/data/bundle/assets/img/app_icon-256.png"));
}

TEST(AssetFilePath, TheBuildBundlesTheImagesNextToTheExecutables) {
  int argc = 1;
  char name[] = "assets_tests";
  char* argv[] = {name, nullptr};
  // A QCoreApplication is needed because an empty executableDir makes assetFilePath ask for
  // applicationDirPath().
  QCoreApplication app(argc, argv);
  for (const char* asset : {"assets/img/app_icon-256.png", "assets/img/tray_icon_white.ico",
                            "assets/img/tray_icon_black.ico"}) {
    const QFileInfo file(assetFilePath(asset));
    EXPECT_TRUE(file.isAbsolute()) << asset;
    EXPECT_TRUE(file.isFile()) << file.filePath().toStdString();
  }
}

}  // namespace
}  // namespace vellicor::assets
