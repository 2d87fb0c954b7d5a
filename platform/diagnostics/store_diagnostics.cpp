/*
 * Builds the diagnostics in order: the JSON-RPC service, the server listening on the runtime
 * socket, then the inspector on the engine, giving none when the socket cannot be made.
 */
#include "store_diagnostics.h"

#include "diagnostic_server.h"
#include "jsonrpc_service.h"
#include "local_socket.h"
#include "store/inspector/box_inspector.h"

namespace vellicor::diagnostics {

std::unique_ptr<StoreDiagnostics> StoreDiagnostics::start(quillet::StorageEngine& engine, Log log) {
  const auto path = diagnosticSocketPath();
  if (!path) {
    log(QStringLiteral("Diagnostic service not started: XDG_RUNTIME_DIR is not set"));
    return nullptr;
  }
  // Token is private, so only this class can name it, yet make_unique can still reach the public
  // constructor.
  auto diagnostics = std::make_unique<StoreDiagnostics>(Token{});
  diagnostics->service_ = std::make_unique<JsonRpcService>();
  diagnostics->server_ = std::make_unique<DiagnosticServer>(
      *diagnostics->service_, DiagnosticServer::optionsFor(*path), std::move(log));
  // start has already logged the reason; the partly built object is destroyed on return.
  if (!diagnostics->server_->start())
    return nullptr;
  DiagnosticServer* server = diagnostics->server_.get();
  // Every posted event goes to all connected clients, through the server captured here.
  diagnostics->service_->setNotificationSink(
      [server](const std::string& line) { server->broadcast(line); });
  // The inspector comes last, once the service's events already reach the clients.
  diagnostics->inspector_ = std::make_unique<quillet::BoxInspector>(engine, *diagnostics->service_);
  return diagnostics;
}

StoreDiagnostics::StoreDiagnostics(Token) {}

StoreDiagnostics::~StoreDiagnostics() = default;

}  // namespace vellicor::diagnostics
