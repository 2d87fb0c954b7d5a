#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "store/storage_engine.h"
#include "test_support.h"

namespace quillet::test {

// A fresh folder, an engine on a FaultyFileSystem started there, and small helper verbs.
class StoreTest : public ::testing::Test {
 protected:
  StoreTest();
  ~StoreTest() override;

  // A new engine (the old one closes its boxes) on the same folder and file system.
  void restartEngine();
  std::shared_ptr<Box> open(const std::string& name = "box",
                            std::shared_ptr<const AesCipher> cipher = nullptr);

  std::filesystem::path path(const std::string& file) const { return dir_ / file; }
  std::vector<uint8_t> readFile(const std::string& file) const;
  void writeFile(const std::string& file, std::span<const uint8_t> bytes) const;
  bool exists(const std::string& file) const { return std::filesystem::exists(path(file)); }
  // Names of files in the folder starting with prefix.
  std::vector<std::string> filesStartingWith(const std::string& prefix) const;

  std::filesystem::path dir_;
  std::shared_ptr<FaultyFileSystem> fs_;
  std::unique_ptr<StorageEngine> engine_;
  LogCapture log_;
};

}  // namespace quillet::test
