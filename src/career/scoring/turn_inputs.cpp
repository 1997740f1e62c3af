/*
 * Turns the raw reply, the preset and the card tables into the one set of inputs that the scorers
 * share. The scoring block is read first, because the priority order and the targets depend on it,
 * and the turn comes before the year and the camp flag that follow from it. Stat targets are
 * resolved, raised to their floor and then scaled to the year, once with the user's own list and
 * once without. Missing or zero numbers fall back to defaults where a zero would make no sense, as
 * for the stat caps and the maximum energy.
 */
#include "career/scoring/turn_inputs.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/tables/scorer_data.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {
namespace {

constexpr i64 kDefaultStatCap = 1200;
constexpr i64 kDefaultMaxVital = 100;

// Adds a row to a list that is keyed by a dynamic value; a later row replaces an earlier one.
template <class Row>
void put_row(std::vector<Row>& rows, DynValue Row::*key, Row row) {
  dyn_int_key(row.*key);  // a list or an object is no key
  const auto same = std::ranges::find(rows, row.*key, key);
  if (same == rows.end()) {
    rows.push_back(std::move(row));
  } else {
    *same = std::move(row);
  }
}

// A partner without a target_id gets the id 0, so several of them share one row and the last one's
// bond stays.
std::vector<PartnerBond> bonds_read(const DynValue& chara_info) {
  std::vector<PartnerBond> bonds;
  for (const DynValue& partner : py_items(chara_info["evaluation_info_array"])) {
    put_row(bonds, &PartnerBond::target_id,
            {py_dict_get(partner, "target_id", 0), py_int_or_zero(partner["evaluation"])});
  }
  return bonds;
}

// A card that the tables don't know still gets its slot, only with an empty type.
std::vector<DeckSlot> deck_read(const DynValue& chara_info, const data::ScorerData& tables) {
  std::vector<DeckSlot> deck;
  for (const DynValue& card : py_items(chara_info["support_card_array"])) {
    const i64 id = py_int_or_zero(py_dict_get(card, "support_card_id"));
    put_row(deck, &DeckSlot::position,
            {card["position"], value_or(tables.support_types, id).text()});
  }
  return deck;
}

// A zero or missing max_ value falls back to the default_max_ one, and whatever isn't positive
// after that becomes 1200. With 0 and 1100 the cap is 1100; with 0 and 0 it is 1200.
i64 stat_cap_read(const DynValue& chara_info, std::string_view key) {
  i64 cap = py_int_or_zero(chara_info[fmt::format("max_{}", key)]);
  if (cap == 0) cap = py_int_or_zero(chara_info[fmt::format("default_max_{}", key)]);
  return cap > 0 ? cap : kDefaultStatCap;
}

// How much of its final target a stat should have reached by the end of this year.
double milestone_fraction(const DynValue& config, CareerYear year) {
  // The year is the index, so the order must match CareerYear. The whole array is built first, so
  // a malformed junior setting also fails a senior turn.
  const double percent_by_year[] = {py_get_float(config, "junior_milestone_pct", 33),
                                    py_get_float(config, "classic_milestone_pct", 66), 100};
  return percent_by_year[static_cast<size_t>(year)] / 100;
}

DynValue without_own_targets(DynValue config) {
  config.set("stat_targets_mode", "auto");
  config.remove("stat_targets");
  return config;
}

}  // namespace

// Empty when the stat isn't in the order at all, which callers must tell apart from place 0.
std::optional<size_t> TurnInputs::priority_of(Stat which) const {
  const auto place = std::ranges::find(stat_priority, which);
  if (place == stat_priority.end()) return std::nullopt;
  return place - stat_priority.begin();
}

TurnInputs scoring_v2_turn_config(const DynValue& chara_info, const DynValue& preset,
                                  const data::ScorerData& tables, ScenarioKind scenario) {
  TurnInputs in;
  in.config = py_or(py_dict_get(preset, roster::kScoringBlock), DynObject{});
  in.turn = py_int_or_zero(py_dict_get(chara_info, "turn"));
  in.year = year_of_turn(in.turn);
  in.summer_camp = is_summer_camp(in.turn);
  in.bonds = bonds_read(chara_info);
  in.deck = deck_read(chara_info, tables);
  for (size_t i = 0; i < kStatCount; ++i) {
    in.stats[i] = py_int_or_zero(chara_info[kStatKeys[i]]);
    in.stat_caps[i] = stat_cap_read(chara_info, kStatKeys[i]);
  }
  in.stat_priority = stat_priority_order(in.config, in.summer_camp);

  // The floor is taken from the preset's real block in both calls, even when the targets come from
  // the block without the user's list.
  const auto final_targets = [&](const DynValue& config) {
    return spark_target_floor_apply(
        stat_targets_resolve(tables, scenario, chara_info, preset, config), in.config);
  };
  DynArray targets = final_targets(in.config);
  // Turning targets off means aiming at the caps, which are still scaled below: a cap of 1200 with
  // the junior 33 percent gives about 396. The automatic targets aren't affected.
  if (in.config["disable_stat_targets"].truthy()) {
    targets.assign(in.stat_caps.begin(), in.stat_caps.end());
  }
  const double fraction = milestone_fraction(in.config, in.year);
  in.stat_targets = stat_targets_scale(targets, fraction);
  in.auto_stat_targets =
      stat_targets_scale(final_targets(without_own_targets(in.config)), fraction);
  in.target_distance = target_distance_pick(chara_info, preset, in.config, tables);

  in.vital = py_int_or_zero(chara_info["vital"]);
  const i64 max_vital = py_int_or_zero(chara_info["max_vital"]);
  in.max_vital = max_vital != 0 ? max_vital : kDefaultMaxVital;
  in.skill_point = py_int_or_zero(chara_info["skill_point"]);
  return in;
}

double target_of(const std::vector<double>& targets, Stat stat) {
  if (stat_index(stat) >= targets.size()) throw index_error("list index out of range");
  return targets[stat_index(stat)];
}

}  // namespace velmor::career
