#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace vellicor::diagnostics {

class JsonRpcService;

// The transport of the diagnostic service: a local stream socket on which tools send
// JSON-RPC 2.0 requests, one JSON text per line, and receive the replies and every posted
// event as lines too.
//
// Only processes of allowedUid (this user by default) may connect: the folder is 0700, the
// socket 0600, and each connection's peer credentials are checked. A request line longer than
// maxRequestBytes gets an error and ends the connection; a client that lets more than
// maxPendingBytes of output pile up is dropped. Event-loop thread only; service must outlive
// the server.
class DiagnosticServer : public QObject {
  Q_OBJECT

 public:
  using Log = std::function<void(const QString&)>;
  struct Options {
    std::filesystem::path socketPath;
    uid_t allowedUid;
    qint64 maxRequestBytes = qint64{1} << 20;
    qint64 maxPendingBytes = qint64{64} << 20;
  };
  // Options for this user at path.
  static Options optionsFor(std::filesystem::path socketPath);

  DiagnosticServer(JsonRpcService& service, Options options, Log log, QObject* parent = nullptr);
  ~DiagnosticServer() override;

  // Creates the socket and starts serving; false (and logged) when it cannot.
  bool start();
  bool isListening() const;
  const std::filesystem::path& socketPath() const { return options_.socketPath; }
  int clientCount() const { return static_cast<int>(buffers_.size()); }

  // Sends one line to every connected client.
  void broadcast(const std::string& line);

 signals:
  void clientConnected();
  void clientRefused();
  void clientDisconnected();

 private:
  void acceptPending();
  void readFrom(QLocalSocket* socket);
  bool send(QLocalSocket* socket, const QByteArray& line);
  void drop(QLocalSocket* socket);

  JsonRpcService& service_;
  Options options_;
  Log log_;
  std::unique_ptr<QLocalServer> server_;
  std::map<QLocalSocket*, QByteArray> buffers_;
};

}  // namespace vellicor::diagnostics
