/*
 * Accepts connections on a local stream socket, admits only peers whose user id equals allowedUid,
 * and hands each newline-ended line to the JSON-RPC service, writing any reply back as one line.
 * Every admitted socket has an entry in buffers_ holding the bytes received after its last full
 * line; having an entry is what makes a client count as connected, and clientCount, broadcast,
 * send and drop all work from that map. start must succeed before anything is accepted, send
 * enforces the output limit and drops clients that exceed it, and the destructor aborts the
 * clients that remain and removes the socket file.
 */
#include "diagnostic_server.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

#include "jsonrpc_service.h"
#include "local_socket.h"

namespace vellicor::diagnostics {

namespace {
// When more than this many bytes are queued on one socket after a write, send flushes them at once
// instead of waiting for the event loop.
constexpr qint64 kFlushThreshold = 256 * 1024;
}  // namespace

// The default limits of Options, with the current effective user as the only one admitted.
DiagnosticServer::Options DiagnosticServer::optionsFor(std::filesystem::path socketPath) {
  Options options;
  options.socketPath = std::move(socketPath);
  options.allowedUid = ::geteuid();
  return options;
}

DiagnosticServer::DiagnosticServer(JsonRpcService& service, Options options, Log log,
                                   QObject* parent)
    : QObject(parent), service_(service), options_(std::move(options)), log_(std::move(log)) {}

// Disconnecting each socket from this first keeps abort's disconnected signal from reaching drop,
// which would erase from buffers_ while it is being iterated. The socket file is unlinked only
// when start had succeeded.
DiagnosticServer::~DiagnosticServer() {
  for (auto& [socket, buffer] : buffers_) {
    socket->disconnect(this);
    socket->abort();
  }
  buffers_.clear();
  if (server_) {
    server_->close();
    ::unlink(options_.socketPath.c_str());
  }
}

// Returns true at once when already serving. listenOnLocalSocket prepares the folder, clears a
// stale socket and listens; QLocalServer then adopts that listening descriptor.
bool DiagnosticServer::start() {
  if (server_)
    return true;
  ListenResult listening = listenOnLocalSocket(options_.socketPath);
  if (!listening.fd.valid()) {
    log_(QStringLiteral("Diagnostic service not started: %1")
             .arg(QString::fromStdString(listening.error)));
    return false;
  }
  auto server = std::make_unique<QLocalServer>();
  // When adopting fails, the socket file just bound is removed, and the descriptor is closed by
  // listening.fd on return.
  if (!server->listen(listening.fd.get())) {
    log_(QStringLiteral("Diagnostic service not started: %1").arg(server->errorString()));
    ::unlink(options_.socketPath.c_str());
    return false;
  }
  // Released only after listen succeeded, so the UniqueFd never closes a descriptor the server
  // uses.
  listening.fd.release();  // the server owns it now
  server_ = std::move(server);
  // Connected after server_ is set, because acceptPending dereferences server_.
  connect(server_.get(), &QLocalServer::newConnection, this, &DiagnosticServer::acceptPending);
  log_(QStringLiteral("Diagnostic service listening on %1")
           .arg(QString::fromStdString(options_.socketPath.string())));
  return true;
}

bool DiagnosticServer::isListening() const {
  return server_ && server_->isListening();
}

// Drains every pending connection in one call. A peer whose credentials cannot be read is refused
// like one of another user.
void DiagnosticServer::acceptPending() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    const auto uid = peerUid(static_cast<int>(socket->socketDescriptor()));
    if (!uid || *uid != options_.allowedUid) {
      log_(QStringLiteral("Diagnostic service refused a connection from user %1")
               .arg(uid ? QString::number(*uid) : QStringLiteral("unknown")));
      socket->abort();
      socket->deleteLater();
      emit clientRefused();
      continue;
    }
    // The entry is made before the signals are connected; readFrom and drop ignore sockets that
    // have none.
    buffers_.emplace(socket, QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    emit clientConnected();
    // Bytes that are already buffered are handled now rather than left for a later readyRead.
    if (socket->bytesAvailable() > 0)
      readFrom(socket);
  }
}

// Each full line, minus one trailing CR, goes to handleMessage; lines of only spaces and tabs get
// no reply. Example: buffer "{…}\r\n{par" handles the first line and leaves start at "{par", which
// stays for the next read. The connection is ended when a full line, or the unended tail, is
// longer than maxRequestBytes.
void DiagnosticServer::readFrom(QLocalSocket* socket) {
  const auto it = buffers_.find(socket);
  if (it == buffers_.end())
    return;
  QByteArray& buffer = it->second;  // map nodes stay put while other clients come and go
  buffer.append(socket->readAll());
  qsizetype start = 0;
  bool oversized = false;
  while (true) {
    const qsizetype end = buffer.indexOf('\n', start);
    if (end < 0) {
      oversized = buffer.size() - start > options_.maxRequestBytes;
      break;
    }
    qsizetype length = end - start;
    if (length > 0 && buffer[end - 1] == '\r')
      --length;
    if (length > options_.maxRequestBytes) {
      oversized = true;
      break;
    }
    const std::string_view line(buffer.constData() + start, static_cast<size_t>(length));
    start = end + 1;
    if (line.find_first_not_of(" \t") == std::string_view::npos)
      continue;
    if (const auto reply = service_.handleMessage(line)) {
      // A false send means drop has already erased this socket's entry, so `buffer` no longer
      // refers to a live entry and nothing more may be done here.
      if (!send(socket, QByteArray::fromStdString(*reply)))
        return;  // dropped
    }
  }
  if (!oversized) {
    // Only the handled lines are removed; the unended tail waits for more bytes.
    buffer.remove(0, start);
    return;
  }
  // Lines before the oversized one have already been answered; what follows it in the buffer is
  // discarded with the entry.
  send(socket,
       QByteArray::fromStdString(JsonRpcService::errorReply(
           rpc_error::kInvalidRequest, "A request line holds at most " +
                                           std::to_string(options_.maxRequestBytes) + " bytes.")));
  // send itself drops the client when its pending output is over the limit.
  if (!buffers_.contains(socket))
    return;
  // Erasing the entry and disconnecting its signals stops further reads and keeps drop from
  // running for this socket again.
  buffers_.erase(socket);
  socket->disconnect(this);
  socket->disconnectFromServer();  // once the error has been written
  // The socket is deleted only once it has disconnected, so the queued error can still be written.
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  if (socket->state() == QLocalSocket::UnconnectedState)
    socket->deleteLater();
  emit clientDisconnected();
}

// The limit counts bytes already queued plus the line and its newline. Example: with
// maxPendingBytes 256 KiB and 250 KiB queued, an 8 KiB line makes 258 KiB + 1 and the client is
// aborted and dropped. Returns false when it dropped the client.
bool DiagnosticServer::send(QLocalSocket* socket, const QByteArray& line) {
  if (socket->bytesToWrite() + line.size() + 1 > options_.maxPendingBytes) {
    log_(QStringLiteral("Diagnostic service dropped a client that does not read its replies"));
    socket->abort();
    drop(socket);
    return false;
  }
  socket->write(line);
  socket->write("\n", 1);
  // Hand what the kernel takes over now: a burst of events in one turn of the event loop
  // then only piles up for clients that do not read.
  if (socket->bytesToWrite() > kFlushThreshold)
    socket->flush();
  return true;
}

void DiagnosticServer::broadcast(const std::string& line) {
  const QByteArray bytes = QByteArray::fromStdString(line);
  // The pointers are copied first because send can drop a client and erase it from buffers_ during
  // the loop.
  std::vector<QLocalSocket*> sockets;
  for (const auto& entry : buffers_)
    sockets.push_back(entry.first);
  for (QLocalSocket* socket : sockets)
    send(socket, bytes);
}

// Called both from the disconnected signal and from send; erasing nothing means the client is
// already gone, so it is neither deleted nor signalled twice.
void DiagnosticServer::drop(QLocalSocket* socket) {
  if (buffers_.erase(socket) == 0)
    return;
  socket->disconnect(this);
  socket->deleteLater();
  emit clientDisconnected();
}

}  // namespace vellicor::diagnostics
