// What the purchase of a whole plan and its retries, skill by skill, have in common.
#pragma once

#include <span>

#include "core/log/log.h"
#include "game/api/result_codes.h"
#include "roster/skill_purchase/purchase_pass.h"

namespace velmor::roster {

inline constexpr Logger kPurchaseSendLog("skills.send");

// What the game's codes mean to a purchase.
inline constexpr i64 kPurchaseRefused = game::result_code::kRefused;
inline constexpr i64 kGameBusy = game::result_code::kBusy;

enum class SendEnd {
  Settled,      // Whatever was asked for is bought or refused.
  Interrupted,  // The game was busy or the request failed; the state has been read again.
};

// The entry's bundle and then its own skill, in the order in which the game wants them.
std::vector<i64> skill_ids_of(const SkillEntry& entry);

DynValue skill_item_object(i64 skill_id, std::optional<std::string> name);
DynArray purchase_items_json(const SkillTable& table, const std::vector<i64>& skill_ids);
// The same, named only where the table knows the skill.
DynArray skill_items_json(const SkillTable& table, std::span<const i64> skill_ids);

// Sends one request. Its reply becomes the pass's state; a failure is answered instead.
using BuyCall = DynValue (SkillPurchaseApi::*)(const DynArray& items, i64 turn);
std::optional<PurchaseError> try_to_buy(PurchasePass& pass, BuyCall call, const DynArray& items);

// After a failure that may have reached the game. The state stays when it cannot be read.
void state_reread_or_keep(PurchasePass& pass);

}  // namespace velmor::roster
