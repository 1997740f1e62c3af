/*
 * Runs the HTTP client and the poster against small servers on the loopback address, so real
 * sockets are used but no outside host. The first server sends one fixed reply to each connection;
 * the scripted one picks its answer by path and can pause between pieces. Together they cover
 * limits on the body, streaming into a sink, time-outs and the wait a server asks for.
 */
#include "core/net/http_client.h"

#include <fmt/core.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "core/net/http_post.h"
#include "support/scripted_http.h"
#include "support/support.h"

namespace velmor {
namespace {

// Answers each connection on a loopback port with one fixed reply, then closes it.
class OneReplyServer {
 public:
  explicit OneReplyServer(std::string reply) : reply_(std::move(reply)) {
    // Port 0 lets the system pick a free port, so tests running side by side do not collide. The
    // choice has to be read back with getsockname once the socket is bound.
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(socket_, 4);
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, when the socket already listens and the port is known. The thread uses the
    // object's members, so it must end before they do.
    thread_ = std::thread([this] {
      while (true) {
        const int connection = ::accept(socket_, nullptr, nullptr);
        // This is the way out of the loop: accept fails once the destructor has shut the socket
        // down.
        if (connection < 0) return;
        char request[4096];
        // The request is taken in but not looked at, as the reply is the same whatever was asked.
        [[maybe_unused]] const auto read = ::recv(connection, request, sizeof request, 0);
        [[maybe_unused]] const auto sent = ::send(connection, reply_.data(), reply_.size(), 0);
        ::close(connection);
      }
    });
  }
  ~OneReplyServer() {
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    // The shutdown above has to come first, or this would wait for a thread still blocked in
    // accept. Leaving out the join would end the program, as a running std::thread may not be
    // destroyed.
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

  // The body has 26 bytes. Over the limit the call fails as a whole, unless cut_long_body asks for
  // the first 10.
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

namespace velmor {
namespace {

// The server lives just as long as this call: the outcome is complete before its destructor stops
// the thread.
PostOutcome posted(std::string reply, double timeout = 5) {
  const OneReplyServer server(std::move(reply));
  return HttpPoster{}.http_post(server.url(), "{}", "application/json", timeout);
}

// The headers are placed directly before Content-Length, so each one passed in must bring its own
// line end.
std::string answer_of(std::string_view status_line, std::string_view headers,
                      std::string_view body) {
  return fmt::format("HTTP/1.1 {}\r\n{}Content-Length: {}\r\nConnection: close\r\n\r\n{}",
                     status_line, headers, body.size(), body);
}

TEST(HttpPost, AnswersTheStatusAndTheWaitThatA429AsksFor) {
  const PostOutcome taken = posted(answer_of("204 No Content", "", ""));
  EXPECT_EQ(taken.status, 204);
  EXPECT_TRUE(taken.ok);

  struct Row {
    std::string reply;
    u16 status;
    std::optional<double> retry_after;
  };
  // A number in the header wins over the body, 2.5 over 9. A date there is passed over in favour
  // of the body's 1.25. A negative wait counts as none, and a 500 gives no wait even when its body
  // names one.
  for (const Row& row :
       {Row{answer_of("429 Too Many", "Retry-After: 2.5\r\n", R"({"retry_after": 9})"), 429, 2.5},
        Row{answer_of("429 Too Many", "Retry-After: Wed, 21 Oct 2037 07:28:00 GMT\r\n",
                      R"({"retry_after": 1.25})"),
            429, 1.25},
        Row{answer_of("429 Too Many", "", R"({"retry_after": 1.25} )"), 429, 1.25},
        Row{answer_of("429 Too Many", "", R"({"retry_after": -1})"), 429, std::nullopt},
        Row{answer_of("500 Oops", "", R"({"retry_after": 3})"), 500, std::nullopt}}) {
    const PostOutcome outcome = posted(row.reply);
    EXPECT_EQ(outcome.status, row.status) << row.reply;
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.retry_after, row.retry_after) << row.reply;
  }
}

TEST(HttpPost, NoAnswerAndAnInvalidTimeOutGiveNoStatus) {
  // The connection closes without a byte. In the two calls below the server would answer 200, so
  // it is the time-out, negative or not a number, that leaves the status empty.
  EXPECT_FALSE(posted("", 5).status);
  EXPECT_FALSE(posted(answer_of("200 OK", "", ""), -1).status);
  EXPECT_FALSE(posted(answer_of("200 OK", "", ""), std::nan("")).status);
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

using std::chrono::milliseconds;

// The head goes out at once and announces as many bytes as there are pieces, because each piece is
// a single x sent after its pause.
std::vector<ScriptedPiece> trickle(int pieces, milliseconds pause) {
  std::vector<ScriptedPiece> answer = {
      {.bytes = fmt::format("HTTP/1.1 200 OK\r\nContent-Length: {}\r\n\r\n", pieces)}};
  for (int index = 0; index < pieces; ++index) answer.push_back({pause, "x"});
  return answer;
}

TEST(HttpStream, HandsTheBodyToTheSinkAndKeepsAnErrorAnswersBody) {
  const ScriptedHttpServer server([](const std::string& path) {
    return path == "/ok" ? scripted_answer(200, "OK", std::string(200000, 'b'))
                         : scripted_answer(503, "Service Unavailable", "later");
  });
  std::string received;
  const auto sink = [&](std::string_view piece) { received.append(piece); };
  // With a sink the 200000 bytes go there and the answer's own body stays empty.
  const HttpAnswer ok = http_fetch({.url = server.url("/ok"), .body_sink = sink});
  EXPECT_EQ(received, std::string(200000, 'b'));
  EXPECT_EQ(ok.body, "");
  EXPECT_EQ(ok.reason, "OK");

  // Emptied so that the check below can show that none of the error answer reached the sink. Its
  // body stays in the answer, where a caller can read the reason without mixing it into a
  // download.
  received.clear();
  const HttpAnswer refused = http_fetch({.url = server.url("/busy"), .body_sink = sink});
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(refused.reason, "Service Unavailable");
  EXPECT_EQ(refused.body, "later");
  EXPECT_EQ(received, "");

  // An exception thrown inside the sink has to come out of http_fetch with its message.
  const auto failing = [](std::string_view) { throw Error("OSError", "[Errno 28] disk full"); };
  EXPECT_THAT([&] { http_fetch({.url = server.url("/ok"), .body_sink = failing}); },
              testing::ThrowsMessage<Error>(testing::HasSubstr("disk full")));
}

TEST(HttpStream, ATimeOutPerWaitBoundsAStallButNotASteadyTransfer) {
  const ScriptedHttpServer server([](const std::string& path) {
    // Steady takes 5 × 400 ms, two seconds in all, twice the time-out, but no single wait reaches
    // one second. The stall is one wait of 2.5 seconds.
    return path == "/steady" ? trickle(5, milliseconds(400)) : trickle(1, milliseconds(2500));
  });
  std::string received;
  const auto sink = [&](std::string_view piece) { received.append(piece); };
  const HttpAnswer steady = http_fetch({.url = server.url("/steady"),
                                        .timeout_seconds = 1,
                                        .timeout_per_wait = true,
                                        .body_sink = sink});
  EXPECT_EQ(received, "xxxxx");
  EXPECT_EQ(steady.status, 200);
  // Caught by hand because the kind of the error is checked, not just that one was thrown.
  try {
    http_fetch({.url = server.url("/stall"),
                .timeout_seconds = 1,
                .timeout_per_wait = true,
                .body_sink = sink});
    ADD_FAILURE() << "a stalled transfer finished";
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), "TimeoutError");
  }
}

}  // namespace
}  // namespace velmor
