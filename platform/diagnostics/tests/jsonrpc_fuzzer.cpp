// JSON-RPC request handling over arbitrary bytes, with the store's inspector behind it: an
// engine in a fresh folder with two boxes of integer and string keys. Every input must give a
// reply within the size budget or none (notifications), never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "jsonrpc_service.h"
#include "store/box.h"
#include "store/inspector/box_inspector.h"
#include "store/storage_engine.h"

namespace {

constexpr size_t kMaxReply = 64 * 1024;

struct Fixture {
  Fixture()
      : folder(std::filesystem::temp_directory_path() /
               ("jsonrpc-fuzz-" + std::to_string(::getpid()))),
        service([](const std::string&) {}, {kMaxReply, 16}),
        inspector(engine, service, kMaxReply / 2) {
    engine.initEngine(folder);
    auto history = engine.openBox("history_plain");
    history->putAll({{0, "first"}, {1, 2.5}, {"__order__", quillet::Value::intList({1, 0})}});
    history->put(2, std::string(3000, 'x'));
    engine.openBox("second")->put("k", quillet::Value());
  }
  ~Fixture() { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  quillet::StorageEngine engine;
  vellicor::diagnostics::JsonRpcService service;
  quillet::BoxInspector inspector;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  const std::string_view message(reinterpret_cast<const char*>(data), size);
  const auto reply = fixture.service.handleMessage(message);
  // Limits are measured before the short errors that replace oversized items are added.
  if (reply && reply->size() > kMaxReply + 16 * 256)
    std::abort();
  return 0;
}
