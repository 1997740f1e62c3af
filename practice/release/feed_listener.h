// Serves the release feed over TLS on 127.0.0.1, from a thread of its own, one request per
// connection. An answer may break off half-way, as a dropped or stalled download does.
#pragma once

#include <functional>
#include <memory>

#include "practice/release/feed_certificate.h"
#include "practice/release/release_feed.h"

namespace velmor::practice {

class FeedListener {
 public:
  // The call's address is "https://127.0.0.1:<port>" and the request's target.
  using Exchange = std::function<FeedAnswer(const HttpCall& call)>;

  // Port 0 picks a free one. Throws Error when the port cannot be had.
  FeedListener(const FeedIdentity& identity, Exchange exchange, int port = 0);
  ~FeedListener();

  int port() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmor::practice
