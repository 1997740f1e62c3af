#include "core/net/http_client.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/support.h"

namespace velmor {
namespace {

// Answers each connection on a loopback port with one fixed reply, then closes it.
class OneReplyServer {
 public:
  explicit OneReplyServer(std::string reply) : reply_(std::move(reply)) {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 4);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      while (true) {
        const int connection = ::accept(socket_, nullptr, nullptr);
        if (connection < 0) return;
        char request[4096];
        [[maybe_unused]] const auto read = ::recv(connection, request, sizeof request, 0);
        [[maybe_unused]] const auto sent = ::send(connection, reply_.data(), reply_.size(), 0);
        ::close(connection);
      }
    });
  }
  ~OneReplyServer() {
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    thread_.join();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::string reply_;
  int socket_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(HttpFetch, ALongBodyFailsTheCallOrIsCutWhenAskedTo) {
  const OneReplyServer server(
      "HTTP/1.1 200 OK\r\nContent-Length: 26\r\nConnection: close\r\n\r\n"
      "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(http_fetch({.url = server.url()}).body, "abcdefghijklmnopqrstuvwxyz");

  EXPECT_THROW(http_fetch({.url = server.url(), .max_body_bytes = 10}), Error);

  const HttpAnswer cut = http_fetch({.url = server.url(),
                                     .connect_timeout_seconds = 10,
                                     .max_body_bytes = 10,
                                     .cut_long_body = true});
  EXPECT_EQ(cut.status, 200);
  EXPECT_EQ(cut.body, "abcdefghij");
}

}  // namespace
}  // namespace velmor
