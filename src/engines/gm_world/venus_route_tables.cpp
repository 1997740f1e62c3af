/*
 * Fills the world model's spirit, crystal, goddess race and route tables from master.mdb, one
 * query after another. Each result is checked before it is shaped by its function in
 * venus_route_maps and assigned to the world. The first failing query ends the build with its
 * failure, and the tables set before it stay in the world, so a caller must not use the world
 * after a failure.
 */
#include "engines/gm_world/venus_route_maps.h"
#include "engines/gm_world/world_parts.h"

namespace velmor::engines {
namespace {

// The join of a route race with its program's race and course, as the master data stores it.
constexpr std::string_view kRouteRaceQuery =
    "SELECT rr.id, rr.turn, rr.condition_value_1, rr.condition_id, IFNULL(c.distance, 2000), "
    "IFNULL(c.ground, 1), IFNULL(r.grade, 400) FROM single_mode_route_race rr                  "
    "LEFT JOIN single_mode_program p ON p.id = rr.condition_id LEFT JOIN race_instance i ON i.id = "
    "p.race_instance_id                  LEFT JOIN race r ON r.id = i.race_id LEFT JOIN "
    "race_course_set c ON c.id = r.course_set WHERE rr.condition_type = 1";

}  // namespace

Outcome<Done> venus_route_tables_build(const MasterDb& db, GmWorldModel& world) {
  auto effects = mdb_query_int_rows(db,
                                    "SELECT spirit_effect_group_id, effect_type, effect_value_1, "
                                    "effect_value_2, effect_value_3, effect_value_4 FROM "
                                    "single_mode_venus_spirit_effect ORDER BY id");
  if (!effects.ok()) return effects.failure();
  for (const IntRow& row : *effects) {
    if (row.size() < 6) continue;
    // The effect type moves from second column to last field: a row {7, 2, 10, 20, 30, 40} adds
    // {10, 20, 30, 40, 2} to group 7. A group can hold several effects, kept in id order by the
    // query. Rows are appended, so spirit_effects has to start out empty.
    world.spirit_effects[row[0]].push_back({row[2], row[3], row[4], row[5], row[1]});
  }
  auto groups = mdb_query_int_rows(
      db,
      "SELECT spirit_id, chara_id, bonus_group, spirit_effect_group_id_1, "
      "spirit_effect_group_id_2, "
      "spirit_effect_group_id_3, spirit_effect_group_id_4, spirit_effect_group_id_5 FROM "
      "single_mode_venus_spirit_group");
  if (!groups.ok()) return groups.failure();
  world.spirit_groups = spirit_group_map(std::move(groups).value());
  auto crystals = mdb_query_int_rows(db,
                                     "SELECT chara_id, venus_level, passive_effect_group_id, "
                                     "active_effect_group_id, active_effect_turn FROM "
                                     "single_mode_venus_crystal_group");
  if (!crystals.ok()) return crystals.failure();
  world.crystal_groups = crystal_group_map(std::move(crystals).value());
  auto spraces = mdb_query_int_rows(
      db, "SELECT race_group_id, turn_num FROM single_mode_venus_sprace_data ORDER BY id");
  if (!spraces.ok()) return spraces.failure();
  world.sprace_turns = sprace_turn_list(std::move(spraces).value());
  // This takes the turn of every route race, whereas the next two queries keep only condition
  // types 1 and 3.
  auto turns = mdb_query_int_rows(db, "SELECT id, turn FROM single_mode_route_race");
  if (!turns.ok()) return turns.failure();
  world.route_race_turns = route_race_turn_map(std::move(turns).value());
  // The LEFT JOINs keep a route race even when its program, race or course is not found. Such a
  // race gets distance 2000, ground 1 and grade 400, and so a false ground flag in its goal.
  auto races = mdb_query_int_rows(db, kRouteRaceQuery);
  if (!races.ok()) return races.failure();
  world.route_races = route_race_goal_map(std::move(races).value());
  auto goals = mdb_query_int_rows(
      db,
      "SELECT id, turn, condition_value_1 FROM single_mode_route_race WHERE condition_type = 3");
  if (!goals.ok()) return goals.failure();
  world.route_type3_goals = route_race_type3_map(std::move(goals).value());
  return Done{};
}

}  // namespace velmor::engines
