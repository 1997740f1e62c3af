/*
 * Builds the 422 reply from the faults that a check has noted. The fault code of an item picks a
 * fixed type and message, its path and offending input are added, and the entries keep the order
 * in which they were noted.
 */
#include "web/validation/validation_error.h"

#include <cmath>

#include "core/json/json.h"
#include "core/text/numbers.h"

namespace velmor::web {
namespace {

struct FaultText {
  std::string_view type;
  std::string_view message;
};

FaultText text_of(InputFault fault) {
  using enum InputFault;
  switch (fault) {
    case Missing: return {"missing", "Field required"};
    case ModelAttributesType:
      return {"model_attributes_type",
              "Input should be a valid dictionary or object to extract fields from"};
    case DictType: return {"dict_type", "Input should be a valid dictionary"};
    case ListType: return {"list_type", "Input should be a valid list"};
    case StringType: return {"string_type", "Input should be a valid string"};
    case BoolType: return {"bool_type", "Input should be a valid boolean"};
    case BoolParsing:
      return {"bool_parsing", "Input should be a valid boolean, unable to interpret input"};
    case IntType: return {"int_type", "Input should be a valid integer"};
    case IntParsing:
      return {"int_parsing",
              "Input should be a valid integer, unable to parse string as an integer"};
    case IntParsingSize:
      return {"int_parsing_size",
              "Unable to parse input string as an integer, exceeded maximum size"};
    case IntFromFloat:
      return {"int_from_float",
              "Input should be a valid integer, got a number with a fractional part"};
    case FloatType: return {"float_type", "Input should be a valid number"};
    case FloatParsing:
      return {"float_parsing",
              "Input should be a valid number, unable to parse string as a number"};
    case FiniteNumber: return {"finite_number", "Input should be a finite number"};
    // Leaves the switch for the return below it, so that the function ends in a value on every
    // path.
    case JsonInvalid: break;
  }
  return {"json_invalid", "JSON decode error"};
}

// JSON has no way to write NaN or an infinity.
DetailValue detail_nonfinite_to_text(DetailValue value) {
  if (value.kind == DetailValue::Kind::Float && !std::isfinite(value.number)) {
    return detail_string(py_float_repr(value.number));
  }
  // Goes down through lists and objects at any depth: in [1.5, NaN] the NaN becomes a string and
  // 1.5 stays a float. The value was taken as a copy, so the caller's input is not changed.
  for (auto& item : value.items) item = detail_nonfinite_to_text(std::move(item));
  for (auto& [key, member] : value.members) member = detail_nonfinite_to_text(std::move(member));
  return value;
}

DetailValue item_detail(const ValidationErrorItem& item) {
  const FaultText text = text_of(item.fault);
  DetailValue detail =
      value_to_detail(DynObject{{"type", text.type}, {"loc", item.loc}, {"msg", text.message}});
  // Inserted as a DetailValue and not placed in the object above, because a DynValue would turn an
  // integer beyond 64 bits into a float and the reply would no longer echo what was sent.
  detail.insert("input", detail_nonfinite_to_text(item.input));
  if (item.reader_error) {
    detail.insert("ctx", value_to_detail(DynObject{{"error", *item.reader_error}}));
  }
  return detail;
}

}  // namespace

// The status is 422 even for an empty list, so a caller has to make sure that there is at least
// one item.
Reply validation_error_reply(const std::vector<ValidationErrorItem>& items) {
  DetailValue list{.kind = DetailValue::Kind::Array};
  for (const auto& item : items) list.items.push_back(item_detail(item));

  DetailValue document{.kind = DetailValue::Kind::Object};
  document.insert("detail", std::move(list));
  return {422, kJsonType, detail_dumps(document)};
}

}  // namespace velmor::web
