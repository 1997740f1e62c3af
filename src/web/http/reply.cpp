/*
 * Builds replies from JSON, text or a redirect target. The JSON helpers serialise at once, so a
 * reply carries finished text and no longer depends on the value it came from.
 */
#include "web/http/reply.h"

#include "core/json/json.h"
#include "core/value/refusal.h"

namespace velmor::web {

Reply::Reply(const DynValue& json) : Reply(200, kJsonType, json_dumps(json)) {}

Reply::Reply(DynObject json) : Reply(DynValue(std::move(json))) {}

// A status outside 100 to 999, such as 1000, becomes 500, which keeps the status at three digits.
Reply::Reply(int status, std::string_view content_type, std::string body)
    : status(status >= 100 && status <= 999 ? status : 500),
      headers{{"content-type", content_type}},
      body(std::move(body)) {}

Reply Reply::with_header(std::string_view name, std::string_view value) && {
  // Replaces a field already there, such as the content type, instead of adding a second.
  headers.set(name, value);
  return std::move(*this);
}

Reply json_reply(int status, const DynValue& json) { return {status, kJsonType, json_dumps(json)}; }

Reply detail_reply(int status, DynValue detail) {
  return json_reply(status, DynObject{{"detail", std::move(detail)}});
}

Reply success_reply() { return DynObject{{"success", true}}; }

Reply failure_detail(std::string_view detail, int status) {
  return json_reply(status, refusal_reply(detail));
}

Reply text_reply(int status, std::string text) { return {status, kPlainTextType, std::move(text)}; }

Reply redirect_reply(int status, std::string_view location) {
  Reply reply;
  reply.status = status;
  reply.headers.set("location", location);
  return reply;
}

Reply internal_error_reply() { return text_reply(500, "Internal Server Error"); }

// The base is initialised before the member, so the body is read before the reply is moved.
Refusal::Refusal(Reply reply) : Error("HTTPException", reply.body), reply_(std::move(reply)) {}

}  // namespace velmor::web
