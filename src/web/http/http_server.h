// An HTTP/1.1 server on 127.0.0.1. Each connection has a thread of its own, on which its requests
// are also answered. A dashboard has few clients, and this way neither a slow client nor a slow
// route holds up another, and no request waits for a hand-over between threads.
#pragma once

#include <memory>

#include "web/http/request.h"

namespace velmor::web {

struct ServerLimits {
  size_t header_bytes = size_t{64} << 10;
  size_t body_bytes = size_t{2} << 20;
  // For a request's head, for its body and for a reply, each in real time.
  double transfer_seconds = 30;
  // At this many, the connection that has waited longest for its client is closed to make room
  // for a new one; when all are answering, the new one is closed at once. Each takes four of the
  // process's file handles.
  size_t connections = 128;
};

class HttpServer {
 public:
  // Listens at once; port 0 takes any free one. Throws OsError when the port cannot be had.
  explicit HttpServer(int port, const ServerLimits& limits = {});
  ~HttpServer();

  int port() const { return port_; }

  // Begins to answer. The handler is called on several threads at a time.
  void start(RequestHandler handler);

  // Stops listening, lets the handlers that are running finish, gives their replies a moment to go
  // out, and closes every connection.
  void stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
  int port_;
};

}  // namespace velmor::web
