#include "web/validation/fields.h"

#include <limits>
#include <stdexcept>

#include "core/ranges.h"

namespace velmor::web {
namespace {

template <class Value>
const Value& declared(const Value* field, std::string_view name) {
  if (!field) throw std::logic_error("the request record has no field " + std::string(name));
  return *field;
}

}  // namespace

Fields::Fields(DetailValue record, std::vector<std::string> given_names)
    : record_(std::move(record)),
      values_(detail_to_value(record_)),
      given_names_(std::move(given_names)) {}

bool Fields::has(std::string_view name) const {
  return exact(name).kind != DetailValue::Kind::Null;
}

bool Fields::given(std::string_view name) const { return contains(given_names_, name); }

bool Fields::flag(std::string_view name) const { return exact(name).flag; }

i64 Fields::integer(std::string_view name) const {
  const DetailValue& value = exact(name);
  if (value.kind != DetailValue::Kind::NumberText) return value.integer;
  return value.text.starts_with('-') ? std::numeric_limits<i64>::min()
                                     : std::numeric_limits<i64>::max();
}

double Fields::number(std::string_view name) const {
  const DetailValue& value = exact(name);
  return value.kind == DetailValue::Kind::Int ? static_cast<double>(value.integer) : value.number;
}

const std::string& Fields::text(std::string_view name) const { return exact(name).text; }

const DynValue& Fields::operator[](std::string_view name) const {
  return declared(values_.find(name), name);
}

const DetailValue& Fields::exact(std::string_view name) const {
  return declared(record_.find(name), name);
}

}  // namespace velmor::web
