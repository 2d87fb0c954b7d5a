/*
 * Implements the StoreTest fixture: each test gets a uniquely named temporary folder and a
 * StorageEngine started on it through a shared FaultyFileSystem. restartEngine heals the file
 * system and replaces the engine, and the destructor tears the engine down before deleting the
 * folder. The remaining helpers read, write and list raw files in that folder so tests can inspect
 * or alter what the engine stored.
 */
#include "store_fixture.h"

#include <fstream>
#include <random>

namespace quillet::test {

namespace fs = std::filesystem;

StoreTest::StoreTest() : fs_(std::make_shared<FaultyFileSystem>()) {
  std::random_device random;
  // Two random_device draws make the folder name unlikely to collide with another run.
  dir_ = fs::temp_directory_path() /
         ("quillet-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  restartEngine();
}

StoreTest::~StoreTest() {
  // The engine is dropped first so it is gone before its folder is removed.
  engine_.reset();
  std::error_code error;
  // The error_code overload keeps a failed cleanup from throwing out of the destructor.
  fs::remove_all(dir_, error);
}

void StoreTest::restartEngine() {
  // Faults injected by a test are cleared first so the new engine starts on a working file system.
  fs_->heal();
  // Resetting before constructing means the old engine has closed its boxes before the new one
  // opens the same folder.
  engine_.reset();
  engine_ = std::make_unique<StorageEngine>(fs_);
  engine_->initEngine(dir_);
}

std::shared_ptr<Box> StoreTest::open(const std::string& name,
                                     std::shared_ptr<const AesCipher> cipher) {
  return engine_->openBox(name, std::move(cipher));
}

std::vector<uint8_t> StoreTest::readFile(const std::string& file) const {
  // A missing file leaves the stream failed, so the result is an empty vector rather than an
  // error.
  std::ifstream in(path(file), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void StoreTest::writeFile(const std::string& file, std::span<const uint8_t> bytes) const {
  // Creates the folder if it is absent; trunc replaces any existing content of the file.
  fs::create_directories(dir_);
  std::ofstream out(path(file), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> StoreTest::filesStartingWith(const std::string& prefix) const {
  std::vector<std::string> names;
  // directory_iterator would throw on an absent folder, so that case returns no names.
  if (!fs::exists(dir_))
    return names;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    // rfind starting at position 0 matches only a prefix.
    if (name.rfind(prefix, 0) == 0)
      names.push_back(name);
  }
  // Sorted so results do not depend on directory iteration order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quillet::test
