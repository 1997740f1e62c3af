// A loopback HTTP server whose answers a test scripts by path: for each request the script answers
// the bytes to send, in pieces with a pause before each, so that a test can cut a transfer off or
// let it stall. Each connection carries one request and is closed after its answer.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmor {

struct ScriptedPiece {
  std::chrono::milliseconds pause{0};
  std::string bytes;
};

// A whole HTTP/1.1 answer in one piece.
std::vector<ScriptedPiece> scripted_answer(int status, std::string_view reason,
                                           std::string_view body);

class ScriptedHttpServer {
 public:
  using Script = std::function<std::vector<ScriptedPiece>(const std::string& path)>;

  explicit ScriptedHttpServer(Script script);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  // "http://127.0.0.1:<port>" followed by the path.
  std::string url(std::string_view path = "/") const;
  // The paths asked for so far, in order.
  std::vector<std::string> paths() const;

 private:
  void serve(int connection);

  Script script_;
  int socket_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> paths_;
  std::vector<std::thread> answers_;
  std::thread acceptor_;
};

}  // namespace velmor
