/*
 * Turns the raw bytes of a request body into the value that the validator walks. body_input_read
 * runs the steps in order: a body that could not be buffered is refused, an empty one becomes
 * null, one without a JSON content type becomes a string, and the rest is decoded to text and then
 * parsed. The dialect decides how bytes are decoded and whether the parsed value is reworked
 * afterwards.
 */
#include "web/validation/json_body.h"

#include "core/json/json.h"
#include "core/text/regex.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "web/validation/body_text.h"
#include "web/validation/validation_error.h"

namespace velmor::web {
namespace {

DetailValue raw_text(std::string_view body, Dialect dialect) {
  if (dialect != Dialect::Data && !is_valid_utf8(body)) {
    throw Error("UnicodeDecodeError", "a non-UTF-8 body in the 422 handler");
  }
  return detail_string(utf8_lossy(body));
}

std::string json_text(std::string_view body, Dialect dialect) {
  if (dialect != Dialect::Data) {
    if (auto text = decode_text_bom(body)) return std::move(*text);
  } else if (is_valid_utf8(body)) {
    return std::string(without_bom(body));
  }
  throw Refusal(detail_reply(400, "There was an error parsing the body"));
}

DetailValue parse(std::string_view text) {
  try {
    return py_json_loads(text);
  } catch (const JSONDecodeError& error) {
    // The location ends in the reader's position in the text, not in a field name, and the echoed
    // input is an empty object whatever was sent.
    throw Refusal(validation_error_reply({{.fault = InputFault::JsonInvalid,
                                           .loc = {"body", error.pos},
                                           .input = {.kind = DetailValue::Kind::Object},
                                           .reader_error = error.msg}}));
  }
}

// The text is valid JSON, so every backslash in it begins an escape.
std::string with_lone_surrogates_marked(std::string_view text) {
  // A proper pair and an escaped backslash are consumed whole, so that group 1 is set for a lone
  // surrogate alone. Where two backslashes stand before ud800, the last alternative takes both and
  // the ud800 after them stays plain text.
  static const Regex kEscape(
      R"((?i)\\ud[89ab][0-9a-f]{2}\\ud[c-f][0-9a-f]{2}|(\\ud[89a-f][0-9a-f]{2})|\\\\)");
  return kEscape.replace_each(text, [](const RegexMatch& escape) {
    return std::string(escape.has(1) ? kLoneSurrogateMark : escape[0]);
  });
}

}  // namespace

bool is_json_content_type(std::string_view content_type) {
  const std::string type = ascii_lower(str_trim(content_type.substr(0, content_type.find(';'))));
  // Exactly two parts are needed: "application/problem+json; charset=utf-8" passes once cut at the
  // semicolon, while "application/json/x" gives three parts and fails.
  const auto parts = split(type, "/");
  return parts.size() == 2 && parts[0] == "application" &&
         (parts[1] == "json" || parts[1].ends_with("+json"));
}

void body_fault_refuse(const Request& request) {
  if (const auto& fault = request.body_fault) {
    throw Refusal(text_reply(fault->status, "Failed to buffer the request body: " + fault->reason));
  }
}

DetailValue body_input_read(const Request& request, Dialect dialect) {
  body_fault_refuse(request);
  if (request.body.empty()) return {};
  if (!is_json_content_type(utf8_lossy(request.headers.find("content-type").value_or("")))) {
    return raw_text(request.body, dialect);
  }

  const std::string text = json_text(request.body, dialect);
  DetailValue value = parse(text);
  if (dialect == Dialect::Data) return value_to_detail(py_json_load(value));
  if (dialect == Dialect::Automation) {
    // The first parse has already shown the text to be valid, which the pattern relies on, and its
    // errors point into the text as it was sent. A second parse is needed only if a mark was put
    // in.
    if (const auto marked = with_lone_surrogates_marked(text); marked != text) return parse(marked);
  }
  return value;
}

}  // namespace velmor::web
