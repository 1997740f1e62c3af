/*
 * Carries messages from the producers to the delivery on one background thread. A push wakes the
 * loop, which takes the oldest entry, collects more for a short window when that entry is an
 * alert, splits the batch into groups and delivers them in turn. An empty entry ends the loop once
 * the batch in hand is delivered; shutdown pushes one and waits, and a later spawn starts a new
 * thread on the same queue. The queue, the stop signal, the counters and the thread state have
 * separate mutexes; spawn takes the stop mutex while holding the thread mutex, so never nest them
 * the other way round.
 */
#include "services/notifications/webhook_sender.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "core/error.h"
#include "core/log/log.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "services/notifications/webhook_delivery.h"

namespace velmor::services {
namespace {

constexpr std::string_view kThreadName = "velmor-webhooks";
// A batch is the first message and at most this many more.
constexpr size_t kBatchJoiners = 24;
constexpr double kLongestCollectWait = 0.25;
constexpr double kWindowWhenNotANumber = 2.0;
constexpr double kLongestWait = 1'000'000;
constexpr size_t kLastMessageLength = 400;
constexpr Logger kLog("webhooks");

double coalescing_window(const WebhookMessage& message) {
  const double window = message.settings ? message.settings->coalesce_window_s : 2.0;
  // std::max would hand a NaN through, as its comparison is false, and the deadline would then be
  // NaN too.
  if (std::isnan(window)) return kWindowWhenNotANumber;
  return std::max(window, 0.0);
}

// Gives 32 hex digits in the layout of a random UUID without dashes. The masks set the version and
// variant bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8 becomes 0xBF. The generator is per
// thread, so no lock is needed.
std::string random_boundary() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::array<u8, 16> bytes{};
  for (u8& byte : bytes) byte = static_cast<u8>(generator());
  bytes[6] = static_cast<u8>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<u8>((bytes[8] & 0x3F) | 0x80);
  std::string text;
  for (const u8 byte : bytes) text += fmt::format("{:02x}", byte);
  return text;
}

// Alerts of one event share a group; every report is a group of its own.
std::vector<std::vector<WebhookMessage>> groups_of(std::vector<WebhookMessage> batch) {
  // The three vectors run in step, one element per group, in the order of each group's first
  // message. Alert a, report r, alert a gives [a, a], [r], so a later alert can go out ahead of a
  // report queued before it.
  std::vector<std::vector<WebhookMessage>> groups;
  std::vector<std::string> keys;  // the event of an alert group; unused for reports
  std::vector<bool> alert_group;
  for (WebhookMessage& message : batch) {
    if (message.alert) {
      bool placed = false;
      for (size_t index = 0; index < groups.size(); ++index) {
        if (alert_group[index] && keys[index] == message.event) {
          groups[index].push_back(std::move(message));
          placed = true;
          break;
        }
      }
      if (placed) continue;
    }
    // The event must be copied before the message is moved into its group below.
    keys.push_back(message.event);
    alert_group.push_back(message.alert);
    groups.emplace_back().push_back(std::move(message));
  }
  return groups;
}

}  // namespace

WebhookAttachment attachment_part(size_t index, std::string_view filename, std::string bytes) {
  return {.field = fmt::format("files[{}]", index),
          .filename = std::string(filename),
          .content_type = filename.ends_with(".webp") ? "image/webp" : "image/png",
          .bytes = std::move(bytes)};
}

WebhookServices webhook_program_services(std::shared_ptr<Clock> clock,
                                         decltype(WebhookServices::post) post) {
  const double started = clock->monotonic();
  // The sender's time starts at 1,000,000 when the services are made: five seconds later it reads
  // 1,000,005, whatever the clock's own origin.
  return {.post = std::move(post),
          .now = [clock, started] { return clock->monotonic() - started + 1'000'000.0; },
          .wall_now = [clock] { return std::max(clock->now(), 0.0); },
          .wait_or_stop =
              [clock](double seconds, const StopSignal& stop) {
                clock->wait(stop,
                            std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, kLongestWait));
              },
          .wait_until =
              [clock](std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                      double seconds, const std::function<bool()>& done) {
                return clock->wait_until(changed, lock, seconds, done);
              },
          .new_boundary = random_boundary,
          .log =
              [](int level, std::string_view text) {
                kLog.log(level >= 2   ? LogLevel::Warning
                         : level == 1 ? LogLevel::Info
                                      : LogLevel::Debug,
                         text);
              }};
}

WebhookServices webhook_program_services(Clock& clock, decltype(WebhookServices::post) post) {
  // The pointer shares ownership with an empty one, so it never deletes the clock and does not
  // keep it alive.
  return webhook_program_services(std::shared_ptr<Clock>(std::shared_ptr<Clock>(), &clock),
                                  std::move(post));
}

decltype(WebhookServices::post) webhook_post_service(std::shared_ptr<const HttpPoster> poster) {
  return [poster = std::move(poster)](const std::string& url, const std::string& body,
                                      const std::string& content_type,
                                      double timeout) -> PostResult {
    const PostOutcome outcome = poster->http_post(url, body, content_type, timeout);
    if (!outcome.status) {
      return std::string(content_type.starts_with("multipart/") ? "ConnectionError" : "URLError");
    }
    return PostAnswer{.status = *outcome.status, .retry_after = outcome.retry_after};
  };
}

WebhookSender::WebhookSender(WebhookServices services, ChatHosts chat_hosts)
    : services_(std::move(services)), chat_hosts_(std::move(chat_hosts)) {}

std::shared_ptr<WebhookSender> webhook_sender_new(WebhookServices services, ChatHosts chat_hosts) {
  // The sender has to be owned by a shared_ptr: spawn calls shared_from_this, which throws
  // std::bad_weak_ptr otherwise.
  return std::make_shared<WebhookSender>(std::move(services), std::move(chat_hosts));
}

void webhook_sender_spawn(WebhookSender& sender) {
  // Held to the end, so two callers cannot both find the thread stopped and start one each.
  const std::lock_guard lock(sender.thread_mutex_);
  if (sender.running_) return;
  // An earlier loop that cleared running_ has already released this mutex, so joining under it
  // cannot deadlock. Before the first start, thread_ holds no thread yet.
  sender.thread_.join();
  {
    const std::lock_guard stop_lock(sender.stop_mutex_);
    // A signal still raised by an earlier shutdown would end the new loop's collecting at once.
    // Holders of the old pointer keep the old signal.
    sender.stop_ = std::make_shared<StopSignal>();
  }
  sender.running_ = true;
  try {
    // The thread's own reference keeps the sender alive until the loop has returned.
    sender.thread_ = Thread(std::string(kThreadName),
                            [self = sender.shared_from_this()] { webhook_sender_main(*self); });
  } catch (const Error&) {
    sender.running_ = false;
  }
}

void webhook_queue_push(WebhookSender& sender, std::optional<WebhookMessage> message) {
  {
    const std::lock_guard lock(sender.queue_mutex_);
    sender.queue_.push_back(std::move(message));
  }
  sender.queue_changed_.notify_all();
}

SenderStop WebhookSender::current_stop() const {
  const std::lock_guard lock(stop_mutex_);
  // A shared copy, so it stays valid when spawn puts a new signal in place.
  return stop_;
}

bool webhook_stop_requested(const WebhookSender& sender) { return sender.current_stop()->raised(); }

std::optional<std::optional<WebhookMessage>> webhook_queue_try_pop(WebhookSender& sender) {
  // The outer optional is empty for an empty queue, the inner one for a stop entry.
  return sender.pop_within(0);
}

bool WebhookSender::running() const {
  const std::lock_guard lock(thread_mutex_);
  return running_;
}

void webhook_record_attempt(WebhookSender& sender, bool ok, std::string_view text) {
  // Read before the counters are locked, so the clock is not called under that lock.
  const double at = sender.services_.now();
  sender.stats_change([&](WebhookStats& stats) {
    stats.last_ok = ok;
    stats.last_message = std::string(py_str_prefix(text, kLastMessageLength));
    stats.last_at = at;
    ++(ok ? stats.delivered : stats.failed);
  });
}

WebhookStats WebhookSender::stats() const {
  const std::lock_guard lock(stats_mutex_);
  return stats_;
}

size_t WebhookSender::queued() const {
  const std::lock_guard lock(queue_mutex_);
  return static_cast<size_t>(std::ranges::count_if(queue_, [](const Entry& e) { return !!e; }));
}

std::vector<WebhookMessage> WebhookSender::queued_messages() const {
  const std::lock_guard lock(queue_mutex_);
  std::vector<WebhookMessage> messages;
  for (const Entry& entry : queue_) {
    if (entry) messages.push_back(*entry);
  }
  return messages;
}

size_t WebhookSender::entries() const {
  const std::lock_guard lock(queue_mutex_);
  return queue_.size();
}

std::optional<WebhookMessage> WebhookSender::remove_oldest_droppable() {
  const std::lock_guard lock(queue_mutex_);
  const auto found = std::ranges::find_if(
      queue_, [](const Entry& entry) { return entry && entry->event != "career_complete"; });
  if (found == queue_.end()) return std::nullopt;
  std::optional<WebhookMessage> removed = std::move(*found);
  queue_.erase(found);
  return removed;
}

WebhookSender::Entry WebhookSender::pop_wait() {
  std::unique_lock lock(queue_mutex_);
  // There is no time limit and the stop signal is not looked at, so an idle loop wakes for a
  // pushed entry alone. That is why shutdown has to queue one.
  queue_changed_.wait(lock, [&] { return !queue_.empty(); });
  Entry entry = std::move(queue_.front());
  queue_.pop_front();
  return entry;
}

std::optional<WebhookSender::Entry> WebhookSender::pop_within(double seconds) {
  std::unique_lock lock(queue_mutex_);
  // Zero, negative and NaN seconds do not wait, but an entry that is already there is still taken
  // below.
  if (queue_.empty() && seconds > 0) {
    services_.wait_until(queue_changed_, lock, seconds, [&] { return !queue_.empty(); });
  }
  if (queue_.empty()) return std::nullopt;
  Entry entry = std::move(queue_.front());
  queue_.pop_front();
  return entry;
}

void WebhookSender::batch_done() { queue_changed_.notify_all(); }

void WebhookSender::loop_ended() {
  {
    const std::lock_guard lock(thread_mutex_);
    // Changed under the mutex that shutdown waits with, so the change cannot fall between its
    // check and its sleep and be missed.
    running_ = false;
  }
  finished_.notify_all();
}

void webhook_sender_main(WebhookSender& sender) { webhook_sender_loop(sender); }

void webhook_sender_loop(WebhookSender& sender) {
  const WebhookServices& services = sender.services();
  for (;;) {
    std::optional<WebhookMessage> first = sender.pop_wait();
    if (!first) {
      sender.batch_done();
      break;
    }
    bool stop_taken = false;
    std::vector<WebhookMessage> batch;
    // A report that comes first is delivered at once and alone; one that arrives while alerts are
    // collected joins the batch.
    const bool collect = first->alert;
    const double deadline = services.now() + coalescing_window(*first);
    batch.push_back(std::move(*first));
    size_t added = 0;
    while (collect && added < kBatchJoiners && !stop_taken) {
      // A raised stop closes the window: entries already queued are still taken, without waiting,
      // up to the batch limit. The same holds once the deadline has passed.
      const double remaining = webhook_stop_requested(sender) ? 0 : deadline - services.now();
      auto entry = sender.pop_within(std::min(remaining, kLongestCollectWait));
      if (!entry) {
        // One slice of at most 0.25 seconds ran out, not the window. With a window of 2 seconds
        // and no arrivals this goes round about eight times, looking at the stop signal each time.
        if (remaining > 0) continue;
        break;
      }
      ++added;
      if (*entry) {
        batch.push_back(std::move(**entry));
      } else {
        // Ends the collecting but not the delivery: the batch in hand goes out before the loop
        // ends. Entries behind the stop entry stay queued for a later spawn.
        stop_taken = true;
      }
    }
    for (const auto& group : groups_of(std::move(batch))) {
      // Caught per group, so one failed delivery does not take the rest of the batch or the thread
      // with it.
      try {
        webhook_deliver(sender, group);
      } catch (const Error& error) {
        services.log(2, "[webhook] dropped one delivery: " + error.message());
      }
    }
    sender.batch_done();
    if (stop_taken) break;
  }
  sender.loop_ended();
}

void webhook_sender_shutdown(WebhookSender& sender, double limit_seconds) {
  // Raised before the stop entry is queued, so that a loop in the middle of collecting stops
  // waiting for more alerts.
  sender.current_stop()->raise();
  if (!sender.running()) return;
  if (const size_t count = sender.queued(); count > 0) {
    sender.services_.log(
        1, fmt::format("[webhook] shutting down - flushing {} queued delivery(ies)", count));
  }
  // Goes behind the messages already queued, so the loop takes those first; this order is what
  // makes the shutdown a flush.
  webhook_queue_push(sender, std::nullopt);

  const double limit = std::clamp(limit_seconds, 0.0, kLongestWait);
  std::unique_lock lock(sender.thread_mutex_);
  // The wait releases the thread mutex, which loop_ended needs to clear running_. Rounding up
  // keeps a tiny limit from becoming zero: 0.0004 seconds waits 1 millisecond.
  const bool ended = sender.finished_.wait_for(
      lock, std::chrono::milliseconds(static_cast<i64>(std::ceil(limit * 1000))),
      [&] { return !sender.running_; });
  if (ended) {
    sender.thread_.join();
    return;
  }
  // The thread goes on to the end of the process with its own reference to the sender.
  sender.thread_.detach();
  // The detach needs the lock, so that no spawn changes thread_ meanwhile; the queue and the log
  // below do not.
  lock.unlock();
  // Holds what is still queued at this moment; a batch the thread has already taken is not in it.
  const std::vector<WebhookMessage> left = sender.queued_messages();
  const auto reports = std::ranges::count_if(
      left, [](const WebhookMessage& message) { return message.event == "career_complete"; });
  sender.services_.log(
      2, fmt::format("[webhook] shutdown: the sender did not finish within {:.0f}s - {} "
                     "queued delivery(ies) not sent{}",
                     limit, left.size(),
                     reports ? fmt::format(" ({} career report(s))", reports) : ""));
}

}  // namespace velmor::services
