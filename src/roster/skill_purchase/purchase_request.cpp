/*
 * Builds the items of a purchase request and sends one request for a pass. A thrown PurchaseError
 * and a reply that reports the game as busy both come back as a returned error, so callers have
 * one failure path.
 */
#include "roster/skill_purchase/purchase_request.h"

#include "core/value/lenient.h"

namespace velmor::roster {

std::vector<i64> skill_ids_of(const SkillEntry& entry) {
  std::vector<i64> ids = entry.bundled_skill_ids;
  ids.push_back(entry.skill_id);
  // Ids below 1 name no skill: a bundle of {0, 201} with skill 202 gives {201, 202}.
  std::erase_if(ids, [](i64 id) { return id < 1; });
  return ids;
}

DynValue skill_item_object(i64 skill_id, std::optional<std::string> name) {
  DynObject item{{"skill_id", skill_id}, {"level", 1}};
  if (name) item.set("name", std::move(*name));
  return item;
}

DynArray purchase_items_json(const SkillTable& table, const std::vector<i64>& skill_ids) {
  DynArray items;
  for (const i64 id : skill_ids)
    items.push_back(skill_item_object(id, skill_name_or_id(table, id)));
  return items;
}

DynArray skill_items_json(const SkillTable& table, std::span<const i64> skill_ids) {
  DynArray items;
  for (const i64 id : skill_ids) {
    items.push_back(
        skill_item_object(id, table.knows(id) ? std::optional(table[id].name) : std::nullopt));
  }
  return items;
}

std::optional<PurchaseError> try_to_buy(PurchasePass& pass, BuyCall call, const DynArray& items) {
  try {
    DynValue reply = (pass.api.*call)(items, pass.turn);
    // A busy reply is turned away before the assignment below, so the pass keeps its last good
    // state.
    if (quiet_int(reply["data_headers"]["result_code"]) == kGameBusy) {
      return PurchaseError(kGameBusy, fmt::format("API error {} on {}/gain_skills", kGameBusy,
                                                  pass.endpoint_family));
    }
    pass.state = std::move(reply);
    return std::nullopt;
  } catch (const PurchaseError& error) {
    return error;
  }
}

void state_reread_or_keep(PurchasePass& pass) {
  // Set before the attempt, so it stays true even if the reading fails.
  pass.memory.career.state_reread = true;
  auto state = attempt([&] { return pass.api.reload_state(); });
  if (state && state->truthy()) pass.state = std::move(*state);
}

}  // namespace velmor::roster
