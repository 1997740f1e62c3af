/*
 * Writes the tables of one scenario: what its trainings yield, its spirits and goddesses with
 * their effects, its special races, and the skill evolutions with their conditions. Rows refer to
 * one another by computed numbers, so an effect group or condition id must be formed alike
 * wherever it is written. Trainings and spirits come from constants and yield functions, while
 * only the evolutions read the world. Two further functions work out support card effects from a
 * card alone and write nothing.
 */
#include "practice/master/grand_masters_tables.h"

#include <fmt/core.h>

#include "practice/world/content.h"
#include "practice/world/goddesses.h"
#include "practice/world/training_yields.h"
#include "practice/world/traits.h"

namespace velmor::practice {
namespace {

constexpr int kScenario = 5;
constexpr int kFirstCampCommand = 601;
constexpr int kCondition = 290;  // text_data category of the evolution conditions

// One row per target of a command, with ids counted on across all commands. Targets 1 and up are
// the stats, 10 is energy and 30 skill points.
void add_training_effects(DatabaseWriter& database) {
  int id = 0;
  const auto add = [&](int command, const FacilityYield& effect) {
    const auto row = [&](int target, int value) {
      database.insert("single_mode_training_effect", {{"id", ++id},
                                                      {"scenario_id", kScenario},
                                                      {"command_id", command},
                                                      {"result_state", 2},
                                                      {"sub_id", 1},
                                                      {"target_type", target},
                                                      {"effect_value", value}});
    };
    for (int stat = 0; stat < kStatCount; ++stat) {
      // A stat the training leaves alone gets no row, whereas energy and skill points are written
      // even when they are 0.
      if (effect.stats[stat] != 0) row(stat + 1, effect.stats[stat]);
    }
    row(10, effect.energy);
    row(30, effect.skill_points);
  };
  // In stat order, as the camp commands; the camp trains at the top level, with the skill points
  // of every level.
  for (int i = 0; i < kStatCount; ++i) {
    add(kTrainingCommands[i], grand_masters_yield(i, 1));
    // Relies on the camp commands being consecutive in stat order: the first stat is 601, the
    // third 603.
    add(kFirstCampCommand + i, grand_masters_yield(i, kMaxFacilityLevel));
  }
}

// Spirits 1 to 24, eight per goddess colour, of which kinds 1 to 6 are offered; their effects in
// each form of the tree; the goddesses' levels with their passive effects and their windows.
void add_spirits(DatabaseWriter& database) {
  int effect_id = 0;
  // Several effects may share a group, so the group is what other tables refer to and the id
  // merely numbers the rows.
  const auto effect = [&](int group, int type, int v1, int v2) {
    database.insert("single_mode_venus_spirit_effect", {{"id", ++effect_id},
                                                        {"spirit_effect_group_id", group},
                                                        {"effect_type", type},
                                                        {"effect_value_1", v1},
                                                        {"effect_value_2", v2},
                                                        {"effect_value_3", 0},
                                                        {"effect_value_4", 0}});
  };
  for (int colour = 0; colour < kGoddessCount; ++colour) {
    const int goddess = kFirstGoddessId + colour;
    const int window = kWindowGroups[static_cast<size_t>(colour)];
    // Written once per colour, outside the level loop, because all levels of a goddess name the
    // same window group. A target of 0 marks an unused entry.
    for (const InstantEffect& instant : kWisdomInstants[static_cast<size_t>(colour)]) {
      if (instant.target != 0) effect(window, kInstant, instant.target, instant.amount);
    }
    for (int kind = 1; kind <= kSpiritKinds; ++kind) {
      const int spirit = spirit_id_of(colour, kind);
      const bool offered = kind <= kOfferedKinds;
      DynObject row{{"spirit_id", spirit}, {"chara_id", goddess}, {"bonus_group", offered ? 1 : 2}};
      for (int form = kLeaf; form <= kHighMixed; ++form) {
        // Kinds that are not offered get group 0 in each form, and so no effects, but their row
        // still fills all the columns that the table's first row set up.
        const int group = offered ? spirit_effect_group(spirit, form) : 0;
        row.set(fmt::format("spirit_effect_group_id_{}", form), group);
        if (group == 0) continue;
        // Kinds count from 1 and stats from 0, hence the minus 1; the skill point kind has no stat
        // and must be picked out before it.
        const int target = kind == kSkillPointKind ? kSkillPointTarget : stat_target(kind - 1);
        effect(group, kStatUp, target, kSpiritFormAmounts[static_cast<size_t>(form - 1)]);
      }
      database.insert("single_mode_venus_spirit_group", row);
    }
    for (int level = 1; level <= kMaxGoddessLevel; ++level) {
      // Colour 2 at level 3 gives passive group 2023 and crystal id 23. Both stay unique only
      // while levels go no higher than 10: level 11 of one colour would be level 1 of the next.
      const int passive = 2000 + 10 * colour + level;
      effect(passive, kTrainingPercent, 0, kTrainingPercentPerLevel * level);
      database.insert("single_mode_venus_crystal_group",
                      {{"id", colour * 10 + level},
                       {"chara_id", goddess},
                       {"venus_level", level},
                       {"passive_effect_group_id", passive},
                       {"active_effect_group_id", window},
                       {"active_effect_turn", kWindowTurns[static_cast<size_t>(level - 1)]}});
    }
  }
  // The special races name the race groups whose programmes they run: the goddesses' trials at
  // each year's end, and the final.
  const std::array<std::pair<int, int>, 4> goddess_races = {{{kGoddessRaceGroup, 24},
                                                             {kGoddessRaceGroup, 48},
                                                             {kGoddessRaceGroup, 72},
                                                             {kGrandMastersGroup, kLastTurn}}};
  // The goddess group stands in three rows, so the id, not the group, tells the races apart.
  int id = 0;
  for (const auto& [group, turn] : goddess_races) {
    database.insert("single_mode_venus_sprace_data",
                    {{"id", ++id}, {"race_group_id", group}, {"turn_num", turn}});
  }
}

// The sentence shown for a condition: a Wins condition with count 3 reads "Win 3 races".
std::string condition_text(const EvolutionCondition& condition) {
  switch (condition.kind) {
    case EvolutionCondition::Kind::Stat:
      return fmt::format("Reach {} {}", condition.count, kStatNames[condition.stat]);
    case EvolutionCondition::Kind::Fans: return fmt::format("Reach {} fans", condition.count);
    case EvolutionCondition::Kind::Wins: return fmt::format("Win {} races", condition.count);
  }
  // Reached only by a kind outside the three cases, which yields an empty text.
  return {};
}

void add_evolutions(DatabaseWriter& database, const World& world) {
  for (const Evolution& evolution : world.evolutions) {
    // The evolved skill's id doubles as the description's id, and the conditions below point back
    // to it by description_id. Two evolutions into one skill would therefore mix their conditions.
    database.insert("skill_upgrade_description", {{"id", evolution.skill_id},
                                                  {"card_id", evolution.card_id},
                                                  {"rank", evolution.talent_level},
                                                  {"skill_id", evolution.skill_id}});
    // Starts again for each evolution, so its conditions are numbered 1, 2 and on, each alone in
    // its num with sub_num 1.
    int group = 0;
    for (const EvolutionCondition& condition : evolution.conditions) {
      database.insert("skill_upgrade_condition",
                      {{"id", condition.id},
                       {"description_id", evolution.skill_id},
                       {"num", ++group},
                       {"sub_num", 1},
                       {"timing_type", condition.kind == EvolutionCondition::Kind::Wins ? 2 : 1},
                       {"count_type", 1}});
      // The id repeats the category and is the same for all these rows; category and index
      // together find a text, so condition ids must differ across all evolutions.
      database.insert("text_data", {{"id", kCondition},
                                    {"category", kCondition},
                                    {"index", condition.id},
                                    {"text", condition_text(condition)}});
    }
  }
}

}  // namespace

// Group cards get 1 to 5 by their id, so card 30012 gets 3; 0 stands for no such effect.
int support_effect_id(const SupportCard& card) {
  return card.kind == SupportKind::Group ? card.id % 5 + 1 : 0;
}

std::array<int, 5> second_unique_effect(const SupportCard& card) {
  // Type 116 of (1, 8) is the training bonus per velocity skill learned, its percent and its most.
  constexpr int kSkillCountType = 116;
  // A real skill-count bonus comes first, with its own percent and limit. Other cards get numbers
  // derived from the id, the same on each run: id 10 gives type 113 with 7, 2, 13 and 0.
  if (const SkillCountBonus bonus = card.skill_count_bonus(); bonus.percent != 0)
    return {kSkillCountType, 1, 8, bonus.percent, bonus.most};
  constexpr std::array<int, 3> kTypes = {101, 113, kSkillCountType};
  return {kTypes[static_cast<std::size_t>(card.id % 3)], 5 + card.id % 4, 2, 10 + card.id % 7, 0};
}

void add_grand_masters_tables(DatabaseWriter& database, const World& world) {
  add_training_effects(database);
  add_spirits(database);
  add_evolutions(database, world);
}

}  // namespace velmor::practice
