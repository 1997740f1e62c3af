// Falling back to HTTP/1.1 on a network that breaks HTTP/2.
#pragma once

#include <memory>

#include "game/transport/http_engine.h"

namespace velmor::game {

// Switches the engine over, for good, at its first HTTP/2 failure. Retrying is left to the caller.
class Http2FallbackEngine final : public HttpEngine {
 public:
  explicit Http2FallbackEngine(std::unique_ptr<HttpEngine> inner) : inner_(std::move(inner)) {}

  HttpAnswer send(const HttpCall& call) override;
  void reset() override { inner_->reset(); }
  void force_http1() override;

  bool fell_back() const { return fell_back_; }

 private:
  std::unique_ptr<HttpEngine> inner_;
  bool fell_back_ = false;
};

}  // namespace velmor::game
