/*
 * Answers the race questions of one career by passing them to the lookup and choice functions,
 * together with the race state that they share. The decision made here is which rule applies to a
 * goal race, depending on the commands the game leaves open.
 */
#include "career/races/career_race_advisor.h"

#include "career/races/forced_race.h"
#include "career/races/goal_race.h"
#include "career/races/race_choice.h"
#include "career/races/race_entry_check.h"
#include "career/races/race_lookups.h"
#include "career/races/race_offers.h"
#include "data/routes/route_tables.h"

namespace velmor::career {

// Starts with empty tables instead of a null pointer, so lookups have something to read.
CareerRaceAdvisor::CareerRaceAdvisor()
    : CareerRaceAdvisor(std::make_shared<const data::RouteTables>(), {}) {}

CareerRaceAdvisor::CareerRaceAdvisor(std::shared_ptr<const data::RouteTables> tables,
                                     const std::filesystem::path& runtime_folder)
    : state{.tables = std::move(tables)}, intelligence(runtime_folder) {}

i64 CareerRaceAdvisor::goal_race_for_turn(const DynValue& data, const DynValue& settings) {
  // 0 means no race. With other commands open the settings have a say through forced_race_pick;
  // when racing is the only command, the mandatory race is taken and the settings are not
  // consulted.
  if (!race_command_enabled(data)) return 0;
  return other_command_enabled(data) ? forced_race_pick(state, data, settings)
                                     : mandatory_race_for_turn(state, data);
}

i64 CareerRaceAdvisor::pick_race_for_turn(const DynValue& data, const DynValue& settings) {
  return chosen_race_pick(state, intelligence, data, settings);
}

std::string CareerRaceAdvisor::race_label_for(const DynValue& race) const {
  return race_lookup_label(state.race_map(), race);
}

std::optional<std::string> CareerRaceAdvisor::race_refusal_for_turn(const DynValue& data,
                                                                    const DynValue& settings,
                                                                    i64 program_id) {
  return race_entry_objection(state, data, settings, program_id);
}

}  // namespace velmor::career
