// Fills the free turns of a race plan with graded races that suit the trainee.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "career/placement/race_records.h"
#include "career/races/race_lookups.h"

namespace velmor::career {

struct RaceFillScope {
  // Ids of races to leave out: a program id bars that race in every year, and a calendar id or
  // year * 100000 + program id leaves that race's turn empty.
  DynValue exclusions = {};
  // Records with a "program_id". They stand in for the aptitudes of a card that has none listed.
  DynArray objectives = {};
  // The debut race, when the entered races do not hold it; 0 for none.
  i64 anchor_program_id = 0;
};

struct RaceFillRules {
  std::vector<i64> closed_turns = {};
  bool limit_runs = true;                   // No three races in a row unless all are G1.
  std::optional<i64> race_streak_cap = {};  // No longer run of races at all.
};

// The rules of fan farming: the mode "career" keeps the summer camps free, any other does not.
RaceFillRules fan_farm_turn_rules(std::string_view mode);

// Which races suit a trainee, and which the user ruled out.
struct RaceFillContext {
  std::optional<RaceAptitudes> aptitudes;
  std::vector<CourseKind> kinds;  // Of the objectives; used only without aptitudes.
  std::set<i64> excluded_ids;
  std::set<i64> excluded_turns;
};

// Nothing when neither the card's aptitudes nor the course of an objective is known.
std::optional<RaceFillContext> race_fill_context_build(const data::RaceMap& race_map,
                                                       const DynValue& card_aptitudes, i64 card_id,
                                                       const RaceFillScope& scope);

bool race_suits_trainee(const RaceFillContext& context, const data::RaceMap& race_map,
                        i64 program_id);

struct RaceFillPick {
  std::string grade;
  std::string_view why;  // "g1" or "farm"
  i64 year = 0;
  i64 program_id = 0;
  i64 turn = 0;
  i64 fans = 0;
};

// The best G1, G2 or G3 of each free turn after the debut, in turn order. `entered` are the
// records of the races that the plan already holds.
std::vector<RaceFillPick> race_plan_fill(const data::RaceMap& race_map,
                                         const DynValue& card_aptitudes, const DynValue& card_id,
                                         std::span<const DynValue> entered,
                                         const RaceFillScope& scope, const RaceFillRules& rules);

// The first suitable G1 of each free turn of the given years, in turn order.
std::vector<RaceFillPick> g1_fill_pick(const data::RaceMap& race_map,
                                       const DynValue& card_aptitudes, const DynValue& card_id,
                                       std::span<const DynValue> entered,
                                       const std::vector<i64>& years, const RaceFillScope& scope);

// {"year", "program_id"} of each pick.
DynArray fill_pairs_to_rows(std::span<const RaceFillPick> picks);

}  // namespace velmor::career
