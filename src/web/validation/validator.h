// Checks input against a request record. It never stops at the first fault: all of them are
// answered together, before a route does anything.
#pragma once

#include <vector>

#include "web/validation/dialect.h"
#include "web/validation/fields.h"
#include "web/validation/request_model.h"
#include "web/validation/validation_error.h"

namespace velmor::web {

// Throws the Refusal 422.
Fields validate_record(const RequestModel& record, const DetailValue& body, Dialect dialect);

// A value of the address, and where it stood: "path" or "query".
struct Parameter {
  std::string_view place;
  std::string name;
  std::string value;
};

// Of several parameters of one name the last counts. Throws the Refusal 422.
Fields validate_parameters(const RequestModel& record, const std::vector<Parameter>& parameters,
                           Dialect dialect);

// For a stored request: its fields, or nothing when it does not fit the record.
std::optional<Fields> try_validate_record(const RequestModel& record, const DynValue& stored,
                                          Dialect dialect);

}  // namespace velmor::web
