// From the bytes of a request's body to the value that a route checks.
#pragma once

#include "core/value/detail_value.h"
#include "web/http/request.h"
#include "web/validation/dialect.h"

namespace velmor::web {

// In the Automation dialect a lone surrogate escape reads as this character, U+10FFFE. A reply that
// holds it cannot be sent, so a route must not store a text that does.
inline constexpr std::string_view kLoneSurrogateMark = "\xF4\x8F\xBF\xBE";

bool is_json_content_type(std::string_view content_type);

// Throws the Refusal of a body that the server could not take whole (413 or 400).
void body_fault_refuse(const Request& request);

// The JSON value of the body; null when the body is empty, and its text when it was not sent as
// JSON. Throws the Refusal 413, 400 or 422 for a body that is too long, undecodable or not JSON.
DetailValue body_input_read(const Request& request, Dialect dialect);

}  // namespace velmor::web
