/*
 * Delivers a group of queued messages as one: its newest message, marked with what was merged or
 * suppressed, goes to each active target in turn. The group first passes the per-minute cap, where
 * alerts are dropped and other messages wait. Each target is then posted to until it accepts,
 * refuses for good, or runs out of attempts or of the waiting time that all targets share. The
 * sender's RateWindow carries the send times, the suppressed count and each address's holds from
 * one delivery to the next, and is reached through rate_change.
 */
#include "services/notifications/webhook_delivery.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/json/json.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::services {
namespace {

constexpr double kRateWindowSeconds = 60;
constexpr i64 kRateWhenUnset = 10;
constexpr double kLongestCapWait = 5;
constexpr double kRetryBudgetSeconds = 180;
constexpr double kLongestRetryAfter = 60;
constexpr double kLongestBackOff = 120;
constexpr double kShortestTimeout = 0.5;
constexpr size_t kStatsBodyLength = 120;
constexpr size_t kLogBodyLength = 200;
constexpr std::string_view kCareerEvent = "career_complete";

// The chat service's public webhook hosts: its current and its older domain, bare and with the
// sub-hosts that it serves its test builds from.
constexpr std::string_view kChatServiceHosts[] = {
    "discord.com",    "www.discord.com",    "canary.discord.com",    "ptb.discord.com",
    "discordapp.com", "www.discordapp.com", "canary.discordapp.com", "ptb.discordapp.com",
};

// Relies on the times being appended in order, so that the oldest is in front. An entry exactly 60
// seconds old has left the window: at 100, one from 40 goes and one from 41 stays.
void prune(std::deque<double>& sent, double now) {
  while (!sent.empty() && sent.front() <= now - kRateWindowSeconds) sent.pop_front();
}

Error no_get(const DynValue& value) { return py_attribute_error(value, "get"); }

// The newest message of the group, marked with what was merged into it and dropped before it.
void merge_note_add(WebhookMessage& message, u64 merged, u64 suppressed) {
  // Three merged messages after two suppressed ones give "3 events coalesced - 2 suppressed by the
  // rate limit". A single message with nothing suppressed is left untouched.
  std::vector<std::string> parts;
  if (merged > 1) parts.push_back(fmt::format("{} events coalesced", merged));
  if (suppressed > 0) parts.push_back(fmt::format("{} suppressed by the rate limit", suppressed));
  if (parts.empty()) return;
  const std::string note = join(parts, " - ");

  const DynValue body = message.payload.truthy() ? message.payload : DynValue(DynObject{});
  if (!body.is_object()) throw no_get(body);
  DynValue marked = body;
  const DynValue& embeds = body["embeds"];
  if (embeds.truthy()) {
    // An object has no last element, so this fails as a lookup of the key -1 would.
    if (embeds.is_object()) throw Error("KeyError", "-1");
    if (!embeds.is_array()) throw no_get(embeds);
    DynArray list = embeds.items();
    // The note goes on the last embed; this relies on a truthy array having at least one entry.
    DynValue embed = list.back();
    if (!embed.is_object()) throw no_get(embed);
    const DynValue& footer = embed["footer"];
    // A footer's other members are kept and its text is extended: "Main" becomes "Main - 3 events
    // coalesced". A truthy footer that is not an object stays as it is, and the embed then carries
    // no note.
    if (!footer.truthy() || footer.is_object()) {
      DynValue changed = footer.is_object() ? footer : DynValue(DynObject{});
      const std::string text(py_strip(py_str_or_empty(changed["text"])));
      changed.set("text", text.empty() ? note : text + " - " + note);
      embed.set("footer", std::move(changed));
      list.back() = std::move(embed);
      marked.set("embeds", std::move(list));
    }
  } else if (body.contains("content")) {
    const DynValue& content = body["content"];
    // Reached only without embeds: "Hello" becomes "Hello (3 events coalesced)". A body with
    // neither embeds nor content gets no note.
    marked.set("content", (content.truthy() ? py_str(content) : std::string()) + " (" + note + ")");
  }
  message.payload = std::move(marked);

  // JSON targets get the counts as members of the report, whether or not the chat form had a place
  // for the note.
  if (DynObject* report = message.report.as_object()) {
    if (merged > 1) report->set("coalesced", merged);
    if (suppressed > 0) report->set("suppressed", suppressed);
  }
}

// Whether the group goes on; a dropped alert group counts as delivered.
bool rate_cap_pass(WebhookSender& sender, const WebhookMessage& last, u64 count) {
  const WebhookServices& services = sender.services();
  // A rate of 0 stands for 10 a minute, and a negative one ends up as a limit of 1.
  const i64 rate =
      last.settings->rate_per_minute == 0 ? kRateWhenUnset : last.settings->rate_per_minute;
  const size_t limit = static_cast<size_t>(std::max<i64>(1, rate));
  // An alert does not wait: its slot is tested and taken within one rate_change call, and without
  // a free slot the whole group is dropped.
  if (last.alert) {
    const bool passed = sender.rate_change([&](WebhookSender::RateWindow& window) {
      const double now = services.now();
      prune(window.sent, now);
      if (window.sent.size() < limit) {
        window.sent.push_back(now);
        return true;
      }
      // The tally stays in the window until the next group that passes the cap takes it for its
      // note.
      ++window.suppressed;
      return false;
    });
    if (!passed) {
      sender.stats_change([&](WebhookStats& stats) { stats.dropped_rate += count; });
      services.log(1, fmt::format("[webhook] rate cap reached ({}/min) - dropped {} {} alert(s)",
                                  rate, count, last.event));
    }
    return passed;
  }
  // Other messages wait for a slot, in steps of at most 5 seconds so that the window is looked at
  // again. With the cap full and the oldest send 42 seconds ago, the remaining 18 seconds pass as
  // 5, 5, 5 and 3.
  while (!webhook_stop_requested(sender)) {
    const double wait = sender.rate_change([&](WebhookSender::RateWindow& window) {
      const double now = services.now();
      prune(window.sent, now);
      if (window.sent.size() < limit) return 0.0;
      return std::max(window.sent.front() + kRateWindowSeconds - now, 0.0);
    });
    if (wait <= 0) break;
    services.wait_or_stop(std::min(wait, kLongestCapWait), *sender.current_stop());
  }
  // A stop request also ends the loop, and the group still goes on and is counted, even over the
  // cap. Each target that is not on hold then gets one attempt.
  sender.rate_change([&](WebhookSender::RateWindow& window) {
    const double now = services.now();
    prune(window.sent, now);
    window.sent.push_back(now);
    return 0;
  });
  return true;
}

// Messages that are not career reports add nothing here; the callers have already logged why they
// gave up.
void webhook_report_undelivered(WebhookSender& sender, bool is_career, std::string_view label,
                                std::string_view reason) {
  if (!is_career) return;
  sender.stats_change([](WebhookStats& stats) { ++stats.undelivered_careers; });
  sender.services().log(
      2, fmt::format("[webhook] the career report was NOT delivered to {} ({}).", label, reason));
}

// A 429's Retry-After holds every later delivery to that address too, not only this one's retry:
// otherwise the next message would be posted into the same limit at once. From then on the
// address is posted to at most once per the latest Retry-After it asked for, so that a burst that
// the settings' cap allows does not meet its limit again.
void hold_target(WebhookSender& sender, const NotifyTarget& target, double seconds) {
  const double until = sender.services().now() + seconds;
  sender.rate_change([&](WebhookSender::RateWindow& window) {
    window.held_until[target.url] = until;
    window.spacing[target.url] = seconds;
    return 0;
  });
}

// Does nothing for an address that has no spacing from an earlier 429. With a spacing of 5 and a
// post that ended at 200, the next one may start at 205.
void space_after_post(WebhookSender& sender, const NotifyTarget& target) {
  const double now = sender.services().now();
  sender.rate_change([&](WebhookSender::RateWindow& window) {
    const auto spacing = window.spacing.find(target.url);
    if (spacing == window.spacing.end()) return 0;
    double& held = window.held_until[target.url];
    // The larger value wins, so that a longer hold already in place is not shortened; an address
    // without a hold starts from 0 here.
    held = std::max(held, now + spacing->second);
    return 0;
  });
}

// Waits until the address may be posted to again; false when that is past the budget or the
// sender stops.
bool wait_out_hold(WebhookSender& sender, const NotifyTarget& target, double& budget) {
  const WebhookServices& services = sender.services();
  const double hold = sender.rate_change([&](WebhookSender::RateWindow& window) {
    const auto found = window.held_until.find(target.url);
    if (found == window.held_until.end()) return 0.0;
    const double left = found->second - services.now();
    // A hold that has run out is removed, and the 0 returned lets the post go ahead even while the
    // sender is stopping.
    if (left <= 0) window.held_until.erase(found);
    return std::max(left, 0.0);
  });
  if (hold <= 0) return true;
  // A hold longer than the remaining budget is refused at once, without sleeping part of it.
  if (hold > budget || webhook_stop_requested(sender)) return false;
  services.wait_or_stop(hold, *sender.current_stop());
  budget -= hold;
  return !webhook_stop_requested(sender);
}

// Tries one target until it takes the message or is given up; spends from the shared budget.
void deliver_to(WebhookSender& sender, const NotifyTarget& target, const WebhookMessage& message,
                double& budget) {
  const WebhookServices& services = sender.services();
  const NotifySettings& settings = *message.settings;
  const bool is_career = message.event == kCareerEvent;
  // "retries" counts all posts, the first included: 3 means three posts, and 0 or less still means
  // one.
  const i64 attempts = std::max<i64>(1, settings.retries);
  const std::string label = webhook_target_label(target);
  for (i64 attempt = 1;; ++attempt) {
    if (!wait_out_hold(sender, target, budget)) {
      // wait_out_hold returns false for a stop and for a spent budget alike, so the stop is asked
      // for again to give the right reason.
      const bool stopping = webhook_stop_requested(sender);
      services.log(2, stopping ? fmt::format("[webhook] shutting down - giving up on {}", label)
                               : fmt::format("[webhook] giving up on {}: it asked not to be "
                                             "posted to for longer than the retry budget",
                                             label));
      webhook_report_undelivered(sender, is_career, label,
                                 stopping ? "Velmor shutting down" : "the retry budget spent");
      return;
    }
    const SendOutcome outcome =
        webhook_send_once(services, target, message, settings, sender.chat_hosts());
    // Done whatever the outcome, since after a success too the next message to this address must
    // keep the spacing.
    space_after_post(sender, target);
    std::optional<double> retry_after;
    if (outcome.error) {
      const std::string reason = "could not connect (" + *outcome.error + ")";
      webhook_record_attempt(sender, false, label + ": " + reason);
      services.log(2, fmt::format("[webhook] {} failed: {}", label, reason));
    } else {
      const PostAnswer& answer = *outcome.answer;
      if (outcome.ok) {
        webhook_record_attempt(sender, true, fmt::format("{}: HTTP {}", label, answer.status));
        services.log(1, fmt::format("[webhook] delivered to {} (HTTP {})", label, answer.status));
        return;
      }
      webhook_record_attempt(sender, false,
                             fmt::format("{}: HTTP {} {}", label, answer.status,
                                         py_str_prefix(answer.body, kStatsBodyLength)));
      services.log(2, fmt::format("[webhook] {} rejected the delivery: HTTP {} {}", label,
                                  answer.status, py_str_prefix(answer.body, kLogBodyLength)));
      // Client errors other than 429 would be answered the same way again, so they end this
      // target. Any other status outside 200 to 299, and a failed connection, go on to the retry.
      if (answer.status >= 400 && answer.status <= 499 && answer.status != 429) {
        sender.stats_change([](WebhookStats& stats) { ++stats.permanent_failures; });
        services.log(2, fmt::format("[webhook] {} answered HTTP {} - a permanent refusal (wrong "
                                    "or deleted webhook, or a rejected payload); not retrying",
                                    label, answer.status));
        webhook_report_undelivered(sender, is_career, label, "a permanent refusal");
        return;
      }
      if (answer.status == 429) retry_after = answer.retry_after;
    }
    if (attempt >= attempts) {
      services.log(2, fmt::format("[webhook] giving up on {} after {} attempt(s)", label, attempt));
      webhook_report_undelivered(sender, is_career, label,
                                 fmt::format("{} failed attempts", attempt));
      return;
    }
    // Without a Retry-After the waits are 2, 8 and 32 seconds, then 120, where the cap cuts 128
    // short. A Retry-After is held between 0 and 60, so 90 becomes 60.
    const double wait =
        retry_after
            ? std::min(std::max(*retry_after, 0.0), kLongestRetryAfter)
            : std::min(2.0 * std::pow(4.0, static_cast<double>(attempt - 1)), kLongestBackOff);
    // The same time is slept at the end of this round, so after a full wait the hold has run out
    // and is not charged to the budget again.
    if (retry_after) hold_target(sender, target, wait);
    if (webhook_stop_requested(sender)) {
      services.log(2, fmt::format("[webhook] shutting down - giving up on {} after {} attempt(s)",
                                  label, attempt));
      webhook_report_undelivered(sender, is_career, label, "Velmor shutting down");
      return;
    }
    // With many attempts allowed and no Retry-After, the waits 2, 8, 32 and 120 use 162 of the 180
    // seconds. The next 120 no longer fits the 18 left, so an untouched budget gives a failing
    // target five posts.
    if (wait > budget) {
      services.log(2, fmt::format("[webhook] giving up on {} after {} attempt(s): the next wait "
                                  "({:.0f}s) is past this delivery's retry budget ({:.0f}s of "
                                  "waiting, all targets together)",
                                  label, attempt, std::nearbyint(wait), kRetryBudgetSeconds));
      webhook_report_undelivered(sender, is_career, label, "the retry budget spent");
      return;
    }
    services.log(1, fmt::format("[webhook] retry {}/{} for {} in {:.1f}s", attempt + 1, attempts,
                                label, wait));
    // If a stop cuts this wait short, an address without a hold is still posted to once more
    // before the stop check ends the loop.
    services.wait_or_stop(wait, *sender.current_stop());
    budget -= wait;
  }
}

// The JSON comes first, under "payload_json", then one part per file. The line break before each
// boundary belongs to the boundary and not to the file's bytes, and the final one needs its two
// closing dashes to end the body.
std::string multipart_body(const std::string& boundary, const WebhookMessage& message) {
  std::string body = "--" + boundary + "\r\n";
  body += "Content-Disposition: form-data; name=\"payload_json\"\r\n\r\n";
  body += webhook_json_text(message.payload) + "\r\n";
  for (const WebhookAttachment& file : message.files) {
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + file.field + "\"; filename=\"" +
            file.filename + "\"\r\n";
    body += "Content-Type: " + file.content_type + "\r\n\r\n";
    body += file.bytes + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return body;
}

}  // namespace

ChatHosts::ChatHosts(std::vector<std::string> extra) : extra_(std::move(extra)) {
  // contains compares exactly, so the extra hosts are brought to one form here: " Chat.Local "
  // becomes "chat.local".
  for (std::string& host : extra_) host = to_lower(py_strip(host));
}

bool ChatHosts::contains(std::string_view host) const {
  return std::ranges::find(kChatServiceHosts, host) != std::end(kChatServiceHosts) ||
         std::ranges::find(extra_, host) != extra_.end();
}

bool webhook_is_chat_host(std::string_view url, const ChatHosts& hosts) {
  const auto host = url_host(url);
  // An address whose host cannot be read is no chat host, and without a set format it is sent the
  // JSON report.
  return host && hosts.contains(*host);
}

// An explicit format wins over the host; any other value, an empty one included, leaves the choice
// to the address.
std::string_view webhook_target_format(const NotifyTarget& target, const ChatHosts& hosts) {
  if (target.format == "json") return "json";
  if (target.format == "discord") return "discord";
  return webhook_is_chat_host(target.url, hosts) ? "discord" : "json";
}

// Keeps the order of the settings, which is also the order in which targets draw on the shared
// retry budget.
std::vector<NotifyTarget> webhook_active_targets(const NotifySettings& settings) {
  std::vector<NotifyTarget> active;
  for (const NotifyTarget& target : settings.targets) {
    if (target.enabled && !py_strip(target.url).empty()) active.push_back(target);
  }
  return active;
}

std::string webhook_target_label(const NotifyTarget& target) {
  if (const std::string_view name = py_strip(target.name); !name.empty()) return std::string(name);
  // Labels end up in logs and stats, so the fallback is the host alone: the path of a Discord
  // webhook address carries its token.
  return url_host(target.url).value_or("webhook");
}

std::string webhook_json_text(const DynValue& value) { return json_dumps(value, kJsonSpaced); }

SendOutcome webhook_send_once(const WebhookServices& services, const NotifyTarget& target,
                              const WebhookMessage& message, const NotifySettings& settings,
                              const ChatHosts& hosts) {
  // The setting is in milliseconds and has a floor of half a second: 200 gives 0.5, not 0.2.
  const double timeout =
      std::max(static_cast<double>(settings.timeout_ms) / 1000.0, kShortestTimeout);
  std::string body;
  std::string content_type = "application/json";
  // A JSON target gets the report without files. A chat target gets the files only while the "art"
  // section is on; otherwise its payload goes as plain JSON.
  if (webhook_target_format(target, hosts) == "json") {
    body = webhook_json_text(message.report);
  } else if (!section_on(settings.sections, "art") || message.files.empty()) {
    body = webhook_json_text(message.payload);
  } else {
    const std::string boundary = services.new_boundary();
    body = multipart_body(boundary, message);
    content_type = "multipart/form-data; boundary=" + boundary;
  }
  PostResult result = services.post(target.url, body, content_type, timeout);
  // The text alternative means that no HTTP answer came. Exactly one of error and answer is set,
  // and deliver_to relies on that when it reads the answer.
  if (auto* error = std::get_if<std::string>(&result)) {
    return {.ok = false, .error = std::move(*error)};
  }
  PostAnswer answer = std::get<PostAnswer>(std::move(result));
  const bool ok = answer.status >= 200 && answer.status <= 299;
  return {.ok = ok, .answer = std::move(answer)};
}

// The group must not be empty, since back() needs an element. The newest message's settings, event
// and alert flag decide for the whole group.
void webhook_deliver(WebhookSender& sender, const std::vector<WebhookMessage>& messages) {
  const WebhookMessage& last = messages.back();
  const u64 count = messages.size();
  if (!rate_cap_pass(sender, last, count)) return;
  // Counts the messages that were folded away: a group of three adds 2.
  if (count > 1) sender.stats_change([&](WebhookStats& stats) { stats.coalesced += count - 1; });
  // Read and reset only after the cap is passed, so that a dropped group leaves the tally for a
  // later one.
  const u64 suppressed = sender.rate_change(
      [](WebhookSender::RateWindow& window) { return std::exchange(window.suppressed, 0); });

  WebhookMessage message = last;
  merge_note_add(message, count, suppressed);
  // One budget serves all targets: waiting for an early one leaves less for those after it, though
  // a target that is not on hold still gets its first post.
  double budget = kRetryBudgetSeconds;
  for (const NotifyTarget& target : webhook_active_targets(*message.settings)) {
    deliver_to(sender, target, message, budget);
  }
}

}  // namespace velmor::services
