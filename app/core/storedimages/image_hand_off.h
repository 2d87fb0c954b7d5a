#pragma once

#include <QString>

#include <functional>

namespace vellicor::storedimages {

// How a view hands a stored image file to another program (drag and drop, share, the
// runner's image copy): `open` gives a path the program can read (the stored file itself
// when it is plain, a private decrypted copy when it is encrypted; throws std::exception with
// the reason when there is none), `release` is called once the program is done with it.
// Both unset: the stored path is handed over as it is.
struct ImageHandOff {
  std::function<QString(const QString& storedPath)> open;
  std::function<void(const QString& handedOff)> release;

  QString readable(const QString& storedPath) const { return open ? open(storedPath) : storedPath; }
  void done(const QString& handedOff) const {
    if (release) {
      release(handedOff);
    }
  }
};

}  // namespace vellicor::storedimages
