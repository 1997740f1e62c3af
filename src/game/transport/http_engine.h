// The seam between the game client and the network.
#pragma once

#include <string>

#include "core/net/http_client.h"

namespace velmor::game {

// No HTTP answer came back. `code` is libcurl's, 0 when there is none.
class EngineError : public Error {
 public:
  EngineError(int code, std::string message)
      : Error("ConnectionError", std::move(message)), code_(code) {}

  int code() const { return code_; }
  bool timed_out() const;
  // The connection was never made, so the server cannot have seen the request.
  bool nothing_sent() const;
  // A failure of the kind that middleboxes cause by breaking HTTP/2 streams.
  bool is_http2_problem() const;

 private:
  int code_;
};

// Sends one request at a time.
class HttpEngine {
 public:
  virtual ~HttpEngine() = default;

  // Any status is an answer. Throws EngineError.
  virtual HttpAnswer send(const HttpCall& call) = 0;
  // Drops the open connections.
  virtual void reset() = 0;
  virtual void force_http1() = 0;
};

}  // namespace velmor::game
