#include "practice/release/feed_listener.h"

#include <fmt/core.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "core/sync/thread.h"

namespace velmor::practice {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
namespace ssl = asio::ssl;
using boost::system::error_code;
using tcp = asio::ip::tcp;

// The status line and headers, promising the whole body, then as much of it as is sent.
std::string wire_text(const FeedAnswer& feed) {
  const HttpAnswer& answer = feed.answer;
  std::string text = fmt::format("HTTP/1.1 {} {}\r\n", answer.status, answer.reason);
  for (const auto& [name, value] : answer.headers) text += fmt::format("{}: {}\r\n", name, value);
  text += fmt::format("Content-Length: {}\r\nConnection: close\r\n\r\n", answer.body.size());
  text.append(answer.body, 0, feed.cut_after.value_or(answer.body.size()));
  return text;
}

// Lives as long as one of its handlers is pending; letting go of it closes the connection.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, ssl::context& context, const FeedListener::Exchange& exchange,
             int port)
      : stream_(std::move(socket), context),
        timer_(stream_.get_executor()),
        exchange_(exchange),
        port_(port) {}

  void start() {
    stream_.async_handshake(ssl::stream_base::server,
                            [self = shared_from_this()](error_code error) {
                              if (!error) self->read();
                            });
  }

 private:
  void read() {
    http::async_read(stream_, buffer_, request_,
                     [self = shared_from_this()](error_code error, size_t) {
                       if (!error) self->respond();
                     });
  }

  void respond() {
    HttpCall call{
        .method = std::string(request_.method_string()),
        .url = fmt::format("https://127.0.0.1:{}{}", port_, std::string(request_.target()))};
    for (const auto& field : request_) {
      call.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    FeedAnswer answer;
    try {
      answer = exchange_(call);
    } catch (const std::exception& failure) {
      answer = {
          .answer = {.status = 500, .reason = "Internal Server Error", .body = failure.what()}};
    }
    stall_seconds_ = answer.cut_after ? answer.stall_seconds : 0;
    cut_ = answer.cut_after.has_value();
    text_ = wire_text(answer);
    asio::async_write(stream_, asio::buffer(text_),
                      [self = shared_from_this()](error_code error, size_t) {
                        if (!error) self->finish();
                      });
  }

  // A download that breaks off ends without the TLS goodbye, as a dropped connection does.
  void finish() {
    if (!cut_) {
      stream_.async_shutdown([self = shared_from_this()](error_code) {});
      return;
    }
    const std::chrono::duration<double> stall(stall_seconds_);
    timer_.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(stall));
    timer_.async_wait([self = shared_from_this()](error_code) {
      error_code ignored;
      self->stream_.lowest_layer().close(ignored);
    });
  }

  ssl::stream<tcp::socket> stream_;
  asio::steady_timer timer_;
  const FeedListener::Exchange& exchange_;
  int port_;
  boost::beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  std::string text_;
  bool cut_ = false;
  double stall_seconds_ = 0;
};

}  // namespace

struct FeedListener::State {
  State(const FeedIdentity& identity, Exchange answer, int port)
      : exchange(std::move(answer)),
        tls(ssl::context::tls_server),
        acceptor(context, {asio::ip::address_v4::loopback(), static_cast<u16>(port)}),
        bound_port(acceptor.local_endpoint().port()) {
    tls.use_certificate_chain(asio::buffer(identity.certificate_pem));
    tls.use_private_key(asio::buffer(identity.private_key_pem), ssl::context::pem);
  }

  void accept() {
    acceptor.async_accept([this](error_code error, tcp::socket socket) {
      if (!error) {
        socket.set_option(tcp::no_delay(true), error);
        std::make_shared<Connection>(std::move(socket), tls, exchange, bound_port)->start();
      }
      accept();
    });
  }

  Exchange exchange;
  asio::io_context context;
  ssl::context tls;
  tcp::acceptor acceptor;
  int bound_port;
  Thread thread;
};

FeedListener::FeedListener(const FeedIdentity& identity, Exchange exchange, int port) {
  try {
    state_ = std::make_unique<State>(identity, std::move(exchange), port);
  } catch (const boost::system::system_error& failure) {
    throw Error("OSError",
                fmt::format("cannot serve the release feed on port {}: {}", port, failure.what()));
  }
  state_->accept();
  state_->thread = Thread("practice-feed", [&context = state_->context] { context.run(); });
}

FeedListener::~FeedListener() { state_->context.stop(); }

int FeedListener::port() const { return state_->bound_port; }

}  // namespace velmor::practice
