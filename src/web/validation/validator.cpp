/*
 * Checks a JSON body or the parameters of an address against a record and hands back the converted
 * values as Fields. One Validation serves one call: check goes down the type and the value
 * together, check_at keeps the current path, and fault copies that path into the list of errors
 * and returns null so that the siblings are still checked. refuse_if_faulty has to run before the
 * checked value is used, since until then a null in it may stand for a fault.
 */
#include "web/validation/validator.h"

#include <algorithm>

#include "web/validation/coercion.h"

namespace velmor::web {
namespace {

using Kind = DetailValue::Kind;

// Walks a value beside its type, converting what fits and noting where something does not.
class Validation {
 public:
  explicit Validation(Dialect dialect) : dialect_(dialect) {}

  // Checks `value` at one step further along the path.
  DetailValue check_at(DynValue step, const FieldType& type, const DetailValue& value) {
    // Push and pop have to balance, because fault copies the path as it stands: the second item of
    // "ids" in a body is reported at ["body", "ids", 1].
    path_.push_back(std::move(step));
    DetailValue checked = check(type, value);
    path_.pop_back();
    return checked;
  }

  DetailValue check_parameter(const Field& field, const Parameter* parameter) {
    // Assigning starts the path afresh for each parameter. One that was not sent has no place of
    // its own and is reported under "query".
    path_ = {parameter ? parameter->place : "query"};
    if (!parameter) return absent(field, {});
    // The value goes in as a string, so a list or map type would be refused here, and numbers and
    // flags rest on what the coercions accept from text.
    return check_at(field.name, field.type, detail_string(parameter->value));
  }

  void refuse_if_faulty() const {
    if (!items_.empty()) throw Refusal(validation_error_reply(items_));
  }

 private:
  DetailValue check(const FieldType& type, const DetailValue& value) {
    // Null is settled before the shape. nullable(list_of(kInt)) therefore takes null for the whole
    // list, while a null item inside it is still checked as an Int, because element does not carry
    // accepts_null.
    if (type.accepts_null && value.kind == Kind::Null) return value;
    const FieldType element{.kind = type.kind, .record = type.record};
    switch (type.shape) {
      case FieldType::Shape::List: return check_list(element, value);
      case FieldType::Shape::Map: return check_map(element, value);
      case FieldType::Shape::Single: break;
    }
    return check_single(type, value);
  }

  DetailValue check_single(const FieldType& type, const DetailValue& value) {
    switch (type.kind) {
      case FieldType::Kind::Bool: return accepted(coerce_bool(value, dialect_), value);
      case FieldType::Kind::Int: return accepted(coerce_int(value, dialect_), value);
      case FieldType::Kind::Float: return accepted(coerce_float(value, dialect_), value);
      case FieldType::Kind::Text:
        return value.kind == Kind::String ? value : fault(InputFault::StringType, value);
      case FieldType::Kind::Record: return check_record(*type.record, value);
      case FieldType::Kind::Any: break;
    }
    return value;
  }

  DetailValue check_list(const FieldType& element, const DetailValue& value) {
    if (value.kind != Kind::Array) return fault(InputFault::ListType, value);
    DetailValue list{.kind = Kind::Array};
    for (const DetailValue& item : value.items) {
      // The size so far serves as the index of the item. That holds because a faulty item adds its
      // null too.
      list.items.push_back(check_at(list.items.size(), element, item));
    }
    return list;
  }

  DetailValue check_map(const FieldType& element, const DetailValue& value) {
    if (value.kind != Kind::Object) return fault(InputFault::DictType, value);
    DetailValue map{.kind = Kind::Object};
    for (const auto& [key, member] : value.members) {
      map.members.push_back({key, check_at(key, element, member)});
    }
    return map;
  }

  DetailValue check_record(const RequestModel& record, const DetailValue& value) {
    if (value.kind != Kind::Object) return fault(InputFault::ModelAttributesType, value);
    DetailValue checked{.kind = Kind::Object};
    // Walks the record and not the object, so the result follows the record's order and a member
    // that the record does not declare is dropped without a fault.
    for (const Field& field : record) {
      const DetailValue* member = value.find(field.name);
      checked.insert(std::string(field.name),
                     member ? check_at(field.name, field.type, *member) : absent(field, value));
    }
    return checked;
  }

  DetailValue absent(const Field& field, const DetailValue& holder) {
    // The default is taken as declared, without a check against the field's type.
    if (field.fallback) return value_to_detail(*field.fallback);
    fault(InputFault::Missing, holder);
    // path_ still ends at the object that lacks the field, so the name is added to the noted item
    // alone: ["body"] becomes ["body", "url"].
    items_.back().loc.push_back(field.name);
    return {};
  }

  DetailValue accepted(Coerced outcome, const DetailValue& input) {
    if (auto* value = std::get_if<DetailValue>(&outcome)) return std::move(*value);
    return fault(std::get<InputFault>(outcome), input);
  }

  // Answers a stand-in, so that the walk can go on.
  DetailValue fault(InputFault fault, const DetailValue& input) {
    items_.push_back({.fault = fault, .loc = path_, .input = input});
    return {};
  }

  Dialect dialect_;
  DynArray path_;
  std::vector<ValidationErrorItem> items_;
};

const Parameter* last_named(const std::vector<Parameter>& parameters, std::string_view name) {
  // Searching from the back meets the last one first: for a=1&a=2 it finds the 2. The pointer
  // leads into `parameters` and is good only as long as that vector is unchanged.
  const auto found = std::find_if(parameters.rbegin(), parameters.rend(),
                                  [&](const Parameter& one) { return one.name == name; });
  return found == parameters.rend() ? nullptr : &*found;
}

}  // namespace

Fields validate_record(const RequestModel& record, const DetailValue& body, Dialect dialect) {
  Validation validation(dialect);
  // A null body, which is what an empty one reads as, is no object and so is refused even if every
  // field of the record has a default.
  DetailValue checked = validation.check_at("body", record_of(record), body);
  validation.refuse_if_faulty();

  std::vector<std::string> given;
  for (const Field& field : record) {
    // Asks the body as sent, because the checked record holds the defaulted fields as well. A
    // field sent as null counts as given.
    if (body.find(field.name)) given.emplace_back(field.name);
  }
  return {std::move(checked), std::move(given)};
}

Fields validate_parameters(const RequestModel& record, const std::vector<Parameter>& parameters,
                           Dialect dialect) {
  Validation validation(dialect);
  DetailValue checked{.kind = Kind::Object};
  std::vector<std::string> given;
  for (const Field& field : record) {
    const Parameter* parameter = last_named(parameters, field.name);
    checked.insert(std::string(field.name), validation.check_parameter(field, parameter));
    if (parameter) given.emplace_back(field.name);
  }
  // Waits until the loop is done, so that the faults of all parameters go into one reply.
  validation.refuse_if_faulty();
  return {std::move(checked), std::move(given)};
}

std::optional<Fields> try_validate_record(const RequestModel& record, const DynValue& stored,
                                          Dialect dialect) {
  return attempt([&] { return validate_record(record, value_to_detail(stored), dialect); });
}

}  // namespace velmor::web
