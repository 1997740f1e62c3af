#include "roster/veterans/veteran_box.h"

#include "accounts/home/roster_entry.h"
#include "core/ranges.h"
#include "data/routes/career_route.h"

namespace velmor::roster {

const DynValue& VeteranBox::record(i64 id) const {
  const DynValue* found = find_in(records, id);
  return found ? *found : DynValue::null();
}

VeteranBox trained_chara_array_read(const DynValue& reply) {
  const DynValue& data = py_dict_get(reply, "data");
  const DynValue& veterans = data.get("trained_chara_array");
  if (!veterans.is_array()) throw value_error("the game's answer holds no veteran list");
  VeteranBox box{.favourites = accounts::trained_chara_favourites(data)};
  for (const DynValue& veteran : veterans.items()) {
    box.records[py_int_or_zero(py_dict_get(veteran, "trained_chara_id"))] = veteran;
  }
  box.records.erase(0);
  return box;
}

VeteranBox veteran_list_read(game::GameApi& api) {
  return trained_chara_array_read(api.trained_chara_list());
}

std::optional<VeteranBox> account_veteran_box(game::GameApi& api) {
  if (api.viewer_id() == 0) return std::nullopt;
  return attempt([&] { return veteran_list_read(api); });
}

std::optional<VeteranIds> account_veteran_ids(game::GameApi& api) {
  const std::optional<VeteranBox> box = account_veteran_box(api);
  return box ? std::optional(veteran_ids_of(*box)) : std::nullopt;
}

VeteranIds veteran_ids_of(const VeteranBox& box) {
  VeteranIds ids;
  for (const auto& [id, record] : box.records) ids.insert(id);
  return ids;
}

std::optional<std::string> veteran_chara_name(const DynValue& record, const DynValue& chara_names) {
  const auto card_id = try_int(record["card_id"]);
  if (!card_id) return std::nullopt;
  const DynValue& name = chara_names[std::to_string(data::chara_id_of_card(*card_id))];
  if (!name.truthy()) return std::nullopt;
  return py_str(name);
}

}  // namespace velmor::roster
