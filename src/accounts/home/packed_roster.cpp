#include "accounts/home/packed_roster.h"

#include "core/archive/compression.h"
#include "core/error.h"
#include "core/json/json.h"

namespace velmor::accounts {

PackedRoster::PackedRoster(const DynArray& entries) {
  packed_.reserve(entries.size());
  for (const DynValue& entry : entries) push(entry);
  shrink_to_fit();
}

DynValue PackedRoster::entry(size_t at) const { return unpacked(packed_.at(at)); }

DynArray PackedRoster::entries() const {
  DynArray entries;
  entries.reserve(packed_.size());
  for (const Packed& packed : packed_) entries.push_back(unpacked(packed));
  return entries;
}

void PackedRoster::set(size_t at, const DynValue& entry) {
  Packed& packed = packed_.at(at);
  unused_ += packed.length;
  packed = packed_of(entry);
  compact_if_wasteful();
}

void PackedRoster::push(const DynValue& entry) { packed_.push_back(packed_of(entry)); }

void PackedRoster::erase_if(const std::function<bool(size_t at)>& remove) {
  std::vector<Packed> kept;
  kept.reserve(packed_.size());
  for (size_t at = 0; at < packed_.size(); ++at) {
    if (remove(at)) {
      unused_ += packed_[at].length;
    } else {
      kept.push_back(std::move(packed_[at]));
    }
  }
  packed_ = std::move(kept);
  compact_if_wasteful();
}

void PackedRoster::shrink_to_fit() {
  packed_.shrink_to_fit();
  texts_.shrink_to_fit();
}

PackedRoster::Packed PackedRoster::packed_of(const DynValue& entry) {
  const std::string text = zlib_deflate(json_dumps(entry), kPackLevel);
  Packed packed{entry["instance_id"], entry["_is_guest"].truthy(), texts_.size(), text.size()};
  texts_ += text;
  return packed;
}

DynValue PackedRoster::unpacked(const Packed& packed) const {
  const auto text = zlib_inflate(text_of(packed));
  if (!text) throw runtime_error("a packed roster entry does not unpack");
  return json_loads_value(*text);
}

std::string_view PackedRoster::text_of(const Packed& packed) const {
  return std::string_view(texts_).substr(packed.offset, packed.length);
}

void PackedRoster::compact_if_wasteful() {
  if (unused_ * 2 <= texts_.size()) return;
  std::string kept;
  kept.reserve(texts_.size() - unused_);
  for (Packed& packed : packed_) {
    const std::string_view text = text_of(packed);
    packed.offset = kept.size();
    kept += text;
  }
  texts_ = std::move(kept);
  unused_ = 0;
}

}  // namespace velmor::accounts
