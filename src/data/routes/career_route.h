// The career route of a trainee card: which races and fan counts the game demands, and when.
// Everything here throws the script-language errors of a row that cannot be read.
#pragma once

#include <optional>
#include <vector>

#include "core/value/dyn_value.h"
#include "data/routes/route_tables.h"

namespace velmor::data {

// In determine_race_for_generate: a race that the player may choose in place of the default one.
inline constexpr i64 kAlternativeRaceMark = 99;

// A trainee card's id is its character's id times this, plus the number of the outfit.
inline constexpr i64 kCardsPerChara = 100;

// The character of a trainee card.
i64 chara_id_of_card(i64 card_id);

// The race_set_id of the card's route in the scenario.
std::optional<i64> card_route_id(const RouteTables& tables, i64 card_id, i64 scenario_id);

// The rows of that route without the finale rounds, by turn and sort_id.
std::vector<DynValue> route_race_rows(const RouteTables& tables, i64 card_id, i64 scenario_id);

// The rows of that route that demand a race, with the last two rounds of the finale, in the same
// order.
std::vector<DynValue> route_objective_races(const RouteTables& tables, i64 card_id,
                                            i64 scenario_id);

// The turn of a row that demands one named race; nothing for any other row.
std::optional<i64> route_row_objective(const DynValue& row);

// Where a turn offers several objective races, keeps the one the game takes by default.
std::vector<DynValue> one_objective_per_turn(std::vector<DynValue> rows);

// {"supported", "mandatory", "fan_goals"}: the compulsory races and fan requirements by turn.
DynValue career_route_for_card(const RouteTables& tables, const DynValue& card_id,
                               const DynValue& scenario_id);

// The objective list of a character out of the career objectives document; the base route's when
// the scenario has none of its own, and an empty list for an unknown character.
DynValue trainee_objectives_get(const DynValue& objectives_data, const DynValue& chara_id,
                                const DynValue& scenario_id);

}  // namespace velmor::data
