#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace quillet {
class BoxInspector;
class StorageEngine;
}  // namespace quillet

namespace vellicor::diagnostics {

class DiagnosticServer;
class JsonRpcService;

// The store's boxes shown to tools (quillet-inspect) over the local diagnostic socket: the
// JSON-RPC service, its server and the BoxInspector on the engine, owned together. Exists in
// debug builds only (VELLICOR_DIAGNOSTICS). Start it before the first box is opened: boxes
// opened earlier are not registered. Event-loop thread only; the engine must outlive it.
class StoreDiagnostics {
 public:
  using Log = std::function<void(const QString&)>;

  // Serves at $XDG_RUNTIME_DIR/vellicor/diagnostics.sock; null (logged) when the socket
  // cannot be made, and the program goes on without diagnostics.
  static std::unique_ptr<StoreDiagnostics> start(quillet::StorageEngine& engine, Log log);

  ~StoreDiagnostics();
  StoreDiagnostics(const StoreDiagnostics&) = delete;
  StoreDiagnostics& operator=(const StoreDiagnostics&) = delete;

  DiagnosticServer& server() { return *server_; }
  quillet::BoxInspector& inspector() { return *inspector_; }

 private:
  struct Token {
    explicit Token() = default;
  };

 public:
  explicit StoreDiagnostics(Token);

 private:
  // Destroyed in reverse: the inspector leaves the engine first, the service last.
  std::unique_ptr<JsonRpcService> service_;
  std::unique_ptr<DiagnosticServer> server_;
  std::unique_ptr<quillet::BoxInspector> inspector_;
};

}  // namespace vellicor::diagnostics
