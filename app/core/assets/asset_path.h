#pragma once

#include <QString>

namespace vellicor::assets {

// The folder, under the running executable's folder, that holds the bundled asset files
// ("data/bundle"); the build copies assets/img there.
inline constexpr char kBundleFolder[] = "data/bundle";

// The same files in an installed tree (bin/vellicor, share/vellicor/assets/...), relative to
// the executable's folder; used when the executable has no bundle folder beside it.
inline constexpr char kInstalledDataFolder[] = "../share/vellicor";

// The absolute path of a bundled asset such as "assets/img/app_icon-256.png": the folder of
// the running executable, then "data", then "bundle", then the parts of the asset path,
// joined with the platform's separator; when that folder has no "data/bundle" but the
// installed data folder exists, the asset's path under the installed data folder instead.
// `executableDir` empty: the running executable's.
QString assetFilePath(const QString& assetPath, const QString& executableDir = {});

}  // namespace vellicor::assets
