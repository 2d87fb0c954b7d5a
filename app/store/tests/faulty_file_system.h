#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "store/file_system.h"

namespace quillet::test {

// The native files with failure injection: every call is counted by kind, and a rule makes
// the n-th call of a kind (or of any kind) fail, once or from then on. A failing writeAt
// first writes half of its bytes, as a torn write would.
class FaultyFileSystem : public FileSystem {
 public:
  enum class Op {
    open,
    read,
    write,
    truncate,
    sync,
    lock,
    close,
    exists,
    remove,
    rename,
    mkdir,
    syncDir
  };

  FaultyFileSystem();

  // Fails the n-th call (1-based, counted from now) of op; with `sticky` every later one too.
  void failAt(Op op, int n, bool sticky = false);
  // The same over calls of every kind.
  void failAnyAt(int n, bool sticky = false);
  void heal();
  int calls(Op op) const;
  int totalCalls() const { return total_; }
  // Counts writeAt calls on files whose name ends with suffix.
  int writesTo(const std::string& suffix) const;

  std::unique_ptr<File> open(const std::filesystem::path& path, OpenMode mode) override;
  bool exists(const std::filesystem::path& path) override;
  // Counted and failed as exists.
  std::optional<FileIdentity> identity(const std::filesystem::path& path) override;
  void remove(const std::filesystem::path& path) override;
  void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void createDirectories(const std::filesystem::path& path) override;
  void syncDirectory(const std::filesystem::path& path) override;
  std::vector<std::string> list(const std::filesystem::path& folder) override {
    return native_->list(folder);
  }

  // Throws when the call is to fail; public for the file wrapper.
  void maybeFail(Op op, const std::filesystem::path& path);
  bool shouldFail(Op op);
  std::map<std::string, int> writesByName;

 private:
  std::shared_ptr<FileSystem> native_;
  std::map<Op, int> counts_;
  int total_ = 0;
  struct Rule {
    bool any = false;
    Op op = Op::open;
    int at = 0;  // total or per-op count at which to fail
    bool sticky = false;
    bool active = false;
  } rule_;
};

}  // namespace quillet::test
