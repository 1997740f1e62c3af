// The reply forms of the models routes: compact JSON that is never cached, refusals as
// {"error": text}, and the request body read by the strict JSON grammar.
#pragma once

#include <string>
#include <variant>

#include "core/value/dyn_value.h"
#include "web/http/reply.h"
#include "web/http/request.h"

namespace velmor::web {

// A handler's answer: a value, or a refusal text.
using ModelsAnswer = std::variant<DynValue, std::string>;
inline ModelsAnswer models_refusal(std::string text) {
  return ModelsAnswer(std::in_place_index<1>, std::move(text));
}

Reply models_json_reply(int status, const DynValue& value);
Reply models_error_reply(int status, std::string_view text);
// A value with 200; a refusal text with 400.
Reply models_reply(const ModelsAnswer& result);

// The body within the route's limit as one JSON value, or "the body is not JSON: <why>". Throws
// the plain-text Refusal of a body that could not be taken whole.
ModelsAnswer models_body_value(const Request& request, size_t limit);

}  // namespace velmor::web
