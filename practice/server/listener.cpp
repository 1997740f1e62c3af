/*
 * Accepts HTTP connections on the loopback address and hands their requests to the service. One
 * thread runs the io_context, so the accept loop and the handlers of the connections take turns
 * and need no locks among themselves; a slow exchange holds up the others. A connection goes round
 * read, respond, timer, write and back to read, until an error, a missing answer or a reply
 * without keep-alive ends the chain. Stopping the context ends the thread's loop.
 */
#include "practice/server/listener.h"

#include <fmt/core.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "core/sync/thread.h"
#include "practice/server/service.h"

namespace velmor::practice {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::system::error_code;
using tcp = asio::ip::tcp;

// Lives as long as one of its handlers is pending; letting go of it closes the connection.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Service& service, double rate)
      : socket_(std::move(socket)),
        timer_(socket_.get_executor()),
        service_(service),
        rate_(rate) {}

  void read() {
    // The last request's headers and body must not mix with the next one's. The buffer is kept, as
    // it may hold bytes already read past the last request.
    request_ = {};
    http::async_read(socket_, buffer_, request_,
                     [self = shared_from_this()](error_code error, size_t) {
                       if (!error) self->respond();
                     });
  }

 private:
  Delivery exchange() {
    HttpCall call{.method = std::string(request_.method_string()),
                  .url = "http://127.0.0.1" + std::string(request_.target()),
                  .body = std::move(request_.body())};
    for (const auto& field : request_) {
      call.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    // An exception that left this handler would go up through run() and end the server's thread.
    try {
      return service_.exchange(call);
    } catch (const std::exception& failure) {
      return {.answer = HttpAnswer{.status = 500, .body = failure.what()}};
    }
  }

  void respond() {
    Delivery delivery = exchange();
    // No new handler is queued here, so the last shared pointer goes when this one returns, and
    // the socket closes without a reply.
    if (!delivery.answer) return;
    response_ = {};
    response_.result(static_cast<unsigned>(delivery.answer->status));
    for (const auto& [name, value] : delivery.answer->headers) response_.set(name, value);
    response_.body() = std::move(delivery.answer->body);
    response_.keep_alive(request_.keep_alive());
    response_.prepare_payload();

    // A delay of 3 seconds at rate 2 waits 1.5; a delay of 0 goes through the timer too.
    const std::chrono::duration<double> delay(delivery.delay_seconds / rate_);
    timer_.expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(delay));
    timer_.async_wait([self = shared_from_this()](error_code) { self->write(); });
  }

  void write() {
    http::async_write(socket_, response_, [self = shared_from_this()](error_code error, size_t) {
      if (!error && self->response_.keep_alive()) self->read();
    });
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  Service& service_;
  double rate_;
  boost::beast::flat_buffer buffer_;
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
};

}  // namespace

struct Listener::State {
  State(Service& served, int port, double clock_rate)
      : service(served),
        rate(clock_rate),
        acceptor(context, {asio::ip::address_v4::loopback(), static_cast<u16>(port)}),
        bound_port(acceptor.local_endpoint().port()) {}

  void accept() {
    acceptor.async_accept([this](error_code error, tcp::socket socket) {
      if (!error) {
        socket.set_option(tcp::no_delay(true), error);
        std::make_shared<Connection>(std::move(socket), service, rate)->read();
      }
      accept();
    });
  }

  Service& service;
  double rate;
  // The order of these fields counts: the acceptor is built on the context, and the bound port is
  // read from the acceptor.
  asio::io_context context;
  tcp::acceptor acceptor;
  int bound_port;
  Thread thread;
};

Listener::Listener(Service& service, int port, double rate) {
  try {
    state_ = std::make_unique<State>(service, port, rate);
  } catch (const boost::system::system_error& failure) {
    throw Error("OSError", fmt::format("cannot listen on port {}: {}", port, failure.what()));
  }
  // run() returns at once when nothing is queued, so the accept comes before the thread.
  state_->accept();
  state_->thread = Thread("practice-http", [&context = state_->context] { context.run(); });
}

Listener::~Listener() { state_->context.stop(); }

int Listener::port() const { return state_->bound_port; }

}  // namespace velmor::practice
