#include "core/json/packed_records.h"

#include "core/json/json.h"

namespace velmor {

DynValue PackedRecords::operator[](std::string_view key) const {
  const DynValue* text = texts_.find(key);
  return text ? json_loads_value(text->text()) : DynValue();
}

void PackedRecords::set(std::string_view key, const DynValue& record) {
  std::string text = json_dumps(record);
  text.shrink_to_fit();  // the writer leaves up to as much again spare
  texts_.set(key, std::move(text));
}

DynValue PackedRecords::unpacked() const {
  DynObject records;
  records.reserve(texts_.size());
  for (const auto& [key, text] : texts_) records.set(key, json_loads_value(text.text()));
  return records;
}

}  // namespace velmor
