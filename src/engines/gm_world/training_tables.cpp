/*
 * Fills the training side of the world model: gains, energy and failure rate per command and
 * level, card columns, and stat caps. The decoded training section is stored first, and the later
 * steps then overwrite or complete parts of it. Gains for the lowest and highest level come from
 * the database and those between from constants here. Any failed query or missing row ends the
 * build, with the world possibly half filled.
 */
#include <string>

#include "engines/gm_world/training_effect_rows.h"
#include "engines/gm_world/world_parts.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

constexpr i64 kScenario = 5;
// Camp commands are numbered in the order of kCommandOrder, so entry i pairs with 601 + i.
constexpr i64 kFirstCampCommand = 601;
// Within a command's slots, 1 to 5 are the training levels and those from 6 up are for the camp.
constexpr std::size_t kCampSlot = 6;

using LevelRow = std::array<i64, 6>;  // five stat gains, energy

// The middle training levels, which the master data does not hold per scenario.
constexpr std::array<std::array<LevelRow, 3>, kTrainingCommands> kLevelGainRows = {{
    {{{11, 0, 3, 0, 0, -20}, {12, 0, 3, 0, 0, -21}, {13, 0, 4, 0, 0, -23}}},
    {{{0, 9, 0, 6, 0, -21}, {0, 10, 0, 6, 0, -22}, {0, 11, 0, 7, 0, -24}}},
    {{{0, 4, 10, 0, 0, -21}, {0, 4, 11, 0, 0, -22}, {0, 5, 12, 0, 0, -24}}},
    {{{2, 0, 3, 10, 0, -21}, {2, 0, 3, 11, 0, -22}, {3, 0, 3, 12, 0, -24}}},
    {{{2, 0, 0, 0, 9, 5}, {2, 0, 0, 0, 10, 5}, {3, 0, 0, 0, 11, 5}}},
}};
// Rows follow kCommandOrder, as in the table above, and have the same six columns.
constexpr std::array<LevelRow, kTrainingCommands> kCampGainRows = {{{15, 0, 6, 0, 0, -25},
                                                                    {0, 13, 0, 9, 0, -26},
                                                                    {0, 7, 14, 0, 0, -26},
                                                                    {4, 0, 5, 14, 0, -26},
                                                                    {5, 0, 0, 0, 13, 5}}};

struct EffectRow {
  LevelRow row{};
  i64 skill_points = 0;
};

EffectRow level_row(const TrainingEffect& effect) {
  EffectRow out;
  for (std::size_t k = 0; k < 5; ++k) out.row[k] = effect.stat_gains[k];
  out.row[5] = effect.vital;
  out.skill_points = effect.skill_points;
  return out;
}

// base_stats is one flat list with five values per slot, so slot 7 fills entries 35 to 39. The
// three lists must already have their full size.
void write_slot(GmWorldModel& world, std::size_t slot, const LevelRow& row, i64 failure) {
  for (std::size_t k = 0; k < 5; ++k) world.training.base_stats[5 * slot + k] = row[k];
  world.training.base_energy[slot] = row[5];
  world.training.fail_base[slot] = failure;
}

Outcome<Done> level_tables(const MasterDb& db, GmWorldModel& world) {
  TrainingTable& t = world.training;
  // Sizing comes before the indexed writes and discards what the decoder put there. Slot 0 of each
  // command is never written and stays zero.
  t.fail_base.assign(kTrainingSlots, 0);
  t.base_stats.assign(kTrainingSlots * 5, 0);
  t.base_energy.assign(kTrainingSlots, 0);
  t.base_sp.assign(kTrainingCommands, 0);
  for (std::size_t i = 0; i < kTrainingCommands; ++i) {
    const i64 command = kCommandOrder[i];
    const i64 camp_command = kFirstCampCommand + static_cast<i64>(i);
    auto first_effect = training_effect_rows(db, command);
    if (!first_effect.ok()) return first_effect.failure();
    auto camp_effect = training_effect_rows(db, camp_command);
    if (!camp_effect.ok()) return camp_effect.failure();
    const auto first = level_row(*first_effect);
    const auto camp = level_row(*camp_effect);
    // base_sp has room for one figure per command, so level 1 and the camp must agree; a
    // difference is reported rather than one of them being picked.
    if (first.skill_points != camp.skill_points) {
      return Failure{"command " + std::to_string(command) + ": level 1 SP " +
                     std::to_string(first.skill_points) + " != camp SP " +
                     std::to_string(camp.skill_points)};
    }
    // Level 1 is the command's own row, 2 to 4 come from the constants and 5 is the row of the
    // camp command. For the first command, level 3 takes levels[2], which is {12, 0, 3, 0, 0,
    // -21}, and goes to slot 3.
    const std::array<LevelRow, 5> levels = {first.row, kLevelGainRows[i][0], kLevelGainRows[i][1],
                                            kLevelGainRows[i][2], camp.row};
    i64 top_failure = 0;
    for (i64 level = 1; level <= 5; ++level) {
      const i64 params[] = {command, level};
      auto failure = mdb_query_scalar(
          db,
          "SELECT failure_rate FROM single_mode_training WHERE command_id=? AND command_level=?",
          params);
      if (!failure.ok()) return failure.failure();
      // A zero is taken to mean that the query found no row, so a stored rate of zero would be
      // refused as well.
      if (*failure == 0) {
        return Failure{"single_mode_training: no row for command " + std::to_string(command) +
                       " level " + std::to_string(level)};
      }
      write_slot(world, i * kLevelSlots + static_cast<std::size_t>(level),
                 levels[static_cast<std::size_t>(level - 1)], *failure);
      top_failure = *failure;
    }
    t.base_sp[i] = first.skill_points;
    // Camp slots use the failure rate of level 5, the last one the loop above has seen.
    for (std::size_t s = kCampSlot; s < kLevelSlots; ++s) {
      write_slot(world, i * kLevelSlots + s, kCampGainRows[i], top_failure);
    }
  }
  return Done{};
}

// The card row of an id, when it has one.
std::optional<std::size_t> card_row(const TrainingTable& t, i64 id) {
  if (id < 0 || static_cast<std::size_t>(id) >= t.card_index.size()) return std::nullopt;
  const i64 row = t.card_index[static_cast<std::size_t>(id)];
  // Row 0 stands for no card. The check against passion lets callers index any column of that
  // length without a further test.
  if (row <= 0 || static_cast<std::size_t>(row) >= t.passion.size()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

// Depends on card_index and passion from the decoded section, so it cannot run before that is
// stored. Ids without a card row are skipped without an error.
Outcome<Done> card_columns(const MasterDb& db, GmWorldModel& world) {
  TrainingTable& t = world.training;
  auto passion = mdb_query_int_rows(
      db, "SELECT id, effect_id FROM support_card_data WHERE support_card_type = 3");
  if (!passion.ok()) return passion.failure();
  for (const IntRow& row : *passion) {
    if (row.size() < 2 || row[1] <= 0) continue;
    // Fills only zeros: a value that is already there, decoded or from an earlier row, is kept.
    if (auto d = card_row(t, row[0]); d && t.passion[*d] == 0) t.passion[*d] = row[1];
  }
  auto unique = mdb_query_int_rows(db,
                                   "SELECT id, value_1, value_1_1, value_1_2 FROM "
                                   "support_card_unique_effect WHERE type_1 = 101");
  if (!unique.ok()) return unique.failure();
  // One entry per card row, so it shares its index with passion. Cards without such an effect keep
  // three zeros.
  world.unique_effect_101.assign(t.passion.size(), {0, 0, 0});
  for (const IntRow& row : *unique) {
    if (row.size() < 4) continue;
    if (auto d = card_row(t, row[0])) world.unique_effect_101[*d] = {row[1], row[2], row[3]};
  }
  return Done{};
}

Outcome<Done> stat_caps(const MasterDb& db, GmWorldModel& world) {
  const i64 params[] = {kScenario};
  auto rows = mdb_query_int_rows(db,
                                 "SELECT max_speed, max_stamina, max_pow, max_guts, max_wiz FROM "
                                 "single_mode_scenario WHERE id=?",
                                 params);
  if (!rows.ok()) return rows.failure();
  // The scenario's row must exist, since zero caps would look like real limits to whoever reads
  // them.
  if (rows->empty() || (*rows)[0].size() < 5) {
    return Failure{"single_mode_scenario: no Grand Masters row (a Global master.mdb?)"};
  }
  for (std::size_t i = 0; i < 5; ++i) world.stat_caps[i] = (*rows)[0][i];
  return Done{};
}

}  // namespace

// Collects the rows of one command, each giving one kind of gain. Types 1 to 5 are the stats in
// order, 10 is energy and 30 skill points; other types are ignored. A kind with no row stays 0,
// and a repeated one keeps its last value. No rows at all is a failure, so a wrong command id does
// not pass as a training without gains.
Outcome<TrainingEffect> training_effect_rows(const MasterDb& db, i64 command_id) {
  const i64 params[] = {kScenario, command_id};
  auto rows =
      mdb_query_int_rows(db,
                         "SELECT target_type, effect_value FROM single_mode_training_effect "
                         "WHERE scenario_id=? AND command_id=? AND result_state=2 AND sub_id=1",
                         params);
  if (!rows.ok()) return rows.failure();
  if (rows->empty()) {
    return Failure{"single_mode_training_effect: no scenario " + std::to_string(kScenario) +
                   " row for command " + std::to_string(command_id)};
  }
  TrainingEffect out;
  for (const IntRow& row : *rows) {
    if (row.size() < 2) continue;
    const i64 type = row[0];
    if (type >= 1 && type <= 5) out.stat_gains[static_cast<std::size_t>(type - 1)] = row[1];
    if (type == 10) out.vital = row[1];
    if (type == 30) out.skill_points = row[1];
  }
  return out;
}

Outcome<Done> training_tables_build(const MasterDb& db, GmWorldModel& world) {
  auto section = refpack_training_section(db);
  if (!section.ok()) return section.failure();
  auto decoded = refpack_decode_training(section->arrays);
  if (!decoded.ok()) return decoded.failure();
  // Replaces the whole training table, so it has to come before level_tables and card_columns,
  // whose results it would otherwise wipe out.
  world.training = std::move(decoded).value();
  auto effects = card_effect_rows_read(db);
  if (!effects.ok()) return effects.failure();
  world.card_effects = std::move(effects).value();
  if (auto done = level_tables(db, world); !done.ok()) return done;
  if (auto done = card_columns(db, world); !done.ok()) return done;
  return stat_caps(db, world);
}

}  // namespace velmor::engines
