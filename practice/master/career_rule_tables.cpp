/*
 * Turns the practice world and a few fixed numbers into the rows of five career tables. The public
 * function runs one helper per table, and no helper reads what another wrote, so they share
 * nothing but the writer. That writer creates a table from its first row and binds later rows by
 * position, so a column added here belongs in all rows of its table, at the same place.
 */
#include "practice/master/career_rule_tables.h"

namespace velmor::practice {
namespace {

constexpr int kFacilityLevels = 5;

// The turn from which a trainee's restricted event may come, and its number in her block.
constexpr int kRestrictTurn = 30;
constexpr int kRestrictEvent = 1;

// With 41 an effect's value_1 is a skill id; with 61 plus the stat's index it is points of that
// stat, so index 2 is written as 63.
constexpr int kSkillTarget = 41;
constexpr int kFirstStatTarget = 61;

// The rate depends on the stat alone, yet each level has its row. Ids run on through both loops:
// the third stat at level 4 gets 5 * 2 + 4 = 14.
void add_failure_rates(DatabaseWriter& database) {
  int id = 0;
  for (int stat = 0; stat < kStatCount; ++stat) {
    for (int level = 1; level <= kFacilityLevels; ++level) {
      database.insert(
          "single_mode_training",
          {{"id", ++id},
           {"command_id", kTrainingCommands[stat]},
           {"command_level", level},
           {"failure_rate", stat == kWit ? kWitFailureAtNoEnergy : kFailureAtNoEnergy}});
    }
  }
}

void add_skill_sets(DatabaseWriter& database, const World& world) {
  for (const auto& [id, card] : world.trainees) {
    database.insert("skill_set",
                    {{"id", id}, {"skill_id1", card.unique_skill_id}, {"skill_level1", 1}});
  }
}

// Every trainee meets the next character of the cast in the races of her goals.
void add_rivals(DatabaseWriter& database, const World& world) {
  int id = 0;
  for (const Route& route : world.routes) {
    if (route.chara_id == 0) continue;
    // The first id above the route's own, wrapping to the lowest after the last: among 1001, 1002
    // and 1005, 1002 meets 1005 and 1005 meets 1001.
    auto next = world.characters.upper_bound(route.chara_id);
    if (next == world.characters.end()) next = world.characters.begin();
    for (const Goal& goal : route.goals) {
      if (goal.kind != GoalKind::Race || !world.races.contains(goal.race)) continue;
      database.insert("single_mode_rival", {{"id", ++id},
                                            {"chara_id", route.chara_id},
                                            {"race_program_id", goal.race},
                                            {"turn", goal.turn},
                                            {"condition_type", 1},
                                            {"rival_chara_id", next->first}});
    }
  }
}

void add_restricted_turns(DatabaseWriter& database, const World& world) {
  int id = 0;
  for (const auto& [chara_id, character] : world.characters) {
    // Character 1001 gets gain_id 100100101: her id, then 1 for the event, then 01.
    database.insert("single_mode_race_restrict_turn",
                    {{"id", ++id},
                     {"chara_id", chara_id},
                     {"turn", kRestrictTurn},
                     {"gain_id", chara_id * 100'000 + 100 * kRestrictEvent + 1}});
  }
}

// A stat spark raises its stat; a skill spark hints its group's plain skill.
void add_factor_effects(DatabaseWriter& database, const World& world) {
  int id = 0;
  for (int stat = 0; stat < kStatCount; ++stat) {
    for (int stars = 1; stars <= kMaxStars; ++stars) {
      database.insert("succession_factor_effect",
                      {{"id", ++id},
                       {"factor_group_id", stat_factor(stat, stars) / 100},
                       {"effect_id", stars},
                       {"target_type", kFirstStatTarget + stat},
                       {"value_1", inherited_stat_points(stars)}});
    }
  }
  // The id runs on from the stat rows, as both kinds share the table.
  for (const auto& [skill_id, skill] : world.skills) {
    if (!skill.is_plain()) continue;
    database.insert("succession_factor_effect", {{"id", ++id},
                                                 {"factor_group_id", skill.group_id()},
                                                 {"effect_id", 1},
                                                 {"target_type", kSkillTarget},
                                                 {"value_1", skill_id}});
  }
}

}  // namespace

void add_career_rule_tables(DatabaseWriter& database, const World& world) {
  add_failure_rates(database);
  add_skill_sets(database, world);
  add_rivals(database, world);
  add_restricted_turns(database, world);
  add_factor_effects(database, world);
}

}  // namespace velmor::practice
