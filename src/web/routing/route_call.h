// What a handler is given of its request. Each reader answers checked values, or throws the Refusal
// that the input deserves; so a handler reads all its input first, and then acts.
//
//   const Fields body = call.body(kRenameRequest);
//   const Fields query = call.parameters({{"card_id", kInt}, {"limit", kInt, 25}});
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/text/encoding.h"
#include "web/http/request.h"
#include "web/validation/dialect.h"
#include "web/validation/fields.h"
#include "web/validation/request_model.h"

namespace velmor::web {

class RouteCall {
 public:
  RouteCall(const Request& request, Dialect dialect, QueryPairs path_parameters);

  const Request& request() const { return request_; }

  // The body as a record. The second also takes a missing body, for the defaults of all fields.
  Fields body(const RequestModel& record) const;
  Fields body_or_defaults(const RequestModel& record) const;

  // The body as any JSON object. The second also takes a missing body, for an empty object.
  DynValue body_object() const;
  DynValue body_object_or_empty() const;
  // The body as any JSON object, as it was sent: with its big integers and non-finite floats.
  DetailValue body_object_detail() const;

  // Parameters of the route's path and, for the other names, of the query.
  Fields parameters(const RequestModel& record) const;

  // The decoded text that stands for {name} in the route's path.
  const std::string& path_text(std::string_view name) const;
  // The last value of that name in the query.
  std::optional<std::string> query_text(std::string_view name) const;

 private:
  const Request& request_;
  Dialect dialect_;
  QueryPairs path_parameters_;
};

}  // namespace velmor::web
