// The part of an idle-career start that comes from the account's own choices: the training policy
// (ground and focus), up to ten priority skills and the race Agenda, merged from the preset, the
// trainee's objective races and the game's record of the previous start.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::activities {

// What the plan needs of the runner's skill catalogue.
struct ItSkillChoices {
  std::vector<std::pair<i64, std::string>> skills;  // catalogue order
  std::function<std::array<i64, 4>(i64 id)> preference_key;
  std::function<std::optional<std::array<i64, 4>>(i64 id)> sort_key;
};

struct ItCareerPlan {
  DynValue plan;             // the start info's training policy, skills and races
  std::string race_source;   // "velmor" or "none"
  std::string skill_source;  // "velmor" or "none"
};

// The game's skill priority list holds at most this many.
inline constexpr size_t kPrioritySkillCap = 10;

ItCareerPlan it_career_plan(const DynValue& preset, const data::RaceTables* races,
                            const ItSkillChoices* catalog, const DynValue& last_start_info,
                            const DynArray& objective_races, std::vector<std::string>& notes);

// 2 (dirt) when more of the rows' programs are dirt than turf, else 1.
i64 it_plan_ground_type(const DynArray& rows, const data::RaceTables* races);

// Sends each race a trainee runs in her own version as that version, leaves out those she can't
// run that year and drops repeats. Answers the notes; `own_version` gains the replaced races.
std::vector<std::string> it_own_version_races(DynValue& start_info, const DynArray& objectives,
                                              i64 card_id, const data::GameDataSnapshot& game_data,
                                              std::vector<std::pair<i64, i64>>& own_version);

}  // namespace velmor::activities
