/*
 * Receives webhook posts, decides how each is answered and keeps a ledger of the attempts.
 * WebhookSite::exchange looks the hook up by its full path, opens a ledger entry and lets answer
 * handle a POST to a live hook; afterwards it adds the status and stores the entry. The body
 * readers throw Refused for a malformed message, and answer turns that into a 400 unless a fault
 * or the rate limit comes first. Hooks carry state from call to call: planned faults are used up
 * in order, and the times of accepted posts feed the rate limit.
 */
#include "practice/outside/webhook_receivers.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/json/json.h"
#include "core/text/text.h"
#include "core/time/date_time.h"
#include "core/value/value.h"

namespace velmor::practice {
namespace {

// The chat service's limits on one message.
constexpr size_t kLongestContent = 2000;
constexpr size_t kLongestFieldName = 256;
constexpr size_t kLongestFieldValue = 1024;
constexpr size_t kLongestDescription = 4096;
constexpr std::string_view kAttachmentScheme = "attachment://";

// Thrown by the body readers below and caught in WebhookSite::answer, so they may be called only
// from within its try block.
struct Refused {
  std::string why;
};

HttpAnswer json_answer(int status, const DynValue& value) {
  return {.status = status,
          .headers = {{"Content-Type", "application/json"}},
          .body = json_dumps(value)};
}

HttpAnswer refusal(int status, std::string_view why) {
  return json_answer(status, DynObject{{"message", why}, {"code", status}});
}

// A text that does not parse and valid JSON of another kind, such as an array, end in the same
// refusal.
DynValue one_object(std::string_view text) {
  const auto value = attempt([&] { return json_loads_value(text); });
  if (!value || !value->is_object()) throw Refused{"the body is not one JSON object"};
  return *value;
}

// The headers are the raw text before the blank line, with the line breaks between them kept.
struct Part {
  std::string headers;
  std::string content;
};

// The parts of a body laid out exactly as the sender writes it, or Refused.
std::vector<Part> multipart_parts(std::string_view body, std::string_view boundary) {
  const std::string opening = "--" + std::string(boundary) + "\r\n";
  // The line break before a boundary belongs to the boundary, so it is not counted into the part's
  // content.
  const std::string between = "\r\n--" + std::string(boundary);
  if (!body.starts_with(opening))
    throw Refused{"the multipart body does not open with its boundary"};
  std::vector<Part> parts;
  size_t at = opening.size();
  // At the top of each round "at" stands on the first byte of a part's headers. The loop ends only
  // by returning or throwing, and it returns after at least one part, which chat_multipart relies
  // on when it takes front().
  for (;;) {
    const size_t headers_end = body.find("\r\n\r\n", at);
    if (headers_end == std::string_view::npos) throw Refused{"a part has no end of its headers"};
    const size_t content_end = body.find(between, headers_end + 4);
    if (content_end == std::string_view::npos) throw Refused{"a part is not closed"};
    parts.push_back({std::string(body.substr(at, headers_end - at)),
                     std::string(body.substr(headers_end + 4, content_end - headers_end - 4))});
    at = content_end + between.size();
    // After a boundary, "--" and a line break must be the whole rest of the body; a line break
    // alone opens another part. Bytes after the closing boundary are therefore refused.
    if (body.substr(at) == "--\r\n") return parts;
    if (body.substr(at, 2) != "\r\n") throw Refused{"the multipart body is not closed"};
    at += 2;
  }
}

// file_names repeats the names held in files, in the same order, for attachments_check. Both stay
// empty for a plain JSON body.
struct ChatForm {
  DynValue payload;
  DynArray files;
  std::vector<std::string> file_names;
};

ChatForm chat_multipart(const HttpCall& call, std::string_view content_type) {
  const size_t mark = content_type.find("boundary=");
  if (mark == std::string_view::npos) throw Refused{"the multipart body names no boundary"};
  const std::vector<Part> parts = multipart_parts(call.body, content_type.substr(mark + 9));
  // The headers are compared whole, so even an added Content-Type on this part is refused.
  if (parts.front().headers != "Content-Disposition: form-data; name=\"payload_json\"") {
    throw Refused{"the first part is not payload_json alone"};
  }
  ChatForm form{.payload = one_object(parts.front().content)};
  // Part 0 is the payload, so part 1 must be files[0], part 2 files[1] and so on; a gap or a
  // swapped number is refused.
  for (size_t index = 1; index < parts.size(); ++index) {
    const std::string field = fmt::format("files[{}]", index - 1);
    const std::string& headers = parts[index].headers;
    const std::string prefix =
        "Content-Disposition: form-data; name=\"" + field + "\"; filename=\"";
    const size_t name_end = headers.find("\"\r\nContent-Type: ");
    // The last test keeps the length below from wrapping around: if the line break follows the
    // opening quote at once, that quote is found as the closing one and name_end is prefix.size()
    // - 1.
    if (!headers.starts_with(prefix) || name_end == std::string::npos || name_end < prefix.size()) {
      throw Refused{"file part " + field + " is not laid out as a file"};
    }
    const std::string filename = headers.substr(prefix.size(), name_end - prefix.size());
    // 17 is the length of the text searched for above: the quote, the line break and
    // "Content-Type: ".
    const std::string type = headers.substr(name_end + 17);
    form.file_names.push_back(filename);
    // The ledger gets the file's size and whether it starts like a PNG, not its bytes.
    form.files.emplace_back(DynObject{{"field", field},
                                      {"filename", filename},
                                      {"content_type", type},
                                      {"size", parts[index].content.size()},
                                      {"png", parts[index].content.starts_with("\x89PNG")}});
  }
  return form;
}

// Walks the payload through all nested arrays and objects, since a reference may stand at any
// depth. With a plain JSON body the list of files is empty, so any attachment reference is
// refused.
void attachments_check(const DynValue& value, const std::vector<std::string>& files) {
  if (const std::string* text = value.as_string(); text && text->starts_with(kAttachmentScheme)) {
    const std::string name = text->substr(kAttachmentScheme.size());
    if (std::ranges::find(files, name) == files.end()) {
      throw Refused{"attachment://" + name + " names no file of this message"};
    }
  }
  for (const DynValue& item : value.items()) attachments_check(item, files);
  for (const auto& [key, member] : value.members()) attachments_check(member, files);
}

// A text of exactly the limit passes: 2000 characters of content are taken, 2001 are not.
void chat_limits_check(const DynValue& payload) {
  if (char_count(payload["content"].text()) > kLongestContent) throw Refused{"content is too long"};
  for (const DynValue& embed : payload["embeds"].items()) {
    if (char_count(embed["description"].text()) > kLongestDescription) {
      throw Refused{"an embed description is too long"};
    }
    for (const DynValue& field : embed["fields"].items()) {
      if (char_count(field["name"].text()) > kLongestFieldName)
        throw Refused{"a field name is too long"};
      if (char_count(field["value"].text()) > kLongestFieldValue) {
        throw Refused{"a field value is too long"};
      }
    }
  }
}

// The chat-style receiver's reading of a body, or Refused.
ChatForm chat_form_read(const HttpCall& call, std::string_view content_type) {
  ChatForm form = content_type.starts_with("multipart/form-data")
                      ? chat_multipart(call, content_type)
                      : ChatForm{.payload = one_object(call.body)};
  chat_limits_check(form.payload);
  attachments_check(form.payload, form.file_names);
  return form;
}

// Without a fixed retry_after, accepted must not be empty, as its front is read. The caller makes
// sure of that by coming here only when a limit above 0 has been reached.
HttpAnswer too_many_requests(const HookRateLimit& rate, const std::deque<double>& accepted,
                             double now) {
  // With a window of 60, the oldest post at 100 and the clock at 130, the wait is 100 + 60 - 130 =
  // 30 seconds.
  const double retry_after =
      rate.retry_after.value_or(accepted.front() + rate.window_seconds - now);
  switch (rate.form) {
    case RetryAfterForm::Header: {
      HttpAnswer answer = refusal(429, "You are being rate limited.");
      answer.headers.emplace_back("Retry-After", fmt::format("{}", retry_after));
      return answer;
    }
    case RetryAfterForm::JsonBody:
      return json_answer(
          429, DynObject{{"message", "You are being rate limited."}, {"retry_after", retry_after}});
    case RetryAfterForm::Date: {
      HttpAnswer answer = refusal(429, "You are being rate limited.");
      answer.headers.emplace_back(
          "Retry-After", format_time(utc_time_of(now + retry_after), "%a, %d %b %Y %H:%M:%S GMT"));
      return answer;
    }
  }
  return refusal(429, "You are being rate limited.");
}

// Any name but "json" and "date", also an empty one, means the header form.
RetryAfterForm form_of(std::string_view name) {
  if (name == "json") return RetryAfterForm::JsonBody;
  if (name == "date") return RetryAfterForm::Date;
  return RetryAfterForm::Header;
}

}  // namespace

// Both first hooks can be called "main" because the map's keys include the path of their kind.
WebhookSite::WebhookSite(const Clock& clock) : clock_(clock) {
  hooks_set(DynObject{{"hooks", DynArray{DynObject{{"name", "main"}, {"kind", "chat"}},
                                         DynObject{{"name", "main"}, {"kind", "json"}}}}});
}

void WebhookSite::hooks_set(const DynValue& plan) {
  // Usage goes with the old hooks: accepted times, unused faults and the gone mark all start
  // afresh.
  hooks_.clear();
  for (const DynValue& row : plan["hooks"].items()) {
    WebhookHook hook{.kind = row["kind"].text() == "chat" ? HookKind::Chat : HookKind::Json};
    const DynValue& rate = row["rate_limit"];
    // A limit that cannot be read becomes 0, which means none. retry_after is set only if the plan
    // has the key, as its absence asks for a wait worked out from the window.
    hook.rate_limit = {.limit = py_int_or_zero(rate["limit"]),
                       .window_seconds = py_float_or(rate["window"], 60),
                       .retry_after = rate.contains("retry_after")
                                          ? std::optional(py_float_or(rate["retry_after"], 1))
                                          : std::nullopt,
                       .form = form_of(rate["form"].text())};
    for (const DynValue& fault : row["faults"].items()) {
      hook.faults.push_back({.status = static_cast<int>(py_int_or_zero(fault["status"])),
                             .drop = fault["drop"].truthy(),
                             .delay = py_float_or(fault["delay"], 0),
                             .gone = fault["gone"].truthy()});
    }
    const std::string_view prefix = hook.kind == HookKind::Chat ? kChatHooksPath : kJsonHooksPath;
    // The key has the form that exchange looks up. A later row of the same kind and name replaces
    // the earlier one.
    hooks_[std::string(prefix) + row["name"].text()] = std::move(hook);
  }
}

std::optional<HookDelivery> WebhookSite::exchange(const HttpCall& call, std::string_view path) {
  const bool chat = path.starts_with(kChatHooksPath);
  if (!chat && !path.starts_with(kJsonHooksPath)) return std::nullopt;
  // An HttpAnswer is made here only to use its header lookup on the headers of the call.
  const std::string content_type =
      HttpAnswer{.headers = call.headers}.header("content-type").value_or("");
  DynObject entry{
      {"hook", path},
      {"kind", chat ? "chat" : "json"},
      {"at", clock_.now()},
      {"user_agent", HttpAnswer{.headers = call.headers}.header("user-agent").value_or("")},
      {"content_type", content_type},
      {"payload", nullptr},
      {"files", DynArray{}}};
  const auto found = hooks_.find(path);
  HookDelivery delivery;
  // The method is checked first, so a GET to an unknown hook gives 405 and not 404.
  if (call.method != "POST") {
    delivery.answer = refusal(405, "405: Method Not Allowed");
  } else if (found == hooks_.end() || found->second.gone) {
    delivery.answer = refusal(404, "Unknown Webhook");
  } else {
    delivery = answer(found->second, call, entry);
  }
  // A dropped connection has no answer and leaves an empty status in the ledger.
  entry.set("status", delivery.answer ? DynValue(delivery.answer->status) : DynValue());
  ledger_.emplace_back(std::move(entry));
  return delivery;
}

HookDelivery WebhookSite::answer(WebhookHook& hook, const HttpCall& call, DynObject& entry) {
  // Every attempt is read into the ledger, also one that a fault or the rate limit answers.
  std::optional<std::string> refused;
  try {
    if (hook.kind == HookKind::Chat) {
      ChatForm form = chat_form_read(call, entry["content_type"].text());
      entry.set("payload", std::move(form.payload));
      entry.set("files", std::move(form.files));
    } else {
      entry.set("payload", one_object(call.body));
    }
  } catch (const Refused& refusal_reason) {
    // Only noted here, so that a fault or the rate limit can still answer a malformed post first.
    refused = refusal_reason.why;
    entry.set("refused", *refused);
  }

  const double now = clock_.now();
  if (!hook.faults.empty()) {
    const HookFault fault = hook.faults.front();
    // The fault is taken off before it acts, so it meets one attempt only. One that sets nothing
    // is used up too, and the post is then handled as usual.
    hook.faults.pop_front();
    entry.set("fault", true);
    // Marked before the drop is looked at: a fault with both drops this attempt and gives 404 from
    // the next one on.
    if (fault.gone) hook.gone = true;
    if (fault.drop) return {};
    if (fault.gone) return {.answer = refusal(404, "Unknown Webhook")};
    if (fault.status) return {.answer = refusal(fault.status, "planned fault")};
    // Like the other faults that answer, this returns before the post is counted towards the rate
    // limit.
    if (fault.delay > 0) return {.answer = HttpAnswer{.status = 204}, .delay_seconds = fault.delay};
  }
  HookRateLimit& rate = hook.rate_limit;
  // A post leaves the window at its very end: one accepted at 100 with a window of 60 no longer
  // counts at 160.
  while (!hook.accepted_at.empty() && hook.accepted_at.front() <= now - rate.window_seconds) {
    hook.accepted_at.pop_front();
  }
  if (rate.limit > 0 && static_cast<i64>(hook.accepted_at.size()) >= rate.limit) {
    return {.answer = too_many_requests(rate, hook.accepted_at, now)};
  }
  if (refused) return {.answer = refusal(400, *refused)};
  // Only accepted posts are counted, so retries that met a 429 or a 400 do not lengthen the wait.
  hook.accepted_at.push_back(now);
  return {.answer = HttpAnswer{.status = hook.kind == HookKind::Chat ? 204 : 200}};
}

}  // namespace velmor::practice
