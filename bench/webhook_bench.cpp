// What a career report adds to the end of a career when its webhook target hangs: the career's
// thread only queues the report, and the post waits on the sender's own thread. Target:
// webhook_queue_overhead_ms at most 1.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>

#include "core/error.h"
#include "core/net/http_post.h"
#include "core/time/clock.h"
#include "services/notifications/webhook_enqueue.h"

namespace velmor {
namespace {

constexpr int kReports = 200;
constexpr double kMostMilliseconds = 1;

// A target on loopback that takes every connection into its backlog and never answers.
class HangingTarget {
 public:
  HangingTarget() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(socket_, kReports) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw runtime_error("no loopback socket");
    }
    port_ = ntohs(address.sin_port);
  }
  HangingTarget(const HangingTarget&) = delete;
  HangingTarget& operator=(const HangingTarget&) = delete;
  ~HangingTarget() { ::close(socket_); }

  std::string url() const { return fmt::format("http://127.0.0.1:{}/hook", port_); }

 private:
  int socket_;
  int port_ = 0;
};

int run() {
  const HangingTarget target;
  const auto clock = std::make_shared<SystemClock>();
  const auto sender = services::webhook_sender_new(
      services::webhook_program_services(
          clock, services::webhook_post_service(std::make_shared<const HttpPoster>())),
      services::ChatHosts{});
  services::webhook_sender_spawn(*sender);
  auto settings = std::make_shared<services::NotifySettings>();
  settings->enabled = true;
  settings->targets = {{.name = "hangs", .url = target.url(), .format = "json"}};

  std::vector<double> times;
  for (int career = 0; career < kReports; ++career) {
    const double begun = clock->monotonic();
    services::webhook_enqueue(
        *sender, settings,
        {.title = "Career complete",
         .event = "career_complete",
         .report = DynObject{{"event", "career_complete"}, {"career", career}}});
    times.push_back((clock->monotonic() - begun) * 1000);
  }
  std::ranges::sort(times);
  const double p99 = times[times.size() * 99 / 100];
  fmt::print("webhook_queue_overhead_ms {:.3f}  # target at most {}{}\n", p99, kMostMilliseconds,
             p99 <= kMostMilliseconds ? "" : ", MISSED");
  std::fflush(stdout);
  services::webhook_sender_shutdown(*sender, 1);
  return 0;
}

}  // namespace
}  // namespace velmor

int main() { return velmor::run(); }
