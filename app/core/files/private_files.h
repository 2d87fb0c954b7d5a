#pragma once

#include <QFileDevice>
#include <QString>

namespace vellicor::files {

// The history is the user's alone: folders the application makes are 0700 and files 0600
// from the moment they exist (never widened and narrowed later).
inline constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions kPrivateFile =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Creates `path` and every missing parent with kPrivateFolder; folders that exist are left
// as they are. True when `path` is a folder afterwards.
bool makePrivatePath(const QString& path);

}  // namespace vellicor::files
