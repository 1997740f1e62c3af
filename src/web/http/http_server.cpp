#include "web/http/http_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <iterator>

#include "core/log/log.h"
#include "core/sync/thread.h"
#include "core/text/text.h"
#include "platform/system.h"

namespace velmor::web {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using namespace std::chrono_literals;

using ErrorCode = boost::system::error_code;
using Executor = asio::io_context::executor_type;
using Acceptor = asio::basic_socket_acceptor<asio::ip::tcp, Executor>;
using Stream = boost::beast::basic_stream<asio::ip::tcp, Executor>;
using Socket = Stream::socket_type;
using Parser = http::request_parser<http::string_body>;
using Instant = std::chrono::steady_clock::time_point;

constexpr Logger kLog("http");

// Closing a socket with unread bytes resets it, which can destroy a refusal that is still on its
// way. So what a client goes on sending is read and dropped for this long.
constexpr auto kLingerTime = 2s;
constexpr size_t kLingerChunk = size_t{64} << 10;
constexpr auto kAcceptRetryDelay = 100ms;
// A connection is handed over once its first bytes are there, so that its thread reads the request
// at once instead of sleeping until the client, which the hand-over may have put off the processor,
// runs again to send it. One that stays silent is handed over after about this long.
constexpr int kDeferAcceptSeconds = 1;
constexpr auto kLastReplyTime = 500ms;

std::string_view view_of(boost::beast::string_view text) { return {text.data(), text.size()}; }

// Whether the client sent something that is not HTTP, as opposed to going quiet or away.
bool is_malformed(const ErrorCode& error) {
  return error.category() == make_error_code(http::error::bad_method).category() &&
         error != http::error::end_of_stream && error != http::error::partial_message;
}

bool allows_body(int status) { return status >= 200 && status != 204 && status != 304; }

std::string reply_head(const Reply& reply, bool keep_alive) {
  std::string head = fmt::format("HTTP/1.1 {} {}\r\n", reply.status,
                                 view_of(http::obsolete_reason(http::int_to_status(reply.status))));
  for (const auto& [name, value] : reply.headers) {
    // The length is the server's to tell: a wrong one would garble the next reply.
    if (equals_ignoring_ascii_case(name, "content-length")) continue;
    head.append(name).append(": ").append(value).append("\r\n");
  }
  if (allows_body(reply.status)) {
    head += fmt::format("content-length: {}\r\n", reply.body.size());
  }
  return head.append(keep_alive ? "\r\n" : "connection: close\r\n\r\n");
}

// One client's requests, answered in turn. Its operations are asynchronous only so that they can
// time out and be stopped: they all run inside `serve`.
class Connection {
 public:
  Connection(const RequestHandler& handler, const ServerLimits& limits)
      : handler_(handler), limits_(limits) {}

  Socket& socket() { return stream_.socket(); }

  void serve() {
    platform::prefer_short_turns();
    ErrorCode ignored;
    socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    read_head();
    events_.run();
    if (!sending_) return;

    stopping_ = true;
    events_.restart();
    events_.run_for(kLastReplyTime);
  }

  // May be called from any thread. A request that is being answered still gets its reply.
  void stop() { events_.stop(); }

  // From now on the connection waits for its client: for a request, or to hang up after the last.
  void mark_waiting() { waiting_since_ = Instant::clock::now().time_since_epoch().count(); }

  // When the connection began to wait for its client, which it may do forever; nothing while it
  // is answering. May be read from any thread.
  std::optional<Instant> waiting_since() const {
    const i64 since = waiting_since_.load();
    return since == kAnswering ? std::nullopt : std::optional(Instant(Instant::duration(since)));
  }

 private:
  using Step = void (Connection::*)(const ErrorCode&);
  static constexpr i64 kAnswering = -1;

  // All operations complete through this one type, which keeps the library's templates few.
  struct Continuation {
    Connection* connection;
    Step step;

    void operator()(const ErrorCode& error, size_t) const { (connection->*step)(error); }
  };

  Continuation then(Step step) { return {this, step}; }

  void read_head() {
    parser_.emplace();
    parser_->header_limit(static_cast<u32>(limits_.header_bytes));
    parser_->body_limit(limits_.body_bytes);
    restart_timeout();
    http::async_read_header(stream_, buffer_, *parser_, then(&Connection::on_head));
  }

  void restart_timeout() {
    const std::chrono::duration<double> limit(limits_.transfer_seconds);
    stream_.expires_after(std::chrono::duration_cast<std::chrono::nanoseconds>(limit));
  }

  void on_head(const ErrorCode& error) {
    if (error == http::error::body_limit) return on_body(error);
    if (error == http::error::header_limit) return refuse(431, "Request header too large.");
    if (is_malformed(error)) return refuse(400, "Invalid HTTP request received.");
    if (error) return;
    if (parser_->is_done()) return on_body(error);

    restart_timeout();
    if (!equals_ignoring_ascii_case(view_of(parser_->get()[http::field::expect]), "100-continue")) {
      return read_body(error);
    }
    write("HTTP/1.1 100 Continue\r\n\r\n", {}, &Connection::read_body);
  }

  void read_body(const ErrorCode& error) {
    if (!error) http::async_read(stream_, buffer_, *parser_, then(&Connection::on_body));
  }

  void on_body(const ErrorCode& error) {
    if (error && !is_malformed(error)) return;

    waiting_since_ = kAnswering;
    take_request();
    if (error == http::error::body_limit) {
      request_.body_fault = BodyFault{413, "length limit exceeded"};
    } else if (error) {
      request_.body_fault = BodyFault{400, error.message()};
    }
    send(handler_reply());
  }

  void take_request() {
    auto& message = parser_->get();
    keep_alive_ = parser_->is_done() && message.version() >= 11 && message.keep_alive();
    request_ = {.method = std::string(view_of(message.method_string())),
                .target = std::string(view_of(message.target())),
                .body = std::move(message.body())};
    for (const auto& field : message) {
      request_.headers.add(view_of(field.name_string()), view_of(field.value()));
    }
  }

  Reply handler_reply() const {
    try {
      return handler_(request_);
    } catch (const std::exception& crash) {
      kLog.error("a request could not be answered: {}", crash.what());
      return internal_error_reply();
    }
  }

  void refuse(int status, std::string text) {
    waiting_since_ = kAnswering;
    keep_alive_ = false;
    send(text_reply(status, std::move(text)));
  }

  void send(Reply reply) {
    std::string head = reply_head(reply, keep_alive_);
    if (request_.method == "HEAD" || !allows_body(reply.status)) reply.body.clear();
    request_ = {};
    sending_ = true;
    restart_timeout();
    write(std::move(head), std::move(reply.body), &Connection::on_sent);
  }

  void write(std::string head, std::string body, Step step) {
    outgoing_ = {std::move(head), std::move(body)};
    const std::array<asio::const_buffer, 2> buffers{asio::buffer(outgoing_[0]),
                                                    asio::buffer(outgoing_[1])};
    asio::async_write(stream_, buffers, then(step));
  }

  void on_sent(const ErrorCode& error) {
    outgoing_ = {};
    sending_ = false;
    if (error || stopping_) return;
    mark_waiting();
    if (keep_alive_) return read_head();

    ErrorCode shutdown_error;
    socket().shutdown(Socket::shutdown_send, shutdown_error);
    stream_.expires_after(kLingerTime);
    linger(shutdown_error);
  }

  void linger(const ErrorCode& error) {
    if (!error) stream_.async_read_some(buffer_.prepare(kLingerChunk), then(&Connection::linger));
  }

  const RequestHandler& handler_;
  const ServerLimits& limits_;
  asio::io_context events_{1};
  Stream stream_{events_.get_executor()};
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  Request request_;
  bool keep_alive_ = false;
  bool sending_ = false;
  bool stopping_ = false;
  std::array<std::string, 2> outgoing_;
  std::atomic<i64> waiting_since_ = kAnswering;
};

Acceptor listen_on_loopback(asio::io_context& network, int port) {
  try {
    Acceptor acceptor(network.get_executor(),
                      {asio::ip::address_v4::loopback(), static_cast<u16>(port)});
#ifdef TCP_DEFER_ACCEPT
    using DeferAccept = asio::detail::socket_option::integer<IPPROTO_TCP, TCP_DEFER_ACCEPT>;
    ErrorCode ignored;
    acceptor.set_option(DeferAccept(kDeferAcceptSeconds), ignored);
#endif
    return acceptor;
  } catch (const boost::system::system_error& error) {
    throw OsError(error.code().value());
  }
}

}  // namespace

class HttpServer::Impl {
 public:
  Impl(int port, const ServerLimits& limits)
      : limits_(limits), acceptor_(listen_on_loopback(events_, port)) {}

  ~Impl() {
    events_.stop();
    listener_.join();
    ErrorCode ignored;
    acceptor_.close(ignored);
    for (const Admitted& open : connections_) {
      if (const auto connection = open.connection.lock()) connection->stop();
    }
    threads_.join_all();
  }

  int port() const { return acceptor_.local_endpoint().port(); }

  void start(RequestHandler handler) {
    handler_ = std::move(handler);
    accept();
    listener_ = Thread("velmor-listen", [this] {
      platform::prefer_short_turns();
      events_.run();
    });
  }

 private:
  void accept() try {
    next_ = std::make_shared<Connection>(handler_, limits_);
    acceptor_.async_accept(next_->socket(), [this](const ErrorCode& error) {
      if (error || !attempt([&] { admit(std::move(next_)); })) return accept_later();
      accept();
    });
  } catch (const boost::system::system_error&) {
    accept_later();
  }

  // Out of file handles or threads, most likely: trying again at once would only spin.
  void accept_later() {
    retry_timer_.expires_after(kAcceptRetryDelay);
    retry_timer_.async_wait([this](const ErrorCode&) { accept(); });
  }

  void admit(std::shared_ptr<Connection> connection) {
    std::erase_if(connections_, [](const Admitted& open) { return open.connection.expired(); });
    const auto open =
        static_cast<size_t>(std::ranges::count(connections_, false, &Admitted::closing));
    if (open >= limits_.connections && !make_room()) return;
    connection->mark_waiting();
    connections_.push_back({connection});
    // The thread lets go of the connection as it ends, which closes the socket.
    threads_.start("velmor-http", [connection = std::move(connection)]() mutable {
      std::exchange(connection, nullptr)->serve();
    });
  }

  struct Admitted {
    std::weak_ptr<Connection> connection;
    // Closed to make room, and about to end.
    bool closing = false;
  };

  // Closes the connection that has waited longest for its client, so that a page can still reach
  // the server when many clients went quiet. Connections that are answering are left alone.
  bool make_room() {
    Admitted* longest = nullptr;
    std::optional<Instant> longest_since;
    for (Admitted& open : connections_) {
      const auto connection = open.connection.lock();
      const auto since = connection && !open.closing ? connection->waiting_since() : std::nullopt;
      if (since && (!longest_since || *since < *longest_since)) {
        longest = &open;
        longest_since = since;
      }
    }
    if (!longest) return false;
    longest->closing = true;
    if (const auto connection = longest->connection.lock()) connection->stop();
    return true;
  }

  ServerLimits limits_;
  RequestHandler handler_;
  asio::io_context events_{1};
  Acceptor acceptor_;
  asio::steady_timer retry_timer_{events_};
  std::shared_ptr<Connection> next_;
  std::vector<Admitted> connections_;
  ThreadGroup threads_;
  Thread listener_;
};

HttpServer::HttpServer(int port, const ServerLimits& limits)
    : impl_(std::make_unique<Impl>(port, limits)), port_(impl_->port()) {}

HttpServer::~HttpServer() = default;

void HttpServer::start(RequestHandler handler) { impl_->start(std::move(handler)); }

void HttpServer::stop() { impl_.reset(); }

}  // namespace velmor::web
