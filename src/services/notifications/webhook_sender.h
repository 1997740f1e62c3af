// Every webhook message leaves through one queue and one sender thread, "velmor-webhooks": it
// merges bursts of alerts of one event, hands each delivery to `webhook_deliver` and is flushed,
// within a time limit, when the program ends. Producers only append under the queue's lock; nothing
// they do waits for the network. The sender works through the services it was made with, so that
// tests drive its clock and its posts by hand.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/net/http_post.h"
#include "core/sync/stop_signal.h"
#include "core/sync/thread.h"
#include "core/value/dyn_value.h"
#include "services/notifications/chat_hosts.h"
#include "services/notifications/notify_settings.h"

namespace velmor {
class Clock;
}

namespace velmor::services {

// One file of a chat message, sent as a part of its multipart body.
struct WebhookAttachment {
  std::string field;  // "files[0]"
  std::string filename;
  std::string content_type;
  std::string bytes;
};

// "files[<index>]", and "image/webp" for a name ending exactly in ".webp", else "image/png".
WebhookAttachment attachment_part(size_t index, std::string_view filename, std::string bytes);

struct WebhookMessage {
  std::vector<WebhookAttachment> files;
  std::string title;
  std::string event;  // the coalescing key; "career_complete" for a career report
  DynValue payload;   // the chat form
  DynValue report;    // the JSON form
  std::shared_ptr<const NotifySettings> settings;
  // Alerts may be merged and are dropped at the rate cap; reports are delayed there, never dropped.
  bool alert = false;
};

struct PostAnswer {
  int status = 0;
  std::optional<double> retry_after;  // seconds; only with 429
  std::string body;                   // empty from the program's own post
};
// An answer, or the text that names a failure without one ("URLError", "ConnectionError").
using PostResult = std::variant<PostAnswer, std::string>;

using SenderStop = std::shared_ptr<StopSignal>;

struct WebhookServices {
  std::function<PostResult(const std::string& url, const std::string& body,
                           const std::string& content_type, double timeout_seconds)>
      post;
  // Monotonic seconds, for the sender's own timing.
  std::function<double()> now;
  // Seconds since 1970 UTC (0 before it), for the time stamps of messages.
  std::function<double()> wall_now;
  // Returns when the signal is raised or the seconds (bounded to 0..1000000) have passed.
  std::function<void(double seconds, const StopSignal& stop)> wait_or_stop;
  // Waits on `changed` with `lock` held until `done` holds or the seconds have passed.
  std::function<bool(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                     double seconds, const std::function<bool()>& done)>
      wait_until;
  std::function<std::string()> new_boundary;
  // 0 debug, 1 info, 2 warning; events of the target "webhooks".
  std::function<void(int level, std::string_view text)> log;
};

// The program's services over its clock and a post. A sender left running after a flush that ran
// out of time keeps its clock alive with it.
WebhookServices webhook_program_services(std::shared_ptr<Clock> clock,
                                         decltype(WebhookServices::post) post);
// For a clock that outlives the sender.
WebhookServices webhook_program_services(Clock& clock, decltype(WebhookServices::post) post);
// The post of those services: no answer is "ConnectionError" for a multipart body, else
// "URLError"; an answer carries no body.
decltype(WebhookServices::post) webhook_post_service(std::shared_ptr<const HttpPoster> poster);

struct WebhookStats {
  std::optional<bool> last_ok;
  std::string last_message;  // at most 400 characters
  double last_at = 0;
  u64 delivered = 0;
  u64 failed = 0;
  u64 coalesced = 0;
  u64 dropped_rate = 0;
  u64 dropped_queue = 0;
  u64 permanent_failures = 0;
  u64 undelivered_careers = 0;
};

inline constexpr size_t kWebhookQueueLimit = 256;
inline constexpr double kWebhookFlushSeconds = 10;

// The one shared state of the sender, made once at start. Each group of members has its lock.
class WebhookSender : public std::enable_shared_from_this<WebhookSender> {
 public:
  explicit WebhookSender(WebhookServices services, ChatHosts chat_hosts = {});
  WebhookSender(const WebhookSender&) = delete;
  WebhookSender& operator=(const WebhookSender&) = delete;

  const WebhookServices& services() const { return services_; }
  const ChatHosts& chat_hosts() const { return chat_hosts_; }

  SenderStop current_stop() const;

  WebhookStats stats() const;
  template <class Change>
  void stats_change(Change&& change) {
    const std::lock_guard lock(stats_mutex_);
    change(stats_);
  }
  // Messages queued, stop entries not counted.
  size_t queued() const;
  // Without the stop entries.
  std::vector<WebhookMessage> queued_messages() const;

  // The rate window of the deliveries: send times of the last minute, oldest first, and the alert
  // deliveries dropped by the cap since the last one that passed it.
  // Also, per address that answered 429, the moment before which it may not be posted to, and the
  // latest Retry-After it asked for, which spaces every later post to it.
  struct RateWindow {
    std::deque<double> sent;
    u64 suppressed = 0;
    std::map<std::string, double, std::less<>> held_until;
    std::map<std::string, double, std::less<>> spacing;
  };
  template <class Change>
  auto rate_change(Change&& change) {
    const std::lock_guard lock(rate_mutex_);
    return change(rate_);
  }

  // For the enqueue's bound: under the queue's lock, the number of entries, or the removal of the
  // oldest message that is not a career report.
  size_t entries() const;
  std::optional<WebhookMessage> remove_oldest_droppable();

  bool running() const;

 private:
  friend void webhook_sender_spawn(WebhookSender& sender);
  friend void webhook_queue_push(WebhookSender& sender, std::optional<WebhookMessage> entry);
  friend std::optional<std::optional<WebhookMessage>> webhook_queue_try_pop(WebhookSender& sender);
  friend void webhook_sender_loop(WebhookSender& sender);
  friend void webhook_sender_shutdown(WebhookSender& sender, double limit_seconds);
  friend void webhook_record_attempt(WebhookSender& sender, bool ok, std::string_view text);

  using Entry = std::optional<WebhookMessage>;  // nothing: the stop entry
  Entry pop_wait();
  // Waits up to `seconds` for an entry and takes it.
  std::optional<Entry> pop_within(double seconds);
  void batch_done();
  void loop_ended();

  const WebhookServices services_;
  const ChatHosts chat_hosts_;

  mutable std::mutex queue_mutex_;
  std::condition_variable queue_changed_;
  std::deque<Entry> queue_;

  std::mutex rate_mutex_;
  RateWindow rate_;

  mutable std::mutex stop_mutex_;
  SenderStop stop_ = std::make_shared<StopSignal>();

  mutable std::mutex stats_mutex_;
  WebhookStats stats_;

  mutable std::mutex thread_mutex_;
  std::condition_variable finished_;
  Thread thread_;
  bool running_ = false;
};

// Made once, at start.
std::shared_ptr<WebhookSender> webhook_sender_new(WebhookServices services,
                                                  ChatHosts chat_hosts = {});
// Makes sure the sender thread runs; never fails, and never starts it twice.
void webhook_sender_spawn(WebhookSender& sender);
// A message, or the stop entry when `entry` is nothing.
void webhook_queue_push(WebhookSender& sender, std::optional<WebhookMessage> entry);
// The oldest entry, without waiting: nothing when the queue is empty.
std::optional<std::optional<WebhookMessage>> webhook_queue_try_pop(WebhookSender& sender);
// The thread's body, and its loop, which returns when it has taken a stop entry.
void webhook_sender_main(WebhookSender& sender);
void webhook_sender_loop(WebhookSender& sender);
// Raises the stop, queues the stop entry and waits up to the limit for the thread to end. A
// thread that does not end in time is left running to the process's end.
void webhook_sender_shutdown(WebhookSender& sender, double limit_seconds = kWebhookFlushSeconds);

bool webhook_stop_requested(const WebhookSender& sender);
void webhook_record_attempt(WebhookSender& sender, bool ok, std::string_view text);

}  // namespace velmor::services
