/*
 * Keeps the home folder and a name-keyed map of open boxes, and sends every by-name operation
 * through boxName so that all of them agree on one lower-case key. openBox builds a notifier, a
 * keystore and a file backend, registers the resulting Box and tells the listener. Closing or
 * deleting a box comes back through unregisterBox, which drops it from the map and tells the
 * listener again. Operations that touch disk need a home path, set first by initEngine or
 * initAtPath, and the mutating entry points run the thread guard's check before anything else.
 */
#include "store/storage_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "store/aes_cipher.h"
#include "store/box_registration_listener.h"
#include "store/box_scan.h"
#include "store/builtin_adapters.h"
#include "store/engine_log.h"
#include "store/file_backend.h"
#include "store/quillet_error.h"

namespace quillet {

namespace fs = std::filesystem;

// Empty environment values count as unset, so the search falls through to the next variable or to
// the error; on Windows only USERPROFILE is consulted.
fs::path documentsFolder() {
#ifdef _WIN32
  if (const char* profile = std::getenv("USERPROFILE"); profile && *profile) {
    return fs::path(profile) / "Documents";
  }
#else
  if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR"); documents && *documents) {
    return fs::path(documents);
  }
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / "Documents";
#endif
  throw QuilletError("The user's documents folder could not be found.");
}

// A null fs falls back to nativeFileSystem(); the internal adapters are registered here, while the
// startup adapters wait for initEngine.
StorageEngine::StorageEngine(std::shared_ptr<FileSystem> fs)
    : fs_(fs ? std::move(fs) : nativeFileSystem()) {
  registerInternalAdapters(*this);
}

StorageEngine::~StorageEngine() {
  // The loop walks a local copy of the map, so closeBox, which can reach unregisterBox and erase
  // from openBoxes_, never changes the map being iterated; errors are swallowed because a
  // destructor must not throw.
  auto boxes = std::move(openBoxes_);
  for (auto& [name, box] : boxes) {
    box->detach();
    try {
      box->closeBox();
    } catch (const QuilletError&) {
    }
  }
}

// Only ASCII A-Z is folded, so "Notes" and "NOTES" both become "notes" while non-ASCII bytes stay
// as they are; the explicit length 4 keeps the NUL byte inside the set of forbidden characters.
std::string StorageEngine::boxName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  // The name becomes a file name in the home folder: it may not lead out of it.
  if (lower.empty() || lower == "." || lower == ".." ||
      lower.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) {
    throw QuilletError("Invalid box name \"" + std::string(name) + "\".");
  }
  return lower;
}

void StorageEngine::initEngine(const fs::path& folder) {
  guard_.recordMainThread();
  // A relative folder such as "data" becomes <documents>/data; initAtPath records the main thread
  // again and runs the guard check before the home path is stored.
  initAtPath(folder.is_absolute() ? folder : documentsFolder() / folder);
  registerStartupAdapters(*this);
}

void StorageEngine::initAtPath(const fs::path& path) {
  guard_.recordMainThread();
  guard_.check();
  homePath_ = path;
}

std::shared_ptr<Box> StorageEngine::openBox(std::string_view name,
                                            std::shared_ptr<const AesCipher> cipher,
                                            bool readOnly) {
  guard_.check();
  const std::string lower = boxName(name);
  // An open box is returned as it is, whatever cipher or readOnly this call passes.
  if (const auto it = openBoxes_.find(lower); it != openBoxes_.end())
    return it->second;
  if (!homePath_) {
    throw QuilletError("You need to initialize Quillet or provide a path to store the box.");
  }
  // The notifier is shared by the keystore and the Box; the backend gets the keystore by reference
  // before the Box takes ownership of it.
  auto notifier = std::make_shared<BoxEventNotifier>();
  auto keystore = std::make_unique<Keystore>(notifier);
  auto backend = FileStorageBackend::openBackend(fs_, *homePath_, lower, std::move(cipher), *this,
                                                 *keystore, readOnly);
  // Read before the backend is moved into the Box; a read-only box is never compacted.
  const bool damagedInside = backend->damagedInside() && !readOnly;
  auto box = std::make_shared<Box>(this, lower, std::move(backend), std::move(notifier),
                                   std::move(keystore));
  // The box is registered before compacting, so a failed compaction, which is only logged, still
  // leaves the box in the map, returned and announced to the listener.
  openBoxes_.emplace(lower, box);
  if (damagedInside) {
    // The damaged bytes were saved aside; rewriting the file drops them.
    try {
      box->compact();
    } catch (const QuilletError& e) {
      engineLog("Compacting the recovered box \"" + lower + "\" failed: " + e.toString());
    }
  }
  if (listener_)
    listener_->notifyBoxRegistered(box);
  return box;
}

bool StorageEngine::isBoxOpen(std::string_view name) const {
  // The name is validated as in every lookup, so an invalid name throws instead of giving false.
  return openBoxes_.contains(boxName(name));
}

std::shared_ptr<Box> StorageEngine::lookupBox(std::string_view name) const {
  const auto it = openBoxes_.find(boxName(name));
  if (it == openBoxes_.end()) {
    throw QuilletError("Box not found. Did you forget to call Quillet.openBox()?");
  }
  return it->second;
}

void StorageEngine::deleteBoxFromDisk(std::string_view name) {
  guard_.check();
  const std::string lower = boxName(name);
  if (const auto it = openBoxes_.find(lower); it != openBoxes_.end()) {
    // Copying the shared_ptr keeps the Box alive while deleteFromDisk runs, because that call
    // reaches unregisterBox and erases the map entry that held it.
    const auto box = it->second;
    box->deleteFromDisk();
    return;
  }
  if (!homePath_) {
    throw QuilletError("You need to initialize Quillet or provide a path to store the box.");
  }
  // A box that is not open here needs only the home path; its files are deleted without opening
  // it.
  deleteBoxFiles(*fs_, *homePath_, lower);
}

std::vector<fs::path> StorageEngine::setBoxAside(std::string_view name) {
  guard_.check();
  const std::string lower = boxName(name);
  if (openBoxes_.contains(lower)) {
    throw QuilletError("The box \"" + lower + "\" is open; close it before setting it aside.");
  }
  if (!homePath_) {
    throw QuilletError("You need to initialize Quillet or provide a path to store the box.");
  }
  return setBoxFilesAside(*fs_, *homePath_, lower, "unreadable", kMaxSetAside);
}

bool StorageEngine::boxFileExists(std::string_view name) {
  // No home path means no files rather than an error; either the box file or a leftover compaction
  // file counts as existing.
  if (!homePath_)
    return false;
  const BoxFiles files = BoxFiles::of(*homePath_, boxName(name));
  return fs_->exists(files.box) || fs_->exists(files.compaction);
}

std::optional<fs::path> StorageEngine::restoreBoxAside(std::string_view name,
                                                       std::shared_ptr<const AesCipher> cipher) {
  guard_.check();
  const std::string lower = boxName(name);
  // Every refusal here returns nothing instead of throwing: no home path, the box open here, a
  // compaction file present, or a non-empty box file that a restore would overwrite.
  if (!homePath_ || openBoxes_.contains(lower))
    return std::nullopt;
  const BoxFiles files = BoxFiles::of(*homePath_, lower);
  if (fs_->exists(files.compaction))
    return std::nullopt;
  if (fs_->exists(files.box) && fs_->open(files.box, OpenMode::readOnly)->size() > 0)
    return std::nullopt;
  // Newest first.
  const std::string prefix = files.box.filename().string() + ".unreadable-";
  std::vector<std::string> candidates;
  for (const std::string& file : fs_->list(*homePath_)) {
    if (file.starts_with(prefix))
      candidates.push_back(file);
  }
  // Stamps are compared over the 16 characters after the prefix; calling asideCopyIsOlder with the
  // arguments swapped sorts the newest copy first, so the first copy that verifies wins.
  const size_t stampEnd = prefix.size() + std::strlen("YYYYMMDDTHHMMSSZ");
  std::sort(candidates.begin(), candidates.end(), [&](const std::string& a, const std::string& b) {
    return asideCopyIsOlder(b, a, stampEnd);
  });
  for (const std::string& file : candidates) {
    const fs::path path = *homePath_ / file;
    std::vector<uint8_t> bytes;
    // A copy that cannot be opened or read is skipped, and bytes is shrunk to the count readAt
    // actually returned.
    try {
      auto handle = fs_->open(path, OpenMode::readOnly);
      bytes.resize(static_cast<size_t>(handle->size()));
      bytes.resize(handle->readAt(0, bytes));
    } catch (const FileSystemError&) {
      continue;
    }
    if (bytes.empty())
      continue;
    // The scan's frames are discarded; all that matters is whether any frame was read and verified
    // under cipher.
    const BoxScan scan = scanBoxFile(bytes, *this, cipher.get(), [](Frame&&) {});
    if (scan.noFrameVerifies || scan.framesRead == 0)
      continue;
    // The directory sync follows the rename so that the restored name is made durable.
    fs_->rename(path, files.box);
    fs_->syncDirectory(*homePath_);
    return path;
  }
  return std::nullopt;
}

std::vector<Value> StorageEngine::resolveQuilletList(const QuilletList& list) const {
  // Lower-cased here without boxName's validation, so a malformed name is simply not found and
  // gets the open-the-box error.
  std::string lower = list.boxName;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  const auto it = openBoxes_.find(lower);
  if (it == openBoxes_.end()) {
    throw QuilletError("To use this list, you have to open the box \"" + list.boxName +
                       "\" first.");
  }
  // Keys the box lacks are passed over, and the first present key throws, so any list that
  // resolves yields an empty vector.
  for (const Key& key : list.keys) {
    if (it->second->containsKey(key)) {
      throw QuilletError("Unsupported operation: the QuilletList of box \"" + list.boxName +
                         "\" refers to the stored key " + key.toString() +
                         ", and linking stored values into lists is not supported.");
    }
  }
  return {};
}

// Reached from closeBox and from deleteFromDisk: a deleted box leaves the listener too.
void StorageEngine::unregisterBox(const std::string& name) {
  const auto it = openBoxes_.find(name);
  if (it == openBoxes_.end())
    return;
  // The shared_ptr is moved out before the erase so that the listener is told about a Box that is
  // still alive.
  const std::shared_ptr<Box> box = std::move(it->second);
  openBoxes_.erase(it);
  if (listener_)
    listener_->notifyBoxUnregistered(*box);
}

}  // namespace quillet
