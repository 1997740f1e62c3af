/*
 * Builds the fields of a request record and the object of its defaults.
 */
#include "web/validation/request_model.h"

namespace velmor::web {

Field::Field(std::string_view name, FieldType type) : name(name), type(type) {
  // Stores a null value instead of leaving the optional empty, since an empty one would make the
  // field required.
  if (type.accepts_null) fallback.emplace();
}

Field::Field(std::string_view name, FieldType type, DynValue fallback)
    : name(name), type(type), fallback(std::in_place, std::move(fallback)) {}

DynValue record_defaults(const RequestModel& record) {
  DynObject defaults;
  for (const Field& field : record) {
    defaults.set(field.name, field.fallback ? *field.fallback : DynValue());
  }
  return defaults;
}

}  // namespace velmor::web
