// What can be wrong with a request's input, and the 422 reply that lists it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/value/detail_value.h"
#include "web/http/reply.h"

namespace velmor::web {

enum class InputFault {
  Missing,
  ModelAttributesType,
  DictType,
  ListType,
  StringType,
  BoolType,
  BoolParsing,
  IntType,
  IntParsing,
  IntParsingSize,
  IntFromFloat,
  FloatType,
  FloatParsing,
  FiniteNumber,
  JsonInvalid,
};

struct ValidationErrorItem {
  InputFault fault = InputFault::Missing;
  // "body", "query" or "path", then the names and indexes that lead to the value.
  DynArray loc;
  DetailValue input;
  // What the JSON reader said, for JsonInvalid.
  std::optional<std::string> reader_error;
};

// {"detail": [{"type": ..., "loc": ..., "msg": ..., "input": ...}, ...]}
Reply validation_error_reply(const std::vector<ValidationErrorItem>& items);

}  // namespace velmor::web
