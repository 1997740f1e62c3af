#include "core/json/packed_records.h"

#include "core/archive/compression.h"
#include "core/error.h"
#include "core/json/json.h"

namespace velmor {

DynValue PackedRecords::operator[](std::string_view key) const {
  const DynValue* slot = slots_.find(key);
  return slot ? unpacked_at(*slot) : DynValue();
}

void PackedRecords::set(std::string_view key, const DynValue& record) {
  const std::string text = zlib_deflate(json_dumps(record), kPackLevel);
  const std::pair span{texts_.size(), text.size()};
  texts_ += text;
  if (const DynValue* slot = slots_.find(key)) {
    auto& kept = spans_.at(static_cast<size_t>(*slot->as_int()));
    unused_ += kept.second;
    kept = span;
    compact_if_wasteful();
    return;
  }
  slots_.set(key, spans_.size());
  spans_.push_back(span);
}

void PackedRecords::clear() noexcept {
  slots_.clear();
  spans_.clear();
  texts_.clear();
  unused_ = 0;
}

void PackedRecords::shrink_to_fit() {
  spans_.shrink_to_fit();
  texts_.shrink_to_fit();
}

DynValue PackedRecords::unpacked() const {
  DynObject records;
  records.reserve(slots_.size());
  for (const auto& [key, slot] : slots_) records.set(key, unpacked_at(slot));
  return records;
}

DynValue PackedRecords::unpacked_at(const DynValue& slot) const {
  const auto text = zlib_inflate(text_at(slot));
  if (!text) throw runtime_error("a packed record does not unpack");
  return json_loads_value(*text);
}

std::string_view PackedRecords::text_at(const DynValue& slot) const {
  const auto& [offset, length] = spans_.at(static_cast<size_t>(*slot.as_int()));
  return std::string_view(texts_).substr(offset, length);
}

void PackedRecords::compact_if_wasteful() {
  if (unused_ * 2 <= texts_.size()) return;
  std::string kept;
  kept.reserve(texts_.size() - unused_);
  for (auto& [offset, length] : spans_) {
    const std::string_view text = std::string_view(texts_).substr(offset, length);
    offset = kept.size();
    kept += text;
  }
  texts_ = std::move(kept);
  unused_ = 0;
}

}  // namespace velmor
