// An HTTP/1.1 server on 127.0.0.1. One thread moves the bytes of all connections and a pool runs
// the handler, so that neither a slow client nor a slow route holds up anyone else.
#pragma once

#include <memory>

#include "web/http/request.h"

namespace velmor::web {

struct ServerLimits {
  size_t header_bytes = size_t{64} << 10;
  size_t body_bytes = size_t{2} << 20;
  // For a request's head, for its body and for a reply, each in real time.
  double transfer_seconds = 30;
  size_t connections = 512;
  size_t workers = 64;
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
