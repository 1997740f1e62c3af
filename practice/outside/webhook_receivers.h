// Stand-ins for the webhook endpoints that Velmor posts to: a chat-style receiver, which takes the
// chat service's JSON or multipart form and refuses what that service refuses, and a plain JSON
// receiver. Each hook can be rate-limited and given planned faults, and every attempt goes into
// the ledger with its time on the practice clock.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/net/http_client.h"
#include "core/time/clock.h"
#include "core/value/dyn_value.h"

namespace velmor::practice {

// Below the practice server's origin: "<kChatHooksPath>/<hook>", reached as localhost so that an
// "auto" target takes it for a chat host, and "<kJsonHooksPath>/<hook>".
inline constexpr std::string_view kChatHooksPath = "/outside/chat/";
inline constexpr std::string_view kJsonHooksPath = "/outside/json/";

enum class HookKind { Chat, Json };

// How a hook over its rate limit says when to come back.
enum class RetryAfterForm { Header, JsonBody, Date };

struct HookRateLimit {
  i64 limit = 0;  // 0: none
  double window_seconds = 60;
  // Seconds to come back after; nothing: until the oldest post counted leaves the window.
  std::optional<double> retry_after;
  RetryAfterForm form = RetryAfterForm::Header;
};

// One planned fault, used up by the attempt that meets it.
struct HookFault {
  int status = 0;     // answer this status instead
  bool drop = false;  // close the connection without an answer
  double delay = 0;   // answer this many seconds late
  bool gone = false;  // 404 from here on
};

struct WebhookHook {
  HookKind kind = HookKind::Json;
  HookRateLimit rate_limit;
  std::deque<HookFault> faults;
  bool gone = false;
  std::deque<double> accepted_at;
};

struct HookDelivery {
  std::optional<HttpAnswer> answer;
  double delay_seconds = 0;
};

class WebhookSite {
 public:
  explicit WebhookSite(const Clock& clock);

  // The answer for a path below either receiver, or nothing.
  std::optional<HookDelivery> exchange(const HttpCall& call, std::string_view path);

  // {"hooks": [{"name", "kind": "chat"|"json", "rate_limit": {...}, "faults": [...]}]} replaces
  // every hook; the ledger stays.
  void hooks_set(const DynValue& plan);
  DynValue ledger() const { return ledger_; }

 private:
  HookDelivery answer(WebhookHook& hook, const HttpCall& call, DynObject& entry);

  const Clock& clock_;
  std::map<std::string, WebhookHook, std::less<>> hooks_;
  DynArray ledger_;
};

}  // namespace velmor::practice
