/*
 * Reads a handler's input from its request and hands it over as checked fields or values. Each
 * body reader calls body_input_read anew, decides what an absent body means, and passes the rest
 * to the record validator or to the object check. Input that does not pass leaves as a thrown
 * Refusal, which RouteTable::run turns into the reply.
 */
#include "web/routing/route_call.h"

#include <stdexcept>

#include "web/validation/json_body.h"
#include "web/validation/validator.h"

namespace velmor::web {
namespace {

// Judged by the kind alone, so a body that was read as null counts as missing as well.
bool is_absent(const DetailValue& body) { return body.kind == DetailValue::Kind::Null; }

[[noreturn]] void refuse_body(InputFault fault, const DetailValue& body) {
  throw Refusal(validation_error_reply({{.fault = fault, .loc = {"body"}, .input = body}}));
}

DetailValue required(DetailValue body) {
  if (is_absent(body)) refuse_body(InputFault::Missing, body);
  return body;
}

// Hands back the reference it was given, so the result lives no longer than the argument.
// body_object_detail copies it into its return value before the temporary ends.
const DetailValue& checked_object(const DetailValue& body) {
  if (body.kind != DetailValue::Kind::Object) refuse_body(InputFault::DictType, body);
  return body;
}

DynValue as_object(const DetailValue& body) { return detail_to_value(checked_object(body)); }

}  // namespace

RouteCall::RouteCall(const Request& request, Dialect dialect, QueryPairs path_parameters)
    : request_(request), dialect_(dialect), path_parameters_(std::move(path_parameters)) {}

Fields RouteCall::body(const RequestModel& record) const {
  return validate_record(record, required(body_input_read(request_, dialect_)), dialect_);
}

Fields RouteCall::body_or_defaults(const RequestModel& record) const {
  const DetailValue body = body_input_read(request_, dialect_);
  // The defaults come from the record itself and go out without a pass through validate_record.
  if (is_absent(body)) return {value_to_detail(record_defaults(record)), {}};
  return validate_record(record, body, dialect_);
}

DynValue RouteCall::body_object() const {
  return as_object(required(body_input_read(request_, dialect_)));
}

DetailValue RouteCall::body_object_detail() const {
  return checked_object(required(body_input_read(request_, dialect_)));
}

DynValue RouteCall::body_object_or_empty() const {
  const DetailValue body = body_input_read(request_, dialect_);
  return is_absent(body) ? DynObject{} : as_object(body);
}

Fields RouteCall::parameters(const RequestModel& record) const {
  std::vector<Parameter> parameters;
  for (auto& [name, value] : query_string_parse(request_.query_string())) {
    parameters.push_back({"query", std::move(name), std::move(value)});
  }
  // These come last, so that a query cannot stand in for a piece of the path.
  for (const auto& [name, value] : path_parameters_) parameters.push_back({"path", name, value});
  return validate_parameters(record, parameters, dialect_);
}

// The reference points into this RouteCall and must not outlive it. An unknown name means that the
// handler and its route's pattern disagree, which is no fault of the client, so it is a
// logic_error and ends as a logged 500.
const std::string& RouteCall::path_text(std::string_view name) const {
  for (const auto& [parameter, value] : path_parameters_) {
    if (parameter == name) return value;
  }
  throw std::logic_error("the route's path has no parameter " + std::string(name));
}

std::optional<std::string> RouteCall::query_text(std::string_view name) const {
  // For "?id=1&id=2" the answer is "2", so the loop has to run to the end of the query.
  std::optional<std::string> last;
  for (auto& [parameter, value] : query_string_parse(request_.query_string())) {
    if (parameter == name) last = std::move(value);
  }
  return last;
}

}  // namespace velmor::web
