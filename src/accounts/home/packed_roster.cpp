#include "accounts/home/packed_roster.h"

#include "core/json/json.h"

namespace velmor::accounts {

PackedRoster::PackedRoster(const DynArray& entries) {
  packed_.reserve(entries.size());
  for (const DynValue& entry : entries) push(entry);
}

DynValue PackedRoster::entry(size_t at) const { return json_loads_value(packed_.at(at).text); }

DynArray PackedRoster::entries() const {
  DynArray entries;
  entries.reserve(packed_.size());
  for (const Packed& packed : packed_) entries.push_back(json_loads_value(packed.text));
  return entries;
}

void PackedRoster::set(size_t at, const DynValue& entry) { packed_.at(at) = packed_of(entry); }

void PackedRoster::push(const DynValue& entry) { packed_.push_back(packed_of(entry)); }

void PackedRoster::erase_if(const std::function<bool(size_t at)>& remove) {
  std::vector<Packed> kept;
  kept.reserve(packed_.size());
  for (size_t at = 0; at < packed_.size(); ++at) {
    if (!remove(at)) kept.push_back(std::move(packed_[at]));
  }
  packed_ = std::move(kept);
}

PackedRoster::Packed PackedRoster::packed_of(const DynValue& entry) {
  std::string text = json_dumps(entry);
  text.shrink_to_fit();  // the writer leaves up to as much again spare
  return {entry["instance_id"], entry["_is_guest"].truthy(), std::move(text)};
}

}  // namespace velmor::accounts
