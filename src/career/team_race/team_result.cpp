/*
 * Builds the line from parts joined by " | ": the verdict, the team rank, the title and the stat
 * ranks that moved. Parts without data are left out, except for the verdict. `changed` decides
 * what has moved, for the team rank and the stats alike.
 */
#include "career/team_race/team_result.h"

#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr std::pair<std::string_view, std::string_view> kStatRanks[] = {{"SPD", "speed_rank"},
                                                                        {"STA", "stamina_rank"},
                                                                        {"PWR", "power_rank"},
                                                                        {"GUT", "guts_rank"},
                                                                        {"WIT", "wiz_rank"}};

std::string verdict_text(const DynValue& win_type) {
  switch (py_int_or_zero(win_type)) {
    case 1: return "WON";
    case 2: return "drew";
    case 3: return "LOST";
    // A missing win_type reads as 0 and lands here too, so the raw value is shown.
    default: return fmt::format("result {}", win_type);
  }
}

bool changed(const DynValue& before, const DynValue& after) {
  // A value unknown on either side is no change, so a stat without an earlier rank gets no entry.
  return !before.is_null() && !after.is_null() && before != after;
}

std::string team_rank_text(const DynValue& before, const DynValue& after) {
  if (!changed(before, after)) return fmt::format("team rank {}", after);
  // The smaller number is the better rank: 12 to 10 is "up", 10 to 12 "down".
  return fmt::format("team rank {} -> {} ({})", before, after,
                     py_int(after) < py_int(before) ? "up" : "down");
}

}  // namespace

std::string team_race_result_summary(const DynValue& team_data_set, const DynValue& team_before) {
  const DynValue& win_type = team_data_set.get("final_win_type");
  const DynValue& team = team_data_set.get("team_info");
  if (!team.truthy() && win_type.is_null()) return {};

  std::vector<std::string> parts{verdict_text(win_type)};
  if (const DynValue& rank = team.get("team_rank"); !rank.is_null()) {
    parts.push_back(team_rank_text(team_before["team_rank"], rank));
  }
  if (team["team_title"].truthy()) parts.push_back(py_str(team["team_title"]));

  std::vector<std::string> stats;
  for (const auto& [label, key] : kStatRanks) {
    if (!changed(team_before[key], team[key])) continue;
    stats.push_back(fmt::format("{} {}->{}", label, team_before[key], team[key]));
  }
  // The stats share one part, so they have a separator of their own: "SPD 3->4; WIT 2->3".
  if (!stats.empty()) parts.push_back(join(stats, "; "));
  return join(parts, " | ");
}

}  // namespace velmor::career
