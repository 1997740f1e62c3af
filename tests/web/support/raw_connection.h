// A socket to a server on 127.0.0.1, for requests that no well-behaved client would send.
#pragma once

#include "web/support/route_client.h"

namespace velmor::web {

class RawConnection {
 public:
  // Throws OsError when nothing listens there.
  explicit RawConnection(int port);
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  ~RawConnection();

  void send(std::string_view bytes) const;
  // Tells the server that nothing more will come.
  void finish_sending() const;
  // The next reply; status 0 when the server closes the connection first.
  Answer receive();

 private:
  bool read_more();

  int socket_;
  std::string received_;
};

// One request with exactly this target, on a connection of its own. It gets the server's own Host
// unless it has one.
Answer send_over_http(int port, Request request);

}  // namespace velmor::web
