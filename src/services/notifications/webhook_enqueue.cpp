/*
 * Runs on the caller's thread and turns a request into a queued message. The checks on the
 * settings come first, then room is made in the queue, the mention is put into the chat form, the
 * sender thread is started if needed and the message is pushed. The chat form and the report are
 * both built here and travel together. The queue and the counters belong to the sender and are
 * reached through its locking methods.
 */
#include "services/notifications/webhook_enqueue.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"
#include "core/value/value.h"
#include "services/notifications/webhook_delivery.h"

namespace velmor::services {
namespace {

constexpr std::string_view kCareerEvent = "career_complete";
constexpr std::string_view kPingKinds[] = {"users", "roles"};

// An event given in the request wins even when it is empty. Otherwise a truthy "event" of the
// report is turned into text, and without one the name is "".
std::string event_name_of(const WebhookRequest& request) {
  if (request.event) return *request.event;
  if (request.report && request.report->is_object()) {
    const DynValue& event = (*request.report)["event"];
    if (event.truthy()) return py_str(event);
  }
  return {};
}

// False when the new message is to be dropped.
bool queue_bound_keep(WebhookSender& sender, std::string_view event) {
  // Stop entries count here too. At 256 entries one message is removed before the new one goes in,
  // so the length stays at 256.
  if (sender.entries() < kWebhookQueueLimit) return true;
  const WebhookServices& services = sender.services();
  if (std::optional<WebhookMessage> removed = sender.remove_oldest_droppable()) {
    sender.stats_change([](WebhookStats& stats) { ++stats.dropped_queue; });
    services.log(1, fmt::format("[webhook] queue full ({}) - dropped the oldest {} alert",
                                kWebhookQueueLimit, removed->event));
    return true;
  }
  // Nothing removable is left, so a further career report goes in past the limit, as entry 257,
  // while another event is dropped.
  if (event == kCareerEvent) return true;
  sender.stats_change([](WebhookStats& stats) { ++stats.dropped_queue; });
  services.log(1, fmt::format("[webhook] queue full ({}) of career reports - dropped a new alert",
                              kWebhookQueueLimit));
  return false;
}

bool parse_holds(const DynArray& parse, std::string_view kind) {
  return std::ranges::any_of(
      parse, [&](const DynValue& item) { return item.is_string() && item.text() == kind; });
}

// The mention before the content, and mentions of users, roles and everyone allowed. Throws
// Error when "allowed_mentions" cannot be read as an object with a list.
void mention_add(DynValue& chat, const std::string& mention) {
  const std::string current(
      py_strip(chat["content"].truthy() ? py_str(chat["content"]) : std::string()));
  chat.set("content", current.empty() ? mention : std::string(py_strip(mention + " " + current)));

  DynObject allowed =
      chat["allowed_mentions"].truthy() ? py_dict_from(chat["allowed_mentions"]) : DynObject{};
  DynArray parse = allowed["parse"].truthy() ? py_list(allowed["parse"]) : DynArray{};
  // A kind with its own list of ids stays out of "parse", because Discord refuses a message that
  // names it in both places: {"users": ["1"]} gets parse ["roles", "everyone"].
  for (const std::string_view kind : kPingKinds) {
    if (!parse_holds(parse, kind) && !allowed[kind].truthy()) parse.emplace_back(kind);
  }
  if (!parse_holds(parse, "everyone")) parse.emplace_back("everyone");
  allowed.set("parse", std::move(parse));
  chat.set("allowed_mentions", std::move(allowed));
}

}  // namespace

bool webhook_enqueue(WebhookSender& sender, std::shared_ptr<const NotifySettings> settings,
                     WebhookRequest request) {
  if (!settings->enabled) return false;
  if (webhook_active_targets(*settings).empty()) return false;
  const std::string event = event_name_of(request);
  if (!notify_event_allowed(settings->events, event)) return false;
  // Comes after the other checks because it may remove a queued message, which a refused event
  // must not cost.
  if (!queue_bound_keep(sender, event)) return false;

  const bool pings = request.mention.value_or(event == "needs_attention");
  DynValue chat = request.payload ? std::move(*request.payload)
                                  : DynValue(DynObject{{"content", request.title}});
  if (pings && !settings->mention.empty()) {
    const std::string mention = mention_text(settings->mention);
    // A payload that is not an object is queued without the mention.
    if (!mention.empty() && chat.is_object()) {
      try {
        mention_add(chat, mention);
      } catch (const Error& error) {
        sender.services().log(2, "[webhook] could not queue a delivery: " + error.message());
        return false;
      }
    }
  }
  // A failed start is not reported: the message waits in the queue until a later enqueue starts
  // the thread.
  webhook_sender_spawn(sender);
  DynValue report = request.report ? std::move(*request.report)
                                   : DynValue(DynObject{{"headline", request.title}});
  webhook_queue_push(sender, WebhookMessage{.files = std::move(request.files),
                                            .title = std::move(request.title),
                                            .event = event,
                                            .payload = std::move(chat),
                                            .report = std::move(report),
                                            .settings = std::move(settings),
                                            .alert = request.alert});
  return true;
}

}  // namespace velmor::services
