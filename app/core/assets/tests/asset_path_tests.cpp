#include "core/assets/asset_path.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vellicor::assets {
namespace {

TEST(AssetFilePath, JoinsTheExecutableFolderDataBundleAndTheAssetParts) {
  EXPECT_EQ(assetFilePath("assets/img/app_icon-256.png", "/opt/vellicor"),
            "/opt/vellicor/data/bundle/assets/img/app_icon-256.png");
  EXPECT_EQ(assetFilePath("assets//img/tray_icon_white.ico", "/opt/vellicor/"),
            "/opt/vellicor/data/bundle/assets/img/tray_icon_white.ico");
}

TEST(AssetFilePath, TheBuildBundlesTheImagesNextToTheExecutables) {
  int argc = 1;
  char name[] = "assets_tests";
  char* argv[] = {name, nullptr};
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
