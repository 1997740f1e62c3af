// Planning a trainee's races from the dashboard, on the same data that a career consults: the
// objectives of a card with the aptitudes that its parents would give, the races that a fill would
// add, and the booking of planned races into a preset.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::data {
struct RouteTables;
}

namespace velmor::career {

// The race and route tables as the data folder holds them now. Throws when race_map.json exists
// and cannot be used; a missing one gives empty tables.
std::shared_ptr<const data::RouteTables> race_game_data_load(const Path& base_folder);
// Every race of the calendar, once per turn it is held on; empty when the file cannot be used.
DynArray race_planning_rows_read(const Path& base_folder);

// The integers of a comma-separated list; pieces that are no number are skipped. Throws for one
// that looks like a number and is none, or does not fit 64 bits.
std::vector<i64> int_list_parse(std::string_view text);

struct ObjectivesSources {
  const DynValue& career_objectives;
  const DynValue& card_aptitudes;
  DynArray race_rows;
};

// A card's objectives with the races that the planner would add, and its aptitudes after the
// parents, in the order sprint, mile, medium, long, turf, dirt. A card that is no number, or
// has no objectives, is answered {"success": false, ...}.
DynValue aptitudes_reply(const ObjectivesSources& sources, std::string_view card_text,
                         const DynArray& parents, bool force_g1, i64 scenario_id);

// The card's own aptitude levels, without those it lacks.
std::map<std::string, i64> aptitude_values_read(const DynValue& card_aptitudes, i64 card_id);

// What booking the dashboard's planned races into a preset did.
struct FillerBooking {
  DynArray added;    // program ids
  DynArray skipped;  // program ids that were planned already
  std::vector<std::string> replaced;
  DynArray extra_race_list;
};

// Books each filler that the preset does not plan yet into its "extra_race_list", as the race
// that the calendar holds for that program, keeping one race per turn. `preset` is brought to its
// current form. Throws for a filler or a list that cannot be read.
FillerBooking race_fillers_book(DynValue& preset, const data::RouteTables& tables,
                                const DynArray& planning_rows, const DynArray& fillers);

// The dashboard's settings of the race fill: training mode, fill kind and the exclusions.
struct FillSettings {
  bool independent = false;
  std::string fill_kind;  // "fan_farm", "all_g1", "fan_support" or empty
  DynArray exclusions;    // those handed to the fill
};
// Throws for exclusions that are no list of integers.
FillSettings fill_settings_read(const DynValue& settings);

// The preview of the race plan that a new career of the card would start with, or null without a
// card or when the tables cannot be read.
DynValue race_plan_preview(const Path& base_folder, const DynValue& card_aptitudes,
                           const FillSettings& fill, i64 card_id, i64 scenario_id,
                           const std::vector<i64>& booked);

struct FanFarmQuery {
  i64 card_id = 0;
  i64 scenario_id = 0;
  std::string booked;
  std::string mode;  // "career" or "it"; anything else follows the training mode
};

// {"success", "on", "races", "mode"}: the races that fan farming would add around those already
// planned. A plan that fails answers "success" false and is logged. Throws for settings whose
// "ui2" is no object, and for a booked list that int_list_parse refuses.
DynValue fan_farm_races_build(const Path& base_folder, const DynValue& settings,
                              const DynValue& card_aptitudes, const FanFarmQuery& query);

}  // namespace velmor::career
