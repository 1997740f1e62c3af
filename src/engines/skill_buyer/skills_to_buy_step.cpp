/*
 * Spends skill points at the career's end on the top-priority group of the preset's Skills-to-Buy
 * list. The step finds that group's priority and the points, has top_group_cheapest_first gather
 * and price the candidates, and takes each one that fits the remaining points and passes the
 * precheck. All accepted skills go out in one request, which is not repeated. A reply leads to the
 * refreshed state; a failure that may pass leads to a read of the career, to learn what was
 * bought.
 */
#include <algorithm>

#include "core/value/value.h"
#include "engines/skill_buyer/career_end_steps.h"
#include "engines/skill_buyer/purchase_attempt.h"
#include "engines/skill_buyer/purchase_checks.h"
#include "roster/skills/career_skills.h"
#include "roster/skills/learn_lists.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_choice.h"

namespace velmor::engines {
namespace {

struct PricedCandidate {
  i64 price = 0;
  roster::SkillEntry entry;
};

std::string name_or_id(const roster::SkillEntry& entry) {
  return entry.name.empty() ? std::to_string(entry.skill_id) : entry.name;
}

// The list's first priority, or nothing when the preset has no Skills-to-Buy list.
std::optional<i64> top_priority(const DynValue& preset) {
  // A smaller number means a higher priority: entries with 3, 1 and 1 give 1. An empty list must
  // be ruled out first, since min_element would then have nothing to point to.
  if (!roster::has_user_learn_lists(preset)) return std::nullopt;
  const roster::LearnLists lists = roster::user_learn_lists(preset);
  if (lists.empty()) return std::nullopt;
  return std::ranges::min_element(lists, {}, [](const auto& item) { return item.second; })->second;
}

// The skill points, when there are any to spend.
std::optional<i64> points_to_spend(const DynValue& chara_info) {
  const DynValue& points = chara_info["skill_point"];
  const std::optional<i64> value = points.is_int() ? points.as_int() : std::nullopt;
  if (!value || *value < 1) return std::nullopt;
  return value;
}

// The price of a candidate that stays in the running: of the top group, on sale now with all it
// needs, and with a positive price.
std::optional<i64> eligible_price(const roster::SkillTable& table, const roster::SkillEntry& entry,
                                  i64 top, const roster::SkillIds& shop) {
  const auto on_sale = [&](i64 id) { return shop.contains(id); };
  if (!entry.listed() || entry.list_rank != top || !on_sale(entry.skill_id) ||
      !std::ranges::all_of(entry.bundled_skill_ids, on_sale)) {
    return std::nullopt;
  }
  // A cost of 0 means that the entry carries no price, so it is worked out from the table with the
  // entry's hint level. A negative cost rules the candidate out.
  if (entry.cost != 0) return entry.cost > 0 ? std::optional(entry.cost) : std::nullopt;
  return roster::skill_cost(table, entry.skill_id, entry.hint_level, entry.name);
}

std::vector<PricedCandidate> top_group_cheapest_first(const LearnedSkillBuyer& buyer,
                                                      const DynValue& chara_info,
                                                      const DynValue& preset, i64 top) {
  // The flag is set for this choice only; the caller's preset keeps its own value.
  const DynValue listed_only =
      roster::object_with_key(preset, "learn_skill_only_user_provided", true);
  const roster::SkillIds shop = roster::skill_shop_set(buyer.skills(), chara_info);
  std::vector<PricedCandidate> candidates;
  for (roster::SkillEntry& entry : roster::skill_choose(buyer.skills(), chara_info, listed_only,
                                                        roster::ShopMode::AllShopSkills)) {
    if (auto price = eligible_price(buyer.skills().table, entry, top, shop)) {
      // The price has been taken by now, so the entry can be moved out of the chooser's list.
      candidates.push_back({*price, std::move(entry)});
    }
  }
  // Equal prices are ordered by skill id, which keeps the result predictable: (120, id 7), (90, id
  // 30), (90, id 12) become ids 12, 30, 7.
  std::ranges::stable_sort(candidates, {}, [](const PricedCandidate& candidate) {
    return std::pair(candidate.price, candidate.entry.skill_id);
  });
  return candidates;
}

}  // namespace

SkillStepOutcome skills_to_buy_step(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                    const DynValue& state, const DynValue& preset) {
  // The answer when there is nothing to buy or the purchase failed: the state as given and no
  // skills bought.
  const SkillStepOutcome nothing{state, 0, true};
  if (!state.is_object() || !state.find("data")) return nothing;
  const i64 turn = state_turn(state);
  const DynValue chara_info = state["data"]["chara_info"];
  const std::optional<i64> top = top_priority(preset);
  const std::optional<i64> points = points_to_spend(chara_info);
  if (!top || !points) return nothing;

  i64 remaining = *points;
  std::vector<std::string> accepted;
  std::vector<i64> ids;
  for (const PricedCandidate& candidate :
       top_group_cheapest_first(buyer, chara_info, preset, *top)) {
    // With 300 points and prices 90, 120 and 150, the first two are taken, 90 points remain and
    // the third is passed over.
    if (candidate.price > remaining) continue;
    const std::vector<i64> purchase = purchase_ids_of(candidate.entry);
    // Checked before the price is deducted, so a refused candidate leaves its points to the next
    // one. Each check sees the chara_info from before the purchase; what the accepted skills use
    // up is tracked only in `remaining`.
    if (const auto refusal = purchase_precheck(buyer, chara_info, preset, purchase)) {
      kLearnedLog.info("Skills-to-Buy: {} not bought first: {}", name_or_id(candidate.entry),
                       *refusal);
      continue;
    }
    accepted.push_back(name_or_id(candidate.entry));
    // Two candidates may share a bundled skill; its id is sent once.
    push_new_ids(ids, purchase);
    remaining -= candidate.price;
  }
  // Without an accepted candidate, no request is made and no record is left.
  if (ids.empty()) return nothing;

  PurchaseAnswer answer = purchase_attempt(buyer, api, ids, turn);
  if (!answer.reply) {
    kLearnedLog.warn(
        "Skills-to-Buy: the purchase of {} failed: {}; the career end goes on without it",
        py_int_list_repr(ids), answer.error);
    // A request whose reply was lost may have bought all the same; the later steps must see that.
    if (!answer.transient) return nothing;
    auto back = read_back_after_failure(buyer, api, state, ids);
    // When the career cannot be read, the step reports nothing bought and hands back the state it
    // was given.
    return back ? SkillStepOutcome{std::move(back->state), back->learned, true} : nothing;
  }
  for (const std::string& name : accepted) {
    kLearnedLog.info("bought {} first: it is priority 1 on your Skills-to-Buy list", name);
  }
  // The count is of ids, bundled skills included, so it can exceed the number of names logged
  // above.
  return state_after_purchase(api, state, *answer.reply, std::ssize(ids));
}

}  // namespace velmor::engines
