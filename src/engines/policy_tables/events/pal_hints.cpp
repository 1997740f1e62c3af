/*
 * Works out, for each card id given, what its hint events can give, as flat arrays with one row
 * per id. pal_hint_table_build reads the card catalog and the hint groups, takes the largest group
 * count of a card as the width G, and has HintRows allocate the neutral values and fill the rows
 * it can describe. Groups go into slots from the left, and a group that gives nothing leaves its
 * slot to the next one. A skill hint whose skill group has no slot in the skills section stops the
 * build.
 */
#include "engines/policy_tables/events/pal_hints.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

#include "core/text/numbers.h"
#include "core/text/text.h"
#include "engines/policy_tables/cards_catalog.h"
#include "engines/policy_tables/events/event_effects.h"
#include "engines/policy_tables/events/support_card_events.h"
#include "engines/policy_tables/table_failure.h"

namespace velmor::engines {
namespace {

// The five stats in the order of kStatTypes, then a sixth slot that gain kind 30 feeds.
constexpr size_t kStatSlots = 6;
constexpr i64 kHintLevelEffect = 17;
constexpr i64 kHighestHintLevel = 5;
// A hint shows on 7% of a card's appearances, raised by its hint frequency in percent.
constexpr double kBaseHintChance = 0.07;

constexpr std::array<std::string_view, 5> kStatTypes{"speed", "stamina", "power", "guts", "wisdom"};

// The stat gains a card of each stat gives when no hint group applies.
constexpr std::array<std::array<i64, kStatSlots>, 5> kFallbackGains{{
    {6, 0, 2, 0, 0, 0},
    {0, 6, 0, 2, 0, 0},
    {0, 2, 6, 0, 0, 0},
    {1, 0, 1, 6, 0, 0},
    {2, 0, 0, 0, 6, 0},
}};

// Kinds 1 to 5 map to slots 0 to 4 and kind 30 to slot 5; other kinds have no slot and their gains
// are left out.
std::optional<size_t> stat_slot_of_kind(i64 kind) {
  if (kind >= 1 && kind <= 5) return static_cast<size_t>(kind - 1);
  if (kind == 30) return 5;
  return std::nullopt;
}

struct HintGain {
  i64 type = 0, value_1 = 0, value_2 = 0;
};
using HintGroups = std::map<i64, std::map<i64, std::vector<HintGain>>>;

// The nested maps keep group numbers ascending, which sets the slot order, and the query's final
// sort by id decides which gain comes first in a group. HintRows::fill reads a group's kind from
// that first gain.
HintGroups hint_groups(const MasterDbContext& handle) {
  HintGroups groups;
  for (const IntRow& row : take(mdb_query_int_rows(
           handle,
           "SELECT support_card_id, hint_group, hint_gain_type, hint_value_1, hint_value_2 FROM "
           "single_mode_hint_gain ORDER BY support_card_id, hint_group, id"))) {
    groups[row.at(0)][row.at(1)].push_back({row.at(2), row.at(3), row.at(4)});
  }
  return groups;
}

// Reads the last entry of the card's effects. The value may be a number or numeric text; a
// missing, falsy, boolean or unparsable one counts as 0, which leaves the base chance unchanged.
double hint_frequency(const DynValue& card) {
  const DynArray& effects = card["effects"].items();
  if (effects.empty() || !effects.back().is_object()) return 0.0;
  const DynValue& frequency = effects.back()["hint_frequency"];
  if (!frequency.truthy()) return 0.0;
  if (frequency.is_number() && !frequency.is_bool()) return *frequency.as_number();
  if (const std::string* text = frequency.as_string()) {
    return try_parse_float(str_trim(*text)).value_or(0.0);
  }
  return 0.0;
}

std::optional<i64> stat_code(const DynValue& card) {
  const std::string* type = card["type"].as_string();
  if (type == nullptr) return std::nullopt;
  const auto found = std::find(kStatTypes.begin(), kStatTypes.end(), *type);
  if (found == kStatTypes.end()) return std::nullopt;
  // The code is the position in kStatTypes, so "power" gives 2; it also picks the row of
  // kFallbackGains.
  return found - kStatTypes.begin();
}

// Owns the table while it is filled. The arrays are flat: group slot s of row r is at r * G + s,
// and its six stat cells start at six times that position.
class HintRows {
 public:
  HintRows(EventsBuildContext& context, const SkillsSection& skills, size_t rows, size_t groups)
      : context_(context), skills_(skills) {
    table.group_slots = groups;
    table.chance.assign(rows, 0.0);
    table.level.assign(rows, 0);
    table.stat.assign(rows, 0);
    table.gkind.assign(rows * groups, 0);
    table.ghint.assign(rows * groups, 0);
    // Starts at -1 because 0 is a valid skill index.
    table.gskill.assign(rows * groups, -1);
    table.ggain.assign(rows * groups * kStatSlots, 0);
    table.fallback.assign(rows * kStatSlots, 0);
  }

  void fill(size_t row, i64 card, const DynValue& facts, i64 stat,
            const std::map<i64, std::vector<HintGain>>* groups) {
    // A frequency of 30 gives (0.3 + 1) * 0.07 = 0.091.
    table.chance[row] = (hint_frequency(facts) / 100 + 1) * kBaseHintChance;
    table.level[row] = hint_level(card);
    table.stat[row] = stat;
    for (size_t slot = 0; slot < kStatSlots; ++slot) {
      table.fallback[row * kStatSlots + slot] += kFallbackGains[static_cast<size_t>(stat)][slot];
    }
    if (groups == nullptr) return;
    size_t slot = 0;
    for (const auto& [number, gains] : *groups) {
      // Keeps a card with more groups than slots from writing into the next card's row.
      if (slot >= table.group_slots) break;
      const size_t at = row * table.group_slots + slot;
      // The type of the first gain decides for the whole group: with type 0 its value_1 is the
      // skill hinted and the other gains are not read.
      if (gains.front().type == 0) {
        skill_hint(at, gains.front().value_1);
        ++slot;
      } else if (stat_gains(at, gains)) {
        ++slot;
      }
    }
  }

  PalHintTable table;

 private:
  i64 hint_level(i64 card) {
    const CardEffectKey key = support_card_effect_key(*context_.handle, card);
    const double value = take(support_effect_at_max_level(*context_.handle, key.effect_table_id,
                                                          key.rarity, kHintLevelEffect));
    // An effect value of 0 gives level 1, 2 gives level 3, and 4 or more gives the cap of 5.
    return std::min<i64>(py_round_to_int(value) + 1, kHighestHintLevel);
  }

  void skill_hint(size_t at, i64 skill) {
    table.gkind[at] = 1;
    const auto slot = skills_.group_index.find(skill_group_of(*context_.handle, memo_, skill));
    // A missing skill group slot is an error, while a skill missing from id_index below is only
    // recorded as -1.
    if (slot == skills_.group_index.end())
      fail_table(fmt::format("pal: no hint slot for {}", skill));
    table.ghint[at] = slot->second;
    const auto index = skills_.id_index.find(skill);
    table.gskill[at] = index == skills_.id_index.end() ? -1 : index->second;
  }

  // A group whose gains are all 0 takes no slot.
  bool stat_gains(size_t at, const std::vector<HintGain>& gains) {
    i64* cells = &table.ggain[at * kStatSlots];
    for (const HintGain& gain : gains) {
      // Gains of the same kind add up in one cell.
      if (const auto slot = stat_slot_of_kind(gain.value_1)) cells[*slot] += gain.value_2;
    }
    // The cells are all 0 again at this point, so the next group can use the same slot.
    if (std::all_of(cells, cells + kStatSlots, [](i64 cell) { return cell == 0; })) return false;
    table.gkind[at] = 2;
    return true;
  }

  EventsBuildContext& context_;
  const SkillsSection& skills_;
  SkillGroupMemo memo_;
};

}  // namespace

PalHintTable pal_hint_table_build(EventsBuildContext& context, const SkillsSection& skills,
                                  std::span<const i64> card_ids) {
  const CardsCatalog cards = cards_catalog_read(*context.handle);
  const HintGroups groups = hint_groups(*context.handle);
  size_t widest = 0;
  // The width comes from all cards in the hint table, not only those asked for, and is 0 when that
  // table is empty.
  for (const auto& [card, card_groups] : groups) widest = std::max(widest, card_groups.size());
  HintRows rows(context, skills, card_ids.size(), widest);
  for (size_t row = 0; row < card_ids.size(); ++row) {
    const i64 card = card_ids[row];
    const auto facts = cards.find(card);
    if (facts == cards.end() || !facts->second.is_object()) continue;
    const auto stat = stat_code(facts->second);
    const auto chara = context.card_charas.find(card);
    // A card whose type is not one of the five stats, or that has no character, keeps its neutral
    // row, fallback included.
    if (!stat || chara == context.card_charas.end() || chara->second == 0) continue;
    const auto card_groups = groups.find(card);
    rows.fill(row, card, facts->second, *stat,
              card_groups == groups.end() ? nullptr : &card_groups->second);
  }
  // The move is needed to avoid a copy, since a member of a local object is not moved implicitly
  // on return.
  return std::move(rows.table);
}

}  // namespace velmor::engines
