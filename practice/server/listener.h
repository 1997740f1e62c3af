// Serves the practice game over HTTP on 127.0.0.1, from a thread of its own, for as long as it
// lives.
#pragma once

#include <memory>

namespace velmor::practice {

class Service;

class Listener {
 public:
  // Port 0 picks a free one. Delays pass `rate` times as fast as they say. Throws Error when the
  // port cannot be had.
  Listener(Service& service, int port, double rate = 1);
  ~Listener();

  int port() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace velmor::practice
