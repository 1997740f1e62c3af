/*
 * Speaks HTTP/1.1 over a plain loopback socket, so tests control the exact bytes sent.
 * RawConnection sends what it is given and collects incoming bytes in a buffer, from which
 * receive() cuts one reply at a time. send_over_http() builds a complete request on top of it and
 * uses a new connection for each call.
 */
#include "web/support/raw_connection.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace velmor::web {
namespace {

// The longest wait for a single read, in seconds, so that a silent server fails the test instead
// of hanging it.
constexpr timeval kPatience{.tv_sec = 30};

// Takes the head without its closing blank line. The status is the second word of the first line:
// "HTTP/1.1 404 Not Found" gives 404.
Reply parse_head(std::string_view head) {
  const auto lines = split(head, "\r\n");
  Reply reply;
  reply.status = static_cast<int>(py_int_parse(split(lines[0], " ").at(1)));
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    reply.headers.add(lines[i].substr(0, colon), py_strip(lines[i].substr(colon + 1)));
  }
  return reply;
}

}  // namespace

RawConnection::RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  const sockaddr_in address{.sin_family = AF_INET,
                            .sin_port = htons(static_cast<u16>(port)),
                            .sin_addr = {htonl(INADDR_LOOPBACK)}};
  ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &kPatience, sizeof kPatience);
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Saved first because close() may change errno. The socket is closed here since the destructor
    // does not run when a constructor throws.
    const int code = errno;
    ::close(socket_);
    throw OsError(code);
  }
}

RawConnection::~RawConnection() { ::close(socket_); }

// One call may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
// connection into an error rather than a signal that would end the process. An error ends the
// sending quietly, so the caller can still read a reply that came early.
void RawConnection::send(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0) return;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
}

// False means that the server closed, the read failed or the time ran out; EAGAIN marks the last
// case.
bool RawConnection::read_more() {
  char buffer[16384];
  const ssize_t count = ::recv(socket_, buffer, sizeof buffer, 0);
  if (count < 0 && errno == EAGAIN) ADD_FAILURE() << "the server neither answered nor hung up";
  if (count > 0) received_.append(buffer, static_cast<size_t>(count));
  return count > 0;
}

// Closes the sending half alone, so a reply can still be received.
void RawConnection::finish_sending() const { ::shutdown(socket_, SHUT_WR); }

Answer RawConnection::receive() {
  constexpr std::string_view kHeadEnd = "\r\n\r\n";
  while (!contains(received_, kHeadEnd)) {
    if (!read_more()) return {};
  }
  const size_t head_size = received_.find(kHeadEnd);
  Reply reply = parse_head(received_.substr(0, head_size));
  // Bytes after the head stay in the buffer, as do those after the body, so a second reply that
  // arrived in the same read is there for the next call.
  received_.erase(0, head_size + kHeadEnd.size());

  // Without a content-length the body counts as empty. If the server closes early, the body is as
  // much as arrived.
  const auto length =
      static_cast<size_t>(py_int_parse(reply.headers.find("content-length").value_or("0")));
  while (received_.size() < length && read_more()) continue;
  reply.body = received_.substr(0, length);
  received_.erase(0, length);
  return answer_of(std::move(reply));
}

Answer send_over_http(int port, Request request) {
  request.headers.set_default("host", fmt::format("127.0.0.1:{}", port));
  // Replaces any length the caller set, whereas a host header of the caller's is kept.
  request.headers.set("content-length", std::to_string(request.body.size()));
  request.headers.set("connection", "close");

  std::string head = fmt::format("{} {} HTTP/1.1\r\n", request.method, request.target);
  for (const auto& [name, value] : request.headers) head += fmt::format("{}: {}\r\n", name, value);

  RawConnection connection(port);
  connection.send(head + "\r\n" + request.body);
  return connection.receive();
}

}  // namespace velmor::web
