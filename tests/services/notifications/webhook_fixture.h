// A sender on a hand-driven clock whose posts go to a script of answers, and a record of every
// post it made.
#pragma once

#include <deque>
#include <mutex>

#include "services/notifications/webhook_delivery.h"
#include "services/notifications/webhook_sender.h"
#include "support/support.h"

namespace velmor::services {

struct PostRecord {
  double at = 0;  // the sender's monotonic reading
  std::string url;
  std::string body;
  std::string content_type;
  double timeout = 0;
};

// Guarded by a mutex because a sender may post from its own thread while the test reads the
// records.
class ScriptedPosts {
 public:
  // Answers in order per address; when the script runs dry, 200.
  void script(const std::string& url, std::vector<PostResult> answers) {
    const std::lock_guard lock(mutex_);
    for (auto& answer : answers) scripts_[url].push_back(std::move(answer));
  }
  // Returns a copy, so the caller can walk it while further posts arrive.
  std::vector<PostRecord> records() const {
    const std::lock_guard lock(mutex_);
    return records_;
  }
  std::vector<PostRecord> records_to(const std::string& url) const {
    std::vector<PostRecord> found;
    // records() takes the lock itself. Locking here too would block forever, as the mutex is not
    // recursive.
    for (auto& record : records()) {
      if (record.url == url) found.push_back(record);
    }
    return found;
  }

  // The returned function holds a pointer to this object, which therefore has to outlive the
  // sender using it. A post is recorded before its answer is chosen, so refused ones are recorded
  // too.
  decltype(WebhookServices::post) service(const std::function<double()>& now) {
    return [this, now](const std::string& url, const std::string& body,
                       const std::string& content_type, double timeout) -> PostResult {
      const std::lock_guard lock(mutex_);
      records_.push_back({now(), url, body, content_type, timeout});
      // An address without a script gets an empty queue here and so the default 200.
      auto& script = scripts_[url];
      if (script.empty()) return PostAnswer{.status = 200};
      PostResult answer = script.front();
      script.pop_front();
      return answer;
    };
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<PostResult>> scripts_;
  std::vector<PostRecord> records_;
};

inline PostResult status(int code, std::optional<double> retry_after = std::nullopt) {
  return PostAnswer{.status = code, .retry_after = retry_after};
}

struct SenderFixture {
  SenderFixture() {
    WebhookServices services = webhook_program_services(clock, {});
    const auto now = services.now;
    services.post = posts.service(now);
    // A fixed boundary makes multipart bodies comparable as whole texts.
    services.new_boundary = [] { return std::string("b0undary"); };
    sender = webhook_sender_new(std::move(services), ChatHosts({"localhost"}));
  }

  // Starts from the defaults that parsing null gives. The values are set directly on the record,
  // so the parser's limits do not apply to them.
  static std::shared_ptr<const NotifySettings> settings_with(std::vector<NotifyTarget> targets,
                                                             i64 retries = 3, i64 rate = 10) {
    NotifySettings settings = notify_settings_parse(DynValue());
    settings.enabled = true;
    settings.targets = std::move(targets);
    settings.retries = retries;
    settings.rate_per_minute = rate;
    return std::make_shared<const NotifySettings>(std::move(settings));
  }

  static WebhookMessage message(std::string event, bool alert,
                                std::shared_ptr<const NotifySettings> settings) {
    // The plain content makes the chat form differ from the JSON report, which names the event.
    return {.title = event,
            .event = event,
            .payload = DynObject{{"content", "hello"}},
            .report = DynObject{{"event", event}},
            .settings = std::move(settings),
            .alert = alert};
  }

  ManualClock clock;
  CapturedLog log;
  ScriptedPosts posts;
  // Declared last, so this reference to the sender is dropped before the posts, log and clock are
  // destroyed.
  std::shared_ptr<WebhookSender> sender;
};

}  // namespace velmor::services
