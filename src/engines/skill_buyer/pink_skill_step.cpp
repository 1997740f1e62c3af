/*
 * Picks shop skills worth buying because they can evolve at the career's end, and sends them as
 * one purchase. After the guards, the shop's offer is narrowed to what can be bought whole, turned
 * into candidates, sorted, and cut to the free evolution places and the skill points. Candidates
 * that pass the purchase check are merged into one id list for the retried purchase. Where there
 * is nothing to do, the caller gets its own state back with no purchases and state_ok true.
 */
#include <algorithm>

#include "core/value/lenient.h"
#include "core/value/value.h"
#include "engines/skill_buyer/career_end_steps.h"
#include "engines/skill_buyer/purchase_attempt.h"
#include "engines/skill_buyer/purchase_checks.h"
#include "engines/skill_buyer/retried_purchase.h"
#include "roster/skill_purchase/skill_evolutions.h"
#include "roster/skills/career_skills.h"
#include "roster/skills/skill_choice.h"

namespace velmor::engines {
namespace {

constexpr i64 kGrandMastersScenario = 5;
// The game evolves at most this many skills at a career's end.
constexpr size_t kMostEvolutions = 2;

// Missing and null leave a switch on.
bool switched_off(const DynValue& setting) { return !setting.is_null() && !setting.truthy(); }

bool pink_aim_enabled(const DynValue& chara_info, const DynValue& settings) {
  if (json_value_as_int(chara_info["scenario_id"]) != kGrandMastersScenario) return false;
  // Both switches must be on: evolve_target set to false turns the aim off even when evolve_skills
  // is missing. Settings that are not an object leave it on.
  return !settings.is_object() ||
         (!switched_off(settings["evolve_skills"]) && !switched_off(settings["evolve_target"]));
}

// Missing, zero or unreadable points all count as 0, which makes the purchase stop early.
i64 skill_points_of(const DynValue& chara_info) {
  const DynValue& points = chara_info["skill_point"];
  return points.truthy() ? try_int(points).value_or(0) : 0;
}

// The chooser's pick of the shop, as the standard buyer's career end sees it, less what the shop
// does not sell whole now.
roster::SkillEntries offered_entries(const LearnedSkillBuyer& buyer, const DynValue& chara_info,
                                     const DynValue& settings) {
  // Only this copy is altered; the check and the purchase later get the caller's own settings.
  DynValue anything = settings;
  anything.set("learn_skill_only_user_provided", false);
  anything.set("skill_ranking_mode", "list");
  roster::SkillEntries entries =
      roster::skill_choose(buyer.skills(), chara_info, anything, roster::ShopMode::AllShopSkills);
  const roster::SkillIds shop = roster::skill_shop_set(buyer.skills(), chara_info);
  // An entry stays only if its own id and every bundled id are in the shop. With no bundled ids,
  // its own id decides.
  std::erase_if(entries, [&](const roster::SkillEntry& entry) {
    return !shop.contains(entry.skill_id) ||
           !std::ranges::all_of(entry.bundled_skill_ids, [&](i64 id) { return shop.contains(id); });
  });
  return entries;
}

// Within the cap and the points, in their order; a dear one is passed over for a cheaper one.
std::vector<roster::PinkCandidate> selected(std::vector<roster::PinkCandidate> candidates,
                                            size_t cap, i64 budget) {
  // With a cap of 2, 300 points and costs of 200, 150 and 90, the first leaves 100, the second is
  // passed over and the third is taken, leaving 10.
  std::vector<roster::PinkCandidate> taken;
  for (roster::PinkCandidate& candidate : candidates) {
    if (taken.size() >= cap) break;
    if (candidate.cost > budget) continue;
    budget -= candidate.cost;
    taken.push_back(std::move(candidate));
  }
  return taken;
}

}  // namespace

SkillStepOutcome pink_skill_purchase(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                     const roster::SkillEvolutions* evolutions,
                                     const DynValue& state, const DynValue& settings) {
  const SkillStepOutcome nothing{state, 0, true};
  if (!state.is_object() || !state.find("data") || !evolutions) return nothing;
  const i64 turn = state_turn(state);
  const DynValue chara_info = state["data"]["chara_info"];
  const i64 points = skill_points_of(chara_info);
  if (!pink_aim_enabled(chara_info, settings) ||
      !evolutions->evolution_enabled(chara_info, settings) || points < 1) {
    return nothing;
  }

  const size_t ready = evolutions->ready_evolutions(chara_info);
  // Also keeps the unsigned subtraction below from wrapping around. With one evolution ready, one
  // place is left.
  if (ready >= kMostEvolutions) return nothing;
  const roster::SkillEntries offered = offered_entries(buyer, chara_info, settings);
  std::vector<roster::PinkCandidate> candidates = evolutions->pink_candidates(
      buyer.skills().table, offered, buyer.career_purchases().bought_skills, chara_info);
  // The order decides who gets the places, since selected takes candidates from the front.
  roster::sort_pink_candidates(candidates);

  std::vector<i64> ids;
  std::vector<std::string> bought_first;
  for (const roster::PinkCandidate& candidate :
       selected(std::move(candidates), kMostEvolutions - ready, points)) {
    const roster::SkillEntry& entry = candidate.entry;
    const std::vector<i64> purchase = purchase_ids_of(entry);
    const std::string name = entry.name.empty() ? std::to_string(entry.skill_id) : entry.name;
    const std::string pink_name = evolutions->evolved_skill_name(candidate.evolved_skill_id);
    // A refused candidate is not replaced by the next one, because places and points were already
    // given out in selected.
    if (const auto refusal = purchase_precheck(buyer, chara_info, settings, purchase)) {
      kLearnedLog.info("Pink skills: {} not bought first for {}: {}", name, pink_name, *refusal);
      continue;
    }
    // Two candidates may need the same skill; it goes into the request once.
    push_new_ids(ids, purchase);
    // Gathered rather than logged, since the wording is true only once the purchase has gone
    // through; the lines travel with the request.
    bought_first.push_back(fmt::format(
        "Pink skills: bought {} first ({} SP) so {} can evolve at the career end{} (aim for pink "
        "skills is on).",
        name, candidate.cost, pink_name,
        candidate.conditions_met ? "" : " if its last conditions are met"));
  }
  if (ids.empty()) return nothing;
  return retried_skill_purchase(buyer, api, std::move(ids), turn, state, settings, kPinkSkillsRetry,
                                bought_first);
}

}  // namespace velmor::engines
