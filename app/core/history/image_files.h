#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <stdexcept>

namespace vellicor::history {

// Failure to create the images folder or to write an image file.
class ImageFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Vellicor_2025-03-07_09.05.02.png": the product name, the local date and time (year with
// its own digits, the rest two digits each, hour 00-23) and the extension.
QString imageFileName(const QString& extension, const QDateTime& localTime);

// name with the counter n before its extension: "photo-7.PNG", 3 -> "photo-3.png" (an
// existing "-digits" counter is dropped, the extension lower-cased); "README", 2 -> "README-2".
QString numberedFileName(const QString& name, int n);

// Creates folder (with its parents) when missing, then writes bytes to a new file named name,
// or numberedFileName(name, 2), (name, 3) ... when taken. Each candidate is claimed by an
// exclusive create, so two writers never share a file. Returns the file name used. Throws
// ImageFileError when the folder cannot be made, no name can be claimed or the write fails;
// a file that was claimed but not fully written is removed.
QString writeNewImageFile(const QString& folder, const QString& name, const QByteArray& bytes);

}  // namespace vellicor::history
