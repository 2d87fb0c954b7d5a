#pragma once

#include <QString>

namespace vellicor::assets {

// The folder, under the running executable's folder, that holds the bundled asset files
// ("data/bundle"); the build copies assets/img there.
inline constexpr char kBundleFolder[] = "data/bundle";

// The absolute path of a bundled asset such as "assets/img/app_icon-256.png": the folder of
// the running executable, then "data", then "bundle", then the parts of the asset path,
// joined with the platform's separator. `executableDir` empty: the running executable's.
QString assetFilePath(const QString& assetPath, const QString& executableDir = {});

}  // namespace vellicor::assets
