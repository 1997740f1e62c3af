/*
 * Chooses an opponent in one of two ways and says why. team_opponent_pick turns away an empty
 * list, then goes to pick_by_power or pick_by_policy, depending on whether the settings match the
 * training engine. The first compares the teams' power with ours; the second scores them by
 * favorability and win_up_rank. With nothing to go on, either falls back to the first team, which
 * is why both need a list that isn't empty.
 */
#include "career/team_race/team_opponent.h"

#include <set>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {
namespace {

constexpr i64 kNoRank = 9'999'999;
constexpr double kDefaultFavorabilityWeight = 100.0;
// A team counts as beatable up to this much power above ours.
constexpr i64 kPowerMargin = 1;

// The strongest team that we can beat, else the weakest.
size_t team_opponent_index(const DynArray& teams, i64 our_power) {
  // Without a power of our own there is nothing to compare, so the first team is taken.
  if (our_power <= 0) return 0;
  const auto power = [&](size_t index) { return teams[index]["team_power"].as_int(); };
  const i64 beatable = saturating_add(our_power, kPowerMargin);
  std::optional<size_t> strongest, weakest;
  for (size_t index = 0; index < teams.size(); ++index) {
    // A team with no readable power is passed over; if that goes for all of them, the first is
    // taken at the end.
    if (!power(index)) continue;
    if (!weakest || power(index) < power(*weakest)) weakest = index;
    // With ours at 5, teams of 3, 6 and 9 give the 6, just within the margin. With ours at 1,
    // teams of 4, 3 and 8 are all too strong, and the 3 is taken as the weakest.
    if (power(index) > beatable) continue;
    if (!strongest || power(index) > power(*strongest)) strongest = index;
  }
  return strongest.value_or(weakest.value_or(0));
}

OpponentChoice pick_by_power(const DynArray& teams, const DynValue& our_power) {
  const size_t index = team_opponent_index(teams, our_power.as_int().value_or(0));
  return {.team_race_set_id = teams[index]["team_race_set_id"],
          .reason = fmt::format(
              "Logic Based (Rules) picked team {} of {} offered (team power {} vs ours {})",
              index + 1, teams.size(), teams[index]["team_power"], our_power)};
}

// The rank that a win over the team earns; a lower one is better, and so harder to get.
i64 win_up_rank(const DynValue& team) { return try_int(team["win_up_rank"]).value_or(kNoRank); }

// nullptr when no team has a rank.
const DynValue* opponent_policy_choose(const DynArray& teams, bool safe, double weight) {
  const DynValue* best = nullptr;
  double best_score = 0;
  bool any_ranked = false;
  for (const DynValue& team : teams) {
    if (!team.is_object()) continue;
    any_ranked = any_ranked || win_up_rank(team) != kNoRank;
    const auto rank = static_cast<double>(win_up_rank(team));
    const double favour = static_cast<double>(quiet_int(team["favorability"])) * weight;
    // At the default weight one point of favorability counts as much as 100 ranks. A team with
    // favorability 1 and rank 10 scores 110 when safe and 90 when aggressive; one with 0 and 200
    // scores 200 and -200. So safe takes the second and aggressive the first.
    const double score = safe ? favour + rank : favour - rank;
    if (!best || score > best_score) {
      best = &team;
      best_score = score;
    }
  }
  return any_ranked ? best : nullptr;
}

std::string field_names_text(const DynArray& teams) {
  // Views into the keys of `teams`, sorted and without duplicates; they are joined into a text of
  // its own before returning.
  std::set<std::string_view> names;
  for (const DynValue& team : teams) {
    for (const auto& [name, value] : team.members()) names.insert(name);
  }
  return names.empty() ? "none" : join(names, ", ");
}

OpponentChoice pick_by_policy(const DynArray& teams, const DynValue& config) {
  const std::string policy = py_str_stripped(config["opponent_policy"]);
  OpponentChoice first{.team_race_set_id = teams.front()["team_race_set_id"]};
  // For any other policy the reason stays empty, so choose_opponent logs no row about the pick.
  if (!is_one_of(policy, "safe", "aggressive")) return first;

  const double weight =
      try_float(config["favorability_weight"]).value_or(kDefaultFavorabilityWeight);
  if (const DynValue* team = opponent_policy_choose(teams, policy == "safe", weight)) {
    return {.team_race_set_id = (*team)["team_race_set_id"],
            .reason = fmt::format("{} policy picked the team at win_up_rank {} of {} offered",
                                  policy, (*team)["win_up_rank"], teams.size())};
  }
  first.reason = fmt::format(
      "{} policy could not be applied (the game sent no usable win_up_rank for the {} teams "
      "offered) - racing the first, as before. The fields it DID send: {}",
      policy, teams.size(), field_names_text(teams));
  return first;
}

}  // namespace

OpponentChoice team_opponent_pick(const DynValue& team_data_set, const DynValue& settings) {
  const PyItems teams = py_items(team_data_set.get("opponent_info_array"));
  if (teams.empty()) return {};
  if (roster::training_engine_matches(settings)) {
    return pick_by_power(teams.all(), team_data_set["team_info"]["team_power"]);
  }
  return pick_by_policy(teams.all(), settings["unity_config"]);
}

}  // namespace velmor::career
