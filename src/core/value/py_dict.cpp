#include "core/value/py_dict.h"

#include "core/json/json.h"
#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor {

std::optional<size_t> PyDict::position_of(const DynValue& key) const {
  if (const auto whole = dyn_int_key(key)) {
    const size_t* position = find_in(integer_index_, *whole);
    return position ? std::optional(*position) : std::nullopt;
  }
  for (size_t position = 0; position < entries_.size(); ++position) {
    if (entries_[position].first == key) return position;
  }
  return std::nullopt;
}

const DynValue* PyDict::find(const DynValue& key) const {
  const auto position = position_of(key);
  return position ? &entries_[*position].second : nullptr;
}

void PyDict::set(DynValue key, DynValue value) {
  if (const auto position = position_of(key)) {
    entries_[*position].second = std::move(value);
    return;
  }
  if (const auto whole = dyn_int_key(key)) integer_index_.emplace(*whole, entries_.size());
  entries_.emplace_back(std::move(key), std::move(value));
}

PyDict json_records_index(std::string_view json_text, std::string_view key) {
  PyDict records;
  for (DynValue& record : py_list(json_loads_value(json_text))) {
    if (!record.is_object()) {
      throw type_error(fmt::format("{} indices must be integers", record.type_name()));
    }
    DynValue id = py_getitem(record, key);
    records.set(std::move(id), std::move(record));
  }
  return records;
}

}  // namespace velmor
