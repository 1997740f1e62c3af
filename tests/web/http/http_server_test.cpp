/*
 * Runs a real HttpServer on a local port and talks to it largely through raw connections, so that
 * tests can send partial requests and see a connection close. The shared handler has a /slow route
 * that counts itself in waiting and then blocks until release is raised. Tests that need a busy
 * server wait for that count before they add clients, stop the server or raise release.
 */
#include "web/http/http_server.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <future>

#include "web/support/raw_connection.h"

namespace velmor::web {
namespace {

using namespace std::chrono_literals;

class Server : public testing::Test {
 protected:
  void start(const ServerLimits& limits = {}) {
    server.emplace(0, limits);
    server->start([this](const Request& request) -> Reply {
      if (request.body_fault) return text_reply(request.body_fault->status, "");
      if (request.target == "/crash") throw std::out_of_range("a bug");
      if (request.target == "/slow") {
        ++waiting;
        release.wait();
      }
      return text_reply(200, request.target + request.body);
    });
  }
  // Lets go of routes still blocked at the end of a test, before the server is destroyed.
  void TearDown() override { release.raise(); }

  int port() const { return server->port(); }
  // A connection that has had its answer and waits for the next request. One that has never sent
  // a byte is not yet the server's.
  static void answer_once(RawConnection& connection) {
    connection.send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(connection.receive().status, 200);
  }
  int status_of(std::string target) const {
    return send_over_http(port(), {.target = std::move(target)}).status;
  }

  CapturedLog log;
  std::atomic<int> waiting = 0;
  StopSignal release;
  // Declared last and so destroyed first, while waiting and release, which the handler uses, still
  // exist.
  std::optional<HttpServer> server;
};

TEST_F(Server, AnswersPipelinedAndChunkedRequestsOnOneConnection) {
  start();
  RawConnection connection(port());
  // Three requests go out in one write. The third holds back its two-byte body, and the server
  // must answer 100 before that body is sent.
  connection.send(
      "GET /a HTTP/1.1\r\n\r\n"
      "POST /b HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nxy\r\n1\r\nz\r\n0\r\n\r\n"
      "POST /c HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
  EXPECT_EQ(connection.receive().body, "/a");
  EXPECT_EQ(connection.receive().body, "/bxyz");
  EXPECT_EQ(connection.receive().status, 100);
  // The two bytes "ok" complete the third body, so HEAD starts a fourth request directly after
  // them.
  connection.send("okHEAD /d HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(connection.receive().body, "/cok");

  const Answer head = connection.receive();
  // The length of "/d", which a HEAD answer announces without sending it.
  EXPECT_EQ(head.header("content-length"), "2");
  EXPECT_EQ(head.body, "");
}

TEST_F(Server, RefusesWhatIsMalformedOrTooLargeAndHangsUp) {
  start({.header_bytes = 1024, .body_bytes = 16});
  const std::string chunked = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // The oversized cases pass the limits set above: 4000 header characters against 1024, and a
  // chunk of hex 11, which is 17 bytes, against 16. The 900000 bytes are sent in full, and the 413
  // must still reach the client.
  const std::pair<std::string, int> cases[] = {
      {"\x16\x03\x01 not http\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nno colon\r\n\r\n", 400},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
      {"GET / HTTP/1.1\r\nx: " + std::string(4000, 'x') + "\r\n\r\n", 431},
      {"POST / HTTP/1.1\r\nContent-Length: 900000\r\n\r\n" + std::string(900000, 'x'), 413},
      {chunked + "11\r\n" + std::string(17, 'x') + "\r\n0\r\n\r\n", 413},
      {chunked + "zz\r\n", 400},
  };
  for (const auto& [bytes, status] : cases) {
    RawConnection connection(port());
    connection.send(bytes);
    EXPECT_EQ(connection.receive().status, status) << bytes.substr(0, 60);
    EXPECT_EQ(connection.receive().status, 0);
  }
  // An exception that leaves the handler costs that request a 500, and the server goes on
  // answering.
  EXPECT_EQ(status_of("/crash"), 500);
  EXPECT_EQ(status_of("/"), 200);
}

TEST_F(Server, DropsAStalledClientButWaitsForASlowRoute) {
  start({.transfer_seconds = 0.5});
  RawConnection slow(port()), silent(port()), half_head(port()), half_body(port());
  slow.send("GET /slow HTTP/1.1\r\n\r\n");
  half_head.send("GET / HT");
  half_body.send("POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nab");

  EXPECT_EQ(status_of("/"), 200);
  // Silence, a partial head and a partial body all run into the half-second limit, while the time
  // a route spends on its answer does not count.
  for (RawConnection* stalled : {&silent, &half_head, &half_body}) {
    EXPECT_EQ(stalled->receive().status, 0);
  }
  release.raise();
  EXPECT_EQ(slow.receive().status, 200);
}

TEST_F(Server, SlowRoutesHoldUpNobodyElse) {
  start();
  std::deque<RawConnection> connections;
  for (int i = 0; i < 20; ++i) connections.emplace_back(port()).send("GET /slow HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(eventually([&] { return waiting == 20; }));
  EXPECT_EQ(status_of("/"), 200);
}

TEST_F(Server, MakesRoomForANewClientByClosingTheLongestQuiet) {
  start({.connections = 3});
  RawConnection quiet(port());
  answer_once(quiet);
  RawConnection half_head(port()), slow(port());
  half_head.send("GET / HT");
  slow.send("GET /slow HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(eventually([&] { return waiting == 1; }));

  // A fourth connection needs one of three places. quiet goes first; slow is being answered and is
  // spared. later then fills the free place, so the next client pushes out half_head.
  EXPECT_EQ(status_of("/"), 200);
  EXPECT_EQ(quiet.receive().status, 0);
  RawConnection later(port());
  later.send("GET / HT");
  EXPECT_EQ(status_of("/"), 200);
  EXPECT_EQ(half_head.receive().status, 0);
  release.raise();
  EXPECT_EQ(slow.receive().body, "/slow");
}

TEST_F(Server, TurnsAwayConnectionsWhileAllAreAnswering) {
  start({.connections = 1});
  RawConnection slow(port());
  slow.send("GET /slow HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(eventually([&] { return waiting == 1; }));
  EXPECT_EQ(status_of("/"), 0);
  release.raise();
  EXPECT_EQ(slow.receive().body, "/slow");
  EXPECT_TRUE(eventually([&] { return status_of("/") == 200; }));
}

TEST_F(Server, StoppingDeliversTheReplyUnderWayAndFreesThePort) {
  start();
  EXPECT_THROW(HttpServer{port()}, OsError);
  RawConnection idle(port()), slow(port());
  answer_once(idle);
  slow.send("GET /slow HTTP/1.1\r\n\r\n");
  ASSERT_TRUE(eventually([&] { return waiting == 1; }));

  // stop() runs on its own thread because it waits for the slow reply, which this thread has to
  // release.
  auto stopped = std::async(std::launch::async, [&] { server->stop(); });
  // Once new connections fail, the stop is under way, and only then is the route let go.
  ASSERT_TRUE(eventually([&] { return !attempt([&] { RawConnection{port()}; }); }));
  release.raise();
  EXPECT_EQ(slow.receive().body, "/slow");
  EXPECT_EQ(stopped.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(idle.receive().status, 0);
  EXPECT_NO_THROW(HttpServer{port()});
}

}  // namespace
}  // namespace velmor::web
