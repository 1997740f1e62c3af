/*
 * Gives the models routes their common reply and body handling. Values and errors both end in
 * models_json_reply, so they share the content type and the no-store header.
 */
#include "web/models/models_reply.h"

#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "web/validation/json_body.h"

namespace velmor::web {
namespace {

constexpr std::string_view kModelsJsonType = "application/json; charset=utf-8";
// Nesting limit handed to the strict parser, which bounds how deep a small body can go.
constexpr size_t kDeepestBody = 128;

}  // namespace

Reply models_json_reply(int status, const DynValue& value) {
  return Reply(status, kModelsJsonType, json_dumps(value, kJsonTight))
      .with_header("cache-control", "no-store");
}

Reply models_error_reply(int status, std::string_view text) {
  return models_json_reply(status, DynObject{{"error", text}});
}

Reply models_reply(const ModelsAnswer& result) {
  if (const auto* value = std::get_if<DynValue>(&result)) return models_json_reply(200, *value);
  return models_error_reply(400, std::get<std::string>(result));
}

// Two kinds of failure leave here differently: a body that is faulty or too large throws, while
// text that is not JSON returns a refusal for the caller to answer. The size is checked before
// parsing, and a body of exactly the limit passes.
ModelsAnswer models_body_value(const Request& request, size_t limit) {
  body_fault_refuse(request);
  if (request.body.size() > limit) {
    throw Refusal(text_reply(413, "Failed to buffer the request body: length limit exceeded"));
  }
  StrictJson value = ::velmor::strict_json_parse(request.body, kDeepestBody);
  if (!value) return models_refusal("the body is not JSON: " + value.error());
  return std::move(*value);
}

}  // namespace velmor::web
