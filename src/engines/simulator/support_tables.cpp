/*
 * Supplies the card tables a simulated deck uses, with unique effects switched on where level and
 * bond allow. sim_card_table_base copies the world's training data into a base table, from which a
 * SupportTableSource makes its copies. For a state, deck_support_tables has bond_effect_flags work
 * out one flag per card and, if the flags differ from the last ones, asks tables_for for a copy
 * built for the cards, their experience and the flags. Copies are cached and shared through const
 * pointers, so they must not be changed once handed out.
 */
#include "engines/simulator/support_tables.h"

#include <algorithm>
#include <iterator>

#include "engines/gm_world/gm_world_model.h"

namespace velmor::engines {
namespace {

// More cached copies than this, and those no state holds any more are let go.
constexpr std::size_t kKeptEntries = 7;
// The conditional unique effect whose rows say what bond each card's effect needs.
constexpr std::size_t kBondEffectColumn = 0;
// A row holds the needed bond in cell 0, the effect type in cell 3 and its value in cell 4.
constexpr std::size_t kUniqueRowWidth = 5;
constexpr int kAllStatsEffect = 41;
constexpr int kFirstStatEffect = 3;
constexpr int kLastStatEffect = 7;
constexpr std::array kListedEffects{2, 8, 27, 28, 30, 31};
// The unique-effect list of the specialty rate (effect type 19).
constexpr std::size_t kUniqueSpecialtyColumn = 8;

i64 at_or(const std::vector<i64>& list, i64 index, i64 fallback) {
  return index >= 0 && index < static_cast<i64>(list.size()) ? list[static_cast<std::size_t>(index)]
                                                             : fallback;
}

// The card's row, or a negative number without one.
i64 card_row(const std::vector<i64>& index, i64 card_id) {
  // Ids past the end of the index share its last entry.
  if (card_id <= 0 || index.empty()) return -1;
  return index[static_cast<std::size_t>(
      std::min<i64>(card_id, static_cast<i64>(index.size()) - 1))];
}

// Adds to what is there and drops positions outside the list, so a table without that column stays
// as it is.
void add_at(std::vector<double>& list, i64 at, double value) {
  if (at >= 0 && at < static_cast<i64>(list.size())) list[static_cast<std::size_t>(at)] += value;
}

// The float list of one unique-effect type, when the tables carry one.
std::vector<double>* effect_list(TrainingTable& training, int type) {
  // The position of the type in kUniqueFloatEffects is also the position of its list in
  // training.u.
  const auto found =
      std::find(std::begin(kUniqueFloatEffects), std::end(kUniqueFloatEffects), type);
  if (found == std::end(kUniqueFloatEffects)) return nullptr;
  const auto which = static_cast<std::size_t>(found - std::begin(kUniqueFloatEffects));
  return which < training.u.size() ? &training.u[which] : nullptr;
}

void add_unique_effect(SimCardTable& tables, i64 card_id) {
  TrainingTable& training = tables.training;
  const i64 row = card_row(training.card_index, card_id);
  if (row < 0 || training.p.empty()) return;
  const std::vector<i64>& rows = training.p[kBondEffectColumn];
  // Row 12 starts at cell 60, with its type at 63 and its value at 64; a row cut off by the end of
  // the list is ignored.
  const auto at = static_cast<std::size_t>(row) * kUniqueRowWidth;
  if (at + kUniqueRowWidth > rows.size()) return;
  const i64 type = rows[at + 3];
  const auto value = static_cast<double>(rows[at + 4]);
  if (std::find(kListedEffects.begin(), kListedEffects.end(), type) != kListedEffects.end()) {
    if (std::vector<double>* list = effect_list(training, static_cast<int>(type))) {
      add_at(*list, row, value);
    }
  } else if (type == kAllStatsEffect) {
    for (i64 stat = 0; stat < static_cast<i64>(kStatCount); ++stat) {
      add_at(training.statb, row * static_cast<i64>(kStatCount) + stat, value);
    }
  } else if (type >= kFirstStatEffect && type <= kLastStatEffect) {
    // Effect types 3 to 7 map to stats 0 to 4: row 12 with type 5 adds to statb at 12 * 5 + 2 =
    // 62.
    add_at(training.statb, row * static_cast<i64>(kStatCount) + (type - kFirstStatEffect), value);
  }
}

// Where a card stands on the board reads its specialty rate at its level, and the specialty bonus
// of its unique effect.
void deck_placement_columns(SimCardTable& tables) {
  tables.specialty_rates = tables.training.spec;
  if (tables.training.u.size() > kUniqueSpecialtyColumn) {
    tables.unique_specialty_bonus = tables.training.u[kUniqueSpecialtyColumn];
  }
}

}  // namespace

SupportTableSource::SupportTableSource(SimCardTable base, CardEffectRows card_effects)
    : base_(std::move(base)), card_effects_(std::move(card_effects)) {}

std::shared_ptr<const SimCardTable> SupportTableSource::tables_for(std::span<const i64> card_ids,
                                                                   std::span<const i64> card_exp,
                                                                   std::span<const u8> active) {
  // This handle lives to the end of the call, so lookup, build and insertion share one hold on the
  // cache.
  auto cache = cache_.lock();
  for (const Entry& entry : *cache) {
    if (std::ranges::equal(entry.card_ids, card_ids) &&
        std::ranges::equal(entry.card_exp, card_exp) && std::ranges::equal(entry.active, active)) {
      return entry.tables;
    }
  }
  auto tables = std::make_shared<SimCardTable>(base_);
  if (!card_effects_.empty()) {
    card_effects_from_rows(card_effects_, tables->training, card_ids, card_exp);
    // The placement columns are copies of training columns, so they are taken again after the rows
    // have gone into training.
    deck_placement_columns(*tables);
  }
  // Unique effects are added to this copy; put into base_, they would pile up from one build to
  // the next.
  for (std::size_t slot = 0; slot < card_ids.size() && slot < active.size(); ++slot) {
    if (active[slot] == 1) add_unique_effect(*tables, card_ids[slot]);
  }
  if (cache->size() > kKeptEntries) {
    // A count of 1 means the cache is the sole holder. Entries still in use stay, so the cache can
    // grow past the limit.
    std::erase_if(*cache, [](const Entry& entry) { return entry.tables.use_count() == 1; });
  }
  cache->push_back({{card_ids.begin(), card_ids.end()},
                    {card_exp.begin(), card_exp.end()},
                    {active.begin(), active.end()},
                    tables});
  return tables;
}

SimCardTable sim_card_table_base(const GmWorldModel& world) {
  SimCardTable tables;
  tables.training = world.training;
  tables.row_of_card = world.training.card_index;
  tables.card_types = world.training.ctype;
  tables.threshold_rows = world.training.rarity;
  tables.threshold_matrix = world.training.level_exp;
  tables.threshold_columns = static_cast<i64>(world.training.level_cols);
  tables.unique_unlock_levels = world.training.uq_lv;
  deck_placement_columns(tables);
  return tables;
}

std::shared_ptr<const SimCardTable> support_tables_for_deck(SupportTableSource& source,
                                                            std::span<const i64> card_ids,
                                                            std::span<const i64> card_exp,
                                                            std::span<const u8> active) {
  return source.tables_for(card_ids, card_exp, active);
}

std::vector<u8> bond_effect_flags(const SimCardTable& tables, std::span<const i64> card_ids,
                                  std::span<const i64> card_exp, std::span<const i64> target_ids,
                                  std::span<const i64> evaluations) {
  const TrainingTable& t = tables.training;
  const i64 columns = static_cast<i64>(t.level_cols);
  std::vector<u8> flags;
  for (std::size_t p = 0; p < card_ids.size(); ++p) {
    const i64 c = card_ids[p];
    i64 r = 0;
    if (c > 0 && !t.card_index.empty()) {
      // Row 0 stands for no usable card and keeps the flag off through r > 0 below.
      r = at_or(t.card_index, std::min<i64>(c, static_cast<i64>(t.card_index.size()) - 1), 0);
    }
    const i64 exp = p < card_exp.size() ? card_exp[p] : 0;
    const i64 threshold_row = at_or(t.rarity, r, 0);
    i64 level = 1;
    if (threshold_row >= 0 && columns > 0 &&
        (threshold_row + 1) * columns <= static_cast<i64>(t.level_exp.size())) {
      // The level is the number of thresholds reached, at least 1: with 0, 100 and 250, an
      // experience of 120 reaches two and gives level 2.
      i64 reached = 0;
      for (i64 k = 0; k < columns; ++k) {
        if (t.level_exp[static_cast<std::size_t>(threshold_row * columns + k)] <= exp) ++reached;
      }
      level = std::max<i64>(reached, 1);
    }
    const i64 unlock = at_or(t.uq_lv, r, 0);
    i64 bond = 0;
    for (std::size_t k = 0; k < target_ids.size() && k < evaluations.size(); ++k) {
      // Slot p is evaluation target p + 1; an unlisted one counts as bond 0.
      if (target_ids[k] == static_cast<i64>(p) + 1) {
        bond = evaluations[k];
        break;
      }
    }
    bool on = r > 0 && unlock > 0 && level >= unlock && !t.p.empty();
    if (on) {
      const std::vector<i64>& rows = t.p[kBondEffectColumn];
      const auto at = static_cast<std::size_t>(r) * kUniqueRowWidth;
      // A type of 0 means the row has no effect. The bond limit is inclusive: with 80 needed, 79
      // leaves the flag off and 80 sets it.
      on = at + kUniqueRowWidth <= rows.size() && rows[at + 3] != 0 && bond >= rows[at];
    }
    flags.push_back(on ? 1 : 0);
  }
  return flags;
}

void deck_support_tables(const SimWorld& world, SimState& state) {
  if (!world.support_source) return;
  const SimSnapshot& s = state.snapshot;
  // The flags read the card rows and thresholds, which every copy shares with the base.
  std::vector<u8> key = bond_effect_flags(world.support_source->base(), s.support_card_ids,
                                          s.support_card_exp, s.eval_target_ids, s.evaluations);
  // The flags alone are compared, so bond changes that cross no limit keep the present tables.
  if (state.support_tables && key == state.derived_key) return;
  state.support_tables =
      support_tables_for_deck(*world.support_source, s.support_card_ids, s.support_card_exp, key);
  // Moved last, because the call above still reads the key.
  state.derived_key = std::move(key);
}

}  // namespace velmor::engines
