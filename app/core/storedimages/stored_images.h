#pragma once

#include "core/historykey/history_key.h"
#include "core/storedimages/image_file_cipher.h"

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vellicor::storedimages {

// The captured image files at rest. While history encryption is on (a key is in use) new
// image files are sealed (ImageFileCipher) and read back decrypted in memory; a plain file
// (encryption off, or written by an older build) is read as it is. When the key changes the
// folder is converted to the new form, file by file, in slices on the event loop; the previous
// key stays in use for reading until that is done. Programs that need a real file (drag and
// drop, share, the runner's image copy) get a private decrypted copy in the hand-off folder,
// which is removed once they are done.
//
// use, toDisk, hand-off and conversion: UI thread only. openImage and readImage: any thread
// (the views decode images on worker threads); the keys are swapped under a mutex.
class StoredImages {
 public:
  // handOffDir: a folder only the user can reach, on a file system in memory when possible
  // ($XDG_RUNTIME_DIR/vellicor/handoff); made 0700 when missing. Files left there by an
  // earlier run are removed.
  explicit StoredImages(QString handOffDir);
  ~StoredImages();  // removes every hand-off copy still there
  StoredImages(const StoredImages&) = delete;
  StoredImages& operator=(const StoredImages&) = delete;

  // From now on image files in imagesDir are written sealed with (a key derived from) key, or
  // plain without one; a conversion of the folder is scheduled after delay (none: not
  // scheduled, convertNow() does it).
  void use(const QString& imagesDir, const std::optional<historykey::HistoryKey>& key,
           std::optional<std::chrono::milliseconds> conversionDelay = kConversionDelay);
  bool encrypting() const;
  const QString& imagesDir() const { return imagesDir_; }

  // The bytes to write for a new image file: sealed while encrypting, else image itself.
  QByteArray toDisk(const QByteArray& image) const;

  // The image at path for reading: the file itself when plain; the decrypted bytes in memory
  // when sealed. Only regular files. nullptr (and *error) when it cannot be read, also a
  // sealed file for which no key in use fits.
  std::unique_ptr<QIODevice> openImage(const QString& path, QString* error = nullptr) const;
  std::optional<QByteArray> readImage(const QString& path, QString* error = nullptr) const;
  // The plain size in bytes of the image at path; -1 when it cannot be read.
  qint64 imageSize(const QString& path) const;

  // A path another program can read the image at: path itself for a plain file, else a
  // decrypted copy (0600) named like the stored file in the hand-off folder. Throws
  // std::runtime_error with the reason when no readable file can be had. Every copy must be
  // released.
  QString handOff(const QString& path);
  // Removes a copy made by handOff after delay (at once for zero) unless it was handed out
  // again meanwhile; nothing for a path that is no copy.
  void release(const QString& handOffPath,
               std::chrono::milliseconds delay = std::chrono::milliseconds(0));
  const QString& handOffDir() const { return handOffDir_; }

  struct Conversion {
    int converted = 0;  // files rewritten into the current form
    int failed = 0;     // files that could not be (unreadable with every key, write errors)
  };
  // Converts every file of the images folder to the current form now; ends a scheduled
  // conversion. Logs a line when anything was converted or failed.
  Conversion convertNow();
  bool converting() const { return !pending_.isEmpty(); }

  static constexpr std::chrono::milliseconds kConversionDelay{2000};

 private:
  struct Keys {
    std::shared_ptr<const ImageFileCipher> current;
    std::vector<std::shared_ptr<const ImageFileCipher>> retired;  // still readable
  };
  std::shared_ptr<const Keys> keys() const;
  std::optional<QByteArray> unseal(const QByteArray& sealed, const Keys& keys) const;
  // Converts one file of the folder; false when it failed.
  bool convertFile(const QString& name, const Keys& keys, bool* changed);
  void startConversion();
  void convertSlice();
  void finishConversion();
  void removeCopy(const QString& path);

  mutable std::mutex keysMutex_;
  std::shared_ptr<const Keys> keys_;
  QString imagesDir_;
  QString handOffDir_;
  std::map<QString, int> handedOut_;  // copy path -> copies handed out and not yet released
  QStringList pending_;               // file names still to convert
  Conversion progress_;
  QObject timers_;                // context of the scheduled work; dies with this
  std::uint64_t generation_ = 0;  // a newer use() stops an older conversion
};

}  // namespace vellicor::storedimages
