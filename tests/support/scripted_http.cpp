/*
 * Serves scripted answers over real loopback sockets. One thread accepts connections and starts a
 * further thread for each, which reads the request, records its path, asks the script for the
 * pieces and sends them. The mutex guards the recorded paths, which a test may read while answers
 * are still running.
 */
#include "support/scripted_http.h"

#include <fmt/core.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace velmor {

std::vector<ScriptedPiece> scripted_answer(int status, std::string_view reason,
                                           std::string_view body) {
  return {
      {.bytes = fmt::format("HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}",
                            status, reason, body.size(), body)}};
}

ScriptedHttpServer::ScriptedHttpServer(Script script) : script_(std::move(script)) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the system pick a free port, which getsockname then reads back for url().
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(socket_, 16);
  socklen_t length = sizeof address;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] {
    while (true) {
      const int connection = ::accept(socket_, nullptr, nullptr);
      // Shutting the socket down in the destructor makes accept fail, which ends this loop.
      if (connection < 0) return;
      const std::lock_guard lock(mutex_);
      answers_.emplace_back([this, connection] { serve(connection); });
    }
  });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  ::shutdown(socket_, SHUT_RDWR);
  ::close(socket_);
  // The acceptor goes first, so that no thread is added to answers_ while the loop below joins
  // them.
  acceptor_.join();
  for (std::thread& answer : answers_) answer.join();
}

std::string ScriptedHttpServer::url(std::string_view path) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, path);
}

std::vector<std::string> ScriptedHttpServer::paths() const {
  const std::lock_guard lock(mutex_);
  return paths_;
}

void ScriptedHttpServer::serve(int connection) {
  std::string request;
  char buffer[4096];
  // A request may arrive in several reads; the blank line ends its headers.
  while (request.find("\r\n\r\n") == request.npos) {
    const auto read = ::recv(connection, buffer, sizeof buffer, 0);
    if (read <= 0) break;
    request.append(buffer, static_cast<size_t>(read));
  }
  // For "GET /a HTTP/1.1" start is 4 and the path is "/a".
  const size_t start = request.find(' ') + 1;
  const std::string path = request.substr(start, request.find(' ', start) - start);
  {
    const std::lock_guard lock(mutex_);
    paths_.push_back(path);
  }
  // The script runs outside the lock on the connection's own thread, so calls to it may overlap.
  for (const ScriptedPiece& piece : script_(path)) {
    std::this_thread::sleep_for(piece.pause);
    // MSG_NOSIGNAL turns a client that hung up into an error here instead of a SIGPIPE that would
    // end the test program.
    if (::send(connection, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0) break;
  }
  ::close(connection);
}

}  // namespace velmor
