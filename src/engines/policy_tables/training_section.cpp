// The training tables: one row per reference support card (its kind, rarity, character and the
// effect values that matter for training, its unique effect and two of its curves), then the
// scenario's fixed training tables, failure rates, card experience, trainee growth rates, the
// pre-drawn partner picks and the badge lookup.
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "core/random/py_random.h"
#include "engines/policy_tables/badge_table.h"
#include "engines/policy_tables/cards_catalog.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

// Counts both the stats and the trainings, so it sizes either dimension.
constexpr u64 kStats = 5;
// Levels 1 to 5 index the tables directly, without subtracting one, and row 0 keeps its fill
// value.
constexpr u64 kFacilityLevels = 6;  // level 0 unused
constexpr u64 kRarities = 4;
constexpr u64 kCardLevels = 64;
// Fills the level_exp cells for which support_card_level has no row.
constexpr i64 kNoExperience = 2147483648;
constexpr i64 kUnknownFailure = 520;
// A trainee id splits into a block, id / 100, and a slot, id % 100.
constexpr u64 kGrowthSlots = 100;
// Bounds the length of card_index, which has an entry for every number up to the largest card id.
constexpr i64 kLargestCardId = 10'000'000;
constexpr u64 kGauge108 = 256;
constexpr u64 kGauge114 = 101;
// Speed, stamina, power, guts and wisdom trainings.
constexpr i64 kCommands[kStats] = {101, 105, 102, 103, 106};

// A level-5 facility's gains and energy, per training and level (1 to 5).
struct Gains {
  // In the order speed, stamina, power, guts, wisdom.
  std::array<i64, kStats> stats;
  i64 energy;
};
// The first index follows kCommands and the second is the level minus one. Negative energy is a
// cost; the wisdom training gives 5 back.
constexpr Gains kBaseGains[kStats][5] = {{{{8, 0, 4, 0, 0}, -19},
                                          {{9, 0, 4, 0, 0}, -20},
                                          {{10, 0, 4, 0, 0}, -21},
                                          {{11, 0, 5, 0, 0}, -23},
                                          {{12, 0, 6, 0, 0}, -25}},
                                         {{{0, 8, 0, 6, 0}, -20},
                                          {{0, 9, 0, 6, 0}, -21},
                                          {{0, 10, 0, 6, 0}, -22},
                                          {{0, 11, 0, 7, 0}, -24},
                                          {{0, 12, 0, 8, 0}, -26}},
                                         {{{0, 4, 9, 0, 0}, -20},
                                          {{0, 4, 10, 0, 0}, -21},
                                          {{0, 4, 11, 0, 0}, -22},
                                          {{0, 5, 12, 0, 0}, -24},
                                          {{0, 6, 13, 0, 0}, -26}},
                                         {{{2, 0, 2, 7, 0}, -20},
                                          {{2, 0, 2, 8, 0}, -21},
                                          {{2, 0, 2, 9, 0}, -22},
                                          {{3, 0, 3, 10, 0}, -24},
                                          {{3, 0, 3, 11, 0}, -26}},
                                         {{{2, 0, 0, 0, 6}, 5},
                                          {{2, 0, 0, 0, 7}, 5},
                                          {{2, 0, 0, 0, 8}, 5},
                                          {{3, 0, 0, 0, 9}, 5},
                                          {{4, 0, 0, 0, 10}, 5}}};
constexpr i64 kBaseSkillPoints[kStats] = {4, 4, 4, 4, 5};

// Partners of the NPC picks: stamina, power and guts keys, and the cumulative weights of the
// six choices.
constexpr i64 kNpcKeys[] = {105, 102, 103};
// Each bound is the running total up to that choice: the first five choices have 100 of 550 each
// and the last has 50, so it comes up half as often as any other.
constexpr double kNpcWeights[] = {100, 200, 300, 400, 500, 550};
constexpr int kNpcRounds = 100;

constexpr std::pair<std::string_view, i64> kCardTypes[] = {
    {"speed", 0},  {"stamina", 1}, {"power", 2}, {"guts", 3},
    {"wisdom", 4}, {"friend", 5},  {"group", 6}};
// The array's name, then the name under which card_effect_value is asked for it.
constexpr std::pair<std::string_view, std::string_view> kFileColumns[] = {
    {"mood", "mood_effect"},
    {"train", "training_bonus"},
    {"fb", "friendship_bonus"},
    {"spb", "skill_point_bonus"},
    {"spec", "specialty_priority"}};
// The fifth bonus, wisdom, is not in this list: card_rows reads it from master.mdb as effect type
// 7.
constexpr std::string_view kStatBonuses[] = {"speed_bonus", "stamina_bonus", "power_bonus",
                                             "guts_bonus"};
// card_rows creates these columns at full length before filling them, so that later writes by row
// index stay in range and the at() lookups find their key.
constexpr std::string_view kColumns[] = {"mood", "train",    "fb",         "spb",
                                         "spec", "fail_cut", "energy_cut", "wit_rec"};

// Values of the effect table's type column. Types 27 and 28 are also keys of the unique effects in
// CardRows::u.
enum EffectType : i64 { kWitBonus = 7, kFailCut = 27, kEnergyCut = 28, kWitRecovery = 31 };

// Gives -1 for a missing type, one that is not text and a name outside the list; the placeholder
// row holds the same value.
i64 card_type(const DynValue& card) {
  const DynValue* type = card.find("type");
  if (type == nullptr || !type->is_string()) return -1;
  for (const auto& [name, code] : kCardTypes) {
    if (type->text() == name) return code;
  }
  return -1;
}

// The value at the highest level the rarity allows; a level without a value (-1 or NULL) keeps
// the one below.
double effect_at_max_level(const MasterDbContext& handle, i64 table, i64 rarity, i64 type) {
  // One level per selected column, in the order of the SELECT; changing one means changing the
  // other.
  static constexpr i64 kLevels[] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
  // Rarity 1 stops at level 40, rarity 2 at 45 and any other at 50.
  const i64 top = rarity == 1 ? 40 : rarity == 2 ? 45 : 50;
  const i64 params[] = {table, type};
  double value = 0.0;
  for (const SqlRow& row : take(mdb_query_rows(
           handle,
           "SELECT init, limit_lv5, limit_lv10, limit_lv15, limit_lv20, limit_lv25, limit_lv30, "
           "limit_lv35, limit_lv40, limit_lv45, limit_lv50 FROM support_card_effect_table WHERE "
           "id=? AND type=?",
           params))) {
    for (size_t column = 0; column < row.size() && column < std::size(kLevels); ++column) {
      if (std::holds_alternative<std::monostate>(row[column])) continue;
      const i64 cell = sql_value_to_i64(row[column]);
      // For rarity 1 with 15 at level 35, -1 at level 40 and 20 at level 45, the result is 15: the
      // -1 is skipped and level 45 lies above the limit. Without a usable cell the result stays 0.
      if (cell == -1 || kLevels[column] > top) continue;
      value = static_cast<double>(cell);
    }
  }
  return value;
}

// Parallel columns in which index s is the same card throughout. The wider ones are flat: five
// entries per card in statb and in each p, 256 in t108 and 101 in t114.
struct CardRows {
  Ints card_ids, ctype, rarity, chara, passion, uq_lv;
  Reals statb, t108, t114;
  std::map<std::string, Reals> columns;
  std::map<int, Reals> u;
  std::map<int, Ints> p;
};

// Merges one support_card_unique_effect row into card s. The row follows its SELECT: level at 1,
// first type at 2 with values at 3 to 7, second type at 8 with values at 9 to 13. The columns must
// already be sized, and fail_cut and energy_cut must hold the card's ordinary effects, since this
// adds to them.
void apply_unique(CardRows& rows, size_t s, const IntRow& unique) {
  rows.uq_lv[s] = unique[1];
  const std::array<std::pair<i64, const i64*>, 2> effects = {
      {{unique[2], &unique[3]}, {unique[8], &unique[9]}}};
  for (const auto& [type, values] : effects) {
    if (rows.u.contains(static_cast<int>(type))) {
      // Type 113 contributes its second value, the others their first. Adding lets two effects of
      // one type sum up.
      rows.u[static_cast<int>(type)][s] += static_cast<double>(type == 113 ? values[1] : values[0]);
    }
    if (type != 101 && rows.p.contains(static_cast<int>(type))) {
      // The five values are overwritten, not summed, so with two effects of one type the second
      // one's values remain.
      std::copy(values, values + 5, rows.p[static_cast<int>(type)].begin() + s * 5);
    }
  }
  // Type 101 is stored when it is the first effect; the loop leaves it out, so a second effect of
  // that type does not touch p.
  if (unique[2] == 101) std::copy(&unique[3], &unique[3] + 5, rows.p[101].begin() + s * 5);
  // The float columns for types 27 and 28 start at 0, so a card without such a unique effect keeps
  // its value.
  rows.columns["fail_cut"][s] += rows.u[kFailCut][s];
  rows.columns["energy_cut"][s] += rows.u[kEnergyCut][s];
  const bool has_108 = unique[2] == 108 || unique[8] == 108;
  const bool has_114 = unique[2] == 114 || unique[8] == 114;
  if (has_108) {
    // Reads back the values the loop has just copied into p, so this must come after it. The first
    // value is not used for the curve, and the rate is stored in hundredths.
    const i64* q = &rows.p[108][s * 5];
    const double threshold = static_cast<double>(q[1]), rate = static_cast<double>(q[2]) / 100.0;
    const double base = static_cast<double>(q[3]), cap = static_cast<double>(q[4]);
    for (u64 x = 0; x < kGauge108; ++x) {
      const double gauge = static_cast<double>(x);
      double cell = 0.0;
      // Gauge 0 gives 0 unless the threshold is negative, while other gauges up to the threshold
      // give the base. With threshold 30, rate 0.5, base 5 and cap 20, gauge 0 gives 0, gauge 30
      // gives 5, gauge 40 gives 10 and gauge 80 is held at 20.
      if (x == 0)
        cell = threshold < 0 ? std::min(base + rate * (0.0 - threshold), cap) : 0.0;
      else
        cell = gauge > threshold ? std::min(base + rate * (gauge - threshold), cap) : base;
      rows.t108[s * kGauge108 + x] = cell;
    }
  }
  if (has_114) {
    const double low = static_cast<double>(rows.p[114][s * 5 + 1]);
    const double high = static_cast<double>(rows.p[114][s * 5 + 2]);
    // A straight line from the second value at gauge 0 to the third at gauge 100: from 0 to 20,
    // gauge 25 gives 5. The minimum keeps rounding from passing the upper end.
    for (u64 i = 0; i < kGauge114; ++i) {
      rows.t114[s * kGauge114 + i] =
          std::min(low + (high - low) * (static_cast<double>(i) / 100.0), high);
    }
  }
}

CardRows card_rows(const MasterDbContext& handle, const CardsCatalog& cards) {
  CardRows rows;
  // Row 0 belongs to no card. Its id 0 and the defaults below let a lookup that finds no card land
  // on a row without effects.
  rows.card_ids.push_back(0);
  for (const auto& [id, card] : cards) rows.card_ids.push_back(id);
  const size_t n = rows.card_ids.size();
  rows.ctype.assign(n, -1);
  rows.rarity.assign(n, 1);
  rows.chara.assign(n, 0);
  rows.passion.assign(n, 0);
  rows.uq_lv.assign(n, 0);
  rows.statb.assign(n * kStats, 0.0);
  rows.t108.assign(n * kGauge108, 0.0);
  rows.t114.assign(n * kGauge114, 0.0);
  for (const std::string_view column : kColumns) rows.columns[std::string(column)].assign(n, 0.0);
  for (const int type : kUniqueFloatEffects) rows.u[type].assign(n, 0.0);
  for (const int type : kUniqueIntEffects) rows.p[type].assign(n * 5, 0);

  // Both master tables are read once and keyed by card id, so the loop below looks its rows up
  // without a query for each.
  std::unordered_map<i64, IntRow> card_data;
  for (IntRow& row : take(mdb_query_int_rows(
           handle, "SELECT id, effect_table_id, rarity, chara_id FROM support_card_data"))) {
    card_data[row[0]] = std::move(row);
  }
  std::unordered_map<i64, IntRow> uniques;
  for (IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT id, lv, type_0, value_0, value_0_1, value_0_2, value_0_3, value_0_4, type_1, "
           "value_1, value_1_1, value_1_2, value_1_3, value_1_4 FROM "
           "support_card_unique_effect"))) {
    uniques[row[0]] = std::move(row);
  }
  // Starts at 1 to leave the placeholder at its defaults.
  for (size_t s = 1; s < n; ++s) {
    const i64 id = rows.card_ids[s];
    const DynValue& card = cards.at(id);
    rows.ctype[s] = card.is_object() ? card_type(card) : -1;
    for (const auto& [column, member] : kFileColumns) {
      rows.columns[std::string(column)][s] = card_effect_value(cards, id, member);
    }
    for (size_t k = 0; k < std::size(kStatBonuses); ++k) {
      rows.statb[s * kStats + k] = card_effect_value(cards, id, kStatBonuses[k]);
    }
    rows.passion[s] = id == 30067 ? 101 : id == 30081 ? 100 : 0;
    // A card that the master data lacks keeps rarity 1, character 0 and zeros for the four effects
    // read here; its values from the card file stay.
    if (const auto data = card_data.find(id); data != card_data.end()) {
      // Rarity 0 counts as 1, both in the stored column and in the choice of the highest level.
      const i64 rarity = data->second[2] == 0 ? 1 : data->second[2];
      const i64 table = data->second[1];
      rows.rarity[s] = rarity;
      rows.chara[s] = data->second[3];
      rows.statb[s * kStats + 4] = effect_at_max_level(handle, table, rarity, kWitBonus);
      rows.columns["fail_cut"][s] = effect_at_max_level(handle, table, rarity, kFailCut);
      rows.columns["energy_cut"][s] = effect_at_max_level(handle, table, rarity, kEnergyCut);
      rows.columns["wit_rec"][s] = effect_at_max_level(handle, table, rarity, kWitRecovery);
    }
    // Comes after the ordinary effects: those are assigned and would wipe out what apply_unique
    // adds.
    if (const auto unique = uniques.find(id); unique != uniques.end())
      apply_unique(rows, s, unique->second);
  }
  return rows;
}

void store_card_rows(SectionWriter& writer, const CardRows& rows) {
  const u64 n = rows.card_ids.size();
  // The placeholder guarantees at least one id, so max_element has an element to point at.
  const i64 largest = *std::max_element(rows.card_ids.begin(), rows.card_ids.end());
  // Checked before the index is allocated, as its length is the largest id plus one.
  if (largest > kLargestCardId)
    fail_table(fmt::format("cards.json: card id {} out of range", largest));
  // Maps a card id to its row. Ids between the known ones keep 0 and so lead to the placeholder.
  Ints index(static_cast<u64>(std::max<i64>(largest, 0)) + 1, 0);
  for (size_t s = 0; s < n; ++s) {
    if (rows.card_ids[s] >= 0) index[static_cast<size_t>(rows.card_ids[s])] = static_cast<i64>(s);
  }
  section_put_i64(writer, "card_ids", {n}, rows.card_ids);
  section_put_i64(writer, "card_index", {index.size()}, index);
  section_put_i64(writer, "ctype", {n}, rows.ctype);
  section_put_i64(writer, "rarity", {n}, rows.rarity);
  section_put_i64(writer, "chara", {n}, rows.chara);
  for (const std::string_view column : {"mood", "train", "fb"}) {
    section_put_f64(writer, column, {n}, rows.columns.at(std::string(column)));
  }
  section_put_f64(writer, "statb", {n, kStats}, rows.statb);
  for (const std::string_view column : {"spb", "spec", "fail_cut", "energy_cut", "wit_rec"}) {
    section_put_f64(writer, column, {n}, rows.columns.at(std::string(column)));
  }
  section_put_i64(writer, "passion", {n}, rows.passion);
  section_put_i64(writer, "uq_lv", {n}, rows.uq_lv);
  // The effect type becomes part of the array's name, as in "u.27"; the decoder builds its names
  // the same way.
  for (const auto& [type, values] : rows.u)
    section_put_f64(writer, fmt::format("u.{}", type), {n}, values);
  for (const auto& [type, values] : rows.p)
    section_put_i64(writer, fmt::format("p.{}", type), {n, 5}, values);
  section_put_f64(writer, "t108", {n, kGauge108}, rows.t108);
  section_put_f64(writer, "t114", {n, kGauge114}, rows.t114);
}

void fixed_tables(const MasterDbContext& handle, SectionWriter& writer) {
  Ints experience(kRarities * kCardLevels, kNoExperience);
  for (const IntRow& row : take(
           mdb_query_int_rows(handle, "SELECT rarity, level, total_exp FROM support_card_level"))) {
    // Rows outside the 4 by 64 table are dropped, as they would write into another rarity's cells
    // or past the end. Level 1 goes to column 0, so rarity 2 at level 10 lands at 2 * 64 + 9 =
    // 137.
    if (row[0] < 0 || row[0] > 3 || row[1] < 1 || row[1] > 64) continue;
    experience[static_cast<size_t>(row[0]) * kCardLevels + static_cast<size_t>(row[1] - 1)] =
        row[2];
  }
  section_put_i64(writer, "level_exp", {kRarities, kCardLevels}, experience);

  const auto talents = take(mdb_query_int_rows(
      handle,
      "SELECT id, talent_speed, talent_stamina, talent_pow, talent_guts, talent_wiz FROM card_data "
      "WHERE id < 1000000"));
  i64 largest = 0;
  for (const IntRow& row : talents) largest = std::max(largest, row[0]);
  // Rounds up to whole blocks: a largest id of 1067 gives 11 blocks, covering ids 0 to 1099.
  // Without trainees one block of zeros remains.
  const u64 blocks = static_cast<u64>(largest) / kGrowthSlots + 1;
  Ints growth(blocks * kGrowthSlots * kStats, 0);
  for (const IntRow& row : talents) {
    if (row[0] < 0) continue;
    // The blocks lie one after another, so id * 5 is the same place as block id / 100, slot id %
    // 100. Copying starts at 1 to skip the id itself.
    std::copy(row.begin() + 1, row.begin() + 6,
              growth.begin() + static_cast<size_t>(row[0]) * kStats);
  }
  section_put_i64(writer, "growth", {blocks, kGrowthSlots, kStats}, growth);

  Ints failure(kStats * kFacilityLevels, kUnknownFailure);
  for (u64 t = 0; t < kStats; ++t) {
    for (i64 level = 1; level <= 5; ++level) {
      const i64 params[] = {kCommands[t], level};
      const auto rows = take(mdb_query_int_rows(
          handle,
          "SELECT failure_rate FROM single_mode_training WHERE command_id=? AND command_level=?",
          params));
      // Takes the first row when there are several; a level without a row, like level 0, keeps the
      // fill value.
      if (!rows.empty()) failure[t * kFacilityLevels + static_cast<u64>(level)] = rows[0].at(0);
    }
  }
  section_put_i64(writer, "fail_base", {kStats, kFacilityLevels}, failure);

  Ints stats(kStats * kFacilityLevels * kStats, 0), energy(kStats * kFacilityLevels, 0);
  for (u64 t = 0; t < kStats; ++t) {
    for (u64 level = 1; level < kFacilityLevels; ++level) {
      // kBaseGains begins at level 1 while the output keeps a row for level 0, hence the shift by
      // one.
      const Gains& gains = kBaseGains[t][level - 1];
      // Training 1 at level 3 starts at (1 * 6 + 3) * 5 = 45.
      std::copy(gains.stats.begin(), gains.stats.end(),
                stats.begin() + (t * kFacilityLevels + level) * kStats);
      energy[t * kFacilityLevels + level] = gains.energy;
    }
  }
  section_put_i64(writer, "base_stats", {kStats, kFacilityLevels, kStats}, stats);
  section_put_i64(writer, "base_sp", {kStats}, kBaseSkillPoints);
  section_put_i64(writer, "base_energy", {kStats, kFacilityLevels}, energy);
}

// A fresh generator per cell, so that each pick depends on its round and key alone.
Ints npc_pick_draws() {
  // Filled round by round with the three keys inside each round, which matches the shape {100, 3}
  // it is stored with.
  Ints picks;
  for (i64 m = 0; m < kNpcRounds; ++m) {
    for (const i64 key : kNpcKeys) {
      // The keys are below 4096 and so fill just the low 12 bits, which gives every round and key
      // a seed of its own: round 2 with key 105 gives 8192 + 105 = 8297.
      PyRandom random((m * 4096) ^ key);
      const double x = random.random() * 550.0;
      // Finds the first bound strictly above x, so exactly 100 falls to choice 1, not 0.
      const auto pick = std::find_if(std::begin(kNpcWeights), std::end(kNpcWeights),
                                     [&](double bound) { return x < bound; });
      // Without a bound above x the search would end at index 6; the minimum turns that into the
      // last choice, 5.
      picks.push_back(std::min<i64>(pick - std::begin(kNpcWeights), 5));
    }
  }
  return picks;
}

// Builds the card rows first, then writes them and the tables that do not depend on cards into one
// set of arrays. A failure at any step throws and drops the half-filled section.
TrainingSection training_section(const MasterDbContext& handle) {
  const CardsCatalog cards = cards_catalog_read(handle);
  CardRows rows = card_rows(handle, cards);
  TrainingSection section;
  SectionWriter writer{section.arrays, "t.tr"};
  store_card_rows(writer, rows);
  fixed_tables(handle, writer);
  section_put_i64(writer, "npc_pick", {kNpcRounds, std::size(kNpcKeys)}, npc_pick_draws());
  section_put_i64(writer, "badge", {kBadgeGauges, kBadgeBonuses, kBadgeBases}, badge_table());
  // Moved out after store_card_rows has read them, since a move leaves the source columns
  // unusable. Later sections read these copies without decoding the arrays.
  section.card_ids = std::move(rows.card_ids);
  section.ctype = std::move(rows.ctype);
  section.rarity = std::move(rows.rarity);
  section.columns = std::move(rows.columns);
  return section;
}

}  // namespace

// Turns a TableFailure thrown anywhere below into the Outcome's text; other exceptions pass
// through.
Outcome<TrainingSection> refpack_training_section(const MasterDbContext& handle) {
  return table_outcome([&] { return training_section(handle); });
}

}  // namespace velmor::engines
