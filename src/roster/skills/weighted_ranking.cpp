/*
 * Scores skill names against the trainee's profile and turns their order into ranks. The preset's
 * mode is checked first; then the profile is looked up, a policy is built from it and the preset,
 * and the sorted scores are spread evenly over the guessed ranks. An Error on that path ends in a
 * warning and an empty result instead of reaching the caller.
 */
#include "roster/skills/weighted_ranking.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "core/log/log.h"
#include "core/value/value.h"
#include "roster/skills/skill_entry.h"
#include "roster/skills/skill_policy.h"
#include "roster/skills/trainee_profile.h"

namespace velmor::roster {
namespace {

constexpr Logger kLog("skills.weighted");

std::string trainee_name_of(const DynValue& chara_info) {
  const DynValue& name = chara_info.get("name");
  // A filled list or object is refused as a name, while an empty one goes on to py_str_or_empty.
  if (name.size() > 0 && !name.is_string()) {
    throw type_error(fmt::format("unhashable type: '{}'", name.type_name()));
  }
  return py_str_or_empty(name);
}

void weighted_score_order(std::vector<ScoredSkill>& skills) {
  // Only the scores are swapped between the sides, so higher scores come first and equal ones are
  // ordered by ascending name.
  std::ranges::sort(skills, [](const ScoredSkill& a, const ScoredSkill& b) {
    return std::tie(b.score, a.name) < std::tie(a.score, b.name);
  });
}

std::vector<ScoredSkill> best_first(const std::vector<std::string>& names,
                                    const SkillPolicy& policy) {
  std::vector<ScoredSkill> skills;
  // The set drops repeated names, which would otherwise take up several places in the spread.
  for (const std::string& name : std::set(names.begin(), names.end())) {
    if (!name.empty()) skills.push_back(policy.skill_fit_score(name));
  }
  // Sorted before the cap so that it gets the skills best first, and again in case it has changed
  // scores.
  weighted_score_order(skills);
  policy.apply_green_cap(skills);
  weighted_score_order(skills);
  return skills;
}

LearnLists spread_over_guessed_ranks(const std::vector<ScoredSkill>& skills) {
  // With ranks from 500 to 998 the span is 498, so three skills get 500, 749 and 998. Beyond 499
  // skills some neighbours share a rank.
  constexpr i64 kSpan = kNotListed - 1 - kFirstGuessedRank;
  // At least 1, since a single skill would otherwise divide by 0.
  const i64 last = std::max<i64>(1, std::ssize(skills) - 1);
  LearnLists ranks;
  i64 position = 0;
  for (const ScoredSkill& skill : skills) {
    learn_list_put(ranks, skill.name, kFirstGuessedRank + position++ * kSpan / last);
  }
  return ranks;
}

}  // namespace

bool skill_ranking_is_weighted(const DynValue& preset) {
  return to_lower(preset["skill_ranking_mode"].text()) == "weighted";
}

LearnLists skill_rank_weighted(const std::vector<std::string>& names,
                               const DynObject& trainee_profiles, const DynValue& preset,
                               const DynValue& chara_info) {
  if (!skill_ranking_is_weighted(preset)) return {};
  try {
    const DynValue& profile = trainee_profile_lookup(trainee_profiles, trainee_name_of(chara_info),
                                                     chara_info["card_id"]);
    const SkillPolicy policy(preset["skill_policy"], profile);
    LearnLists ranks = spread_over_guessed_ranks(best_first(names, policy));
    kLog.info(
        "weighted skill ranking on for {}: {} skills ordered by fit (the learn list still wins)",
        py_str_repr(py_str_or(profile["name"], "fallback")), ranks.size());
    return ranks;
  } catch (const Error& error) {
    kLog.warn("weighted skill ranking unavailable ({}) - using the list order", error.message());
    return {};
  }
}

}  // namespace velmor::roster
