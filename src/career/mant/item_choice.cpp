/*
 * Builds the list of items to use now by letting small choosers add their wishes one after
 * another, in the order of use. Eclipse runs and standard runs have their own sequence, with
 * different rules for energy, cupcakes and the whistle. Choosers may ask for more than is held,
 * because choose_items trims the finished list at the end. Nothing is sent or marked as used here.
 */
#include "career/mant/item_choice.h"

#include <algorithm>
#include <limits>

#include "career/mant/training_aids.h"
#include "career/state/career_calendar.h"
#include "core/ranges.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

using enum MantItemKind;

// These gain nothing by being kept.
constexpr i64 kImmediateUseItems[] = {3001, 3101, 2201, 2202, 4001, 4002, 4003, 4004, 1001, 1002,
                                      1003, 1004, 1005, 1101, 1102, 1103, 1104, 1105, 1201, 1202,
                                      1203, 1204, 1205, 5001, 5002, 5003, 5004, 5005};

constexpr i64 kEnergyMinMissing = 20;
constexpr i64 kEnergyOvershoot = 10;
constexpr i64 kTurnsSavingForCamp = 4;
constexpr i64 kNoCap = std::numeric_limits<i64>::max();
constexpr i64 kBestMotivation = 5;

ItemList immediate_items(const ItemSituation& situation) {
  ItemList items;
  for (const i64 id : kImmediateUseItems) {
    // The lookup is dereferenced untested, so an id added to kImmediateUseItems must be in the
    // catalogue too.
    const MantItemKind kind = mant_item_lookup(id)->kind;
    const i64 held = situation.snapshot.held_items.count(id);
    // After a refused use the item stays out until failed_item_ids is cleared, so the same request
    // is not repeated at once.
    if (held == 0 || situation.run.since_reload.failed_item_ids.contains(id)) continue;
    if (situation.pre_race && is_one_of(kind, EnergyDrinkMax, EnergyDrinkMaxEx)) continue;
    if (situation.run.used_once_items.contains(id)) continue;
    items.add(id, kind == OnceOnlyGoods ? 1 : held);
  }
  return items;
}

// Fills the energy up once it is down to the threshold, with no more than `cap` items.
ItemList energy_item_choice(const MantTurnSnapshot& snapshot, std::span<const i64> order,
                            double threshold, i64 cap) {
  ItemList items;
  // The lowest i64 has no positive counterpart, so the energy is held at -kNoCap or above before
  // its sign is turned.
  i64 missing = saturating_add(snapshot.max_vital, -std::max(snapshot.vital, -kNoCap));
  if (missing < kEnergyMinMissing || static_cast<double>(snapshot.vital) > threshold) return items;
  for (const i64 id : order) {
    if (missing <= kEnergyOvershoot) break;
    const i64 amount = mant_item_lookup(id)->figure;
    // Items may overshoot the maximum by up to 10. At 30 of 100 energy, 70 are missing: the juice
    // does not fit, as 80 / 100 is 0, but one Vita 65 does, and the 5 still missing end the loop.
    const i64 fitting = saturating_add(missing, kEnergyOvershoot) / amount;
    const i64 count = std::min({snapshot.held_items.count(id), fitting, cap});
    if (count <= 0) continue;
    items.add(id, count);
    missing -= amount * count;
    cap -= count;
  }
  return items;
}

ItemList standard_energy(const ItemSituation& situation) {
  constexpr i64 kOrder[] = {item::kRoyalKaleJuice, item::kVita65, item::kVita40, item::kVita20};
  if (situation.pre_race) return {};
  return energy_item_choice(situation.snapshot, kOrder, situation.config.energy_recovery_threshold,
                            kNoCap);
}

// A race needs some energy but no more than that, so the smallest drink will do.
ItemList eclipse_pre_race_energy(const MantConfig& config, const MantTurnSnapshot& snapshot) {
  ItemList items;
  if (static_cast<double>(snapshot.vital) > config.eclipse_prerace_vital) return items;
  for (const i64 id : {item::kVita20, item::kVita40, item::kVita65}) {
    // The ids run from small to large, so the first one held wins and the others are passed over.
    if (items.empty() && snapshot.held_items.has(id)) items.add(id);
  }
  return items;
}

ItemList eclipse_energy(const ItemSituation& situation) {
  // The juice comes last because it costs motivation.
  constexpr i64 kOrder[] = {item::kVita65, item::kVita40, item::kVita20, item::kRoyalKaleJuice};
  const MantConfig& config = situation.config;
  const MantTurnSnapshot& snapshot = situation.snapshot;
  if (situation.pre_race) return eclipse_pre_race_energy(config, snapshot);

  const double threshold = is_peak_training_turn(snapshot.turn)
                               ? config.eclipse_camp_energy_threshold
                               : config.energy_recovery_threshold;
  // Shortly before a summer camp some energy items are kept for it: of 5 held with 2 to keep, 3
  // may go. With fewer held than are to be kept the cap falls below 0, and nothing is used.
  const i64 cap =
      summer_camp_begins_within(snapshot.turn, kTurnsSavingForCamp)
          ? snapshot.held_items.total(kOrder) - std::max<i64>(config.eclipse_camp_energy_keep, 0)
          : kNoCap;
  return energy_item_choice(snapshot, kOrder, threshold, cap);
}

// One berry cupcake is used however many levels are missing, but one plain cupcake for each level.
// At motivation 3 that is one berry cupcake, or two plain ones without it. When `thrifty`, a plain
// one is preferred if a single level is missing.
ItemList cupcake_choice(const ItemList& held, i64 motivation, bool thrifty) {
  ItemList items;
  const i64 missing = kBestMotivation - std::max<i64>(motivation, 0);
  if (missing <= 0) return items;
  const bool plain_will_do = thrifty && missing == 1 && held.has(item::kPlainCupcake);
  if (held.has(item::kBerrySweetCupcake) && !plain_will_do) {
    items.add(item::kBerrySweetCupcake);
  } else {
    items.add(item::kPlainCupcake, missing);
  }
  return items;
}

ItemList cure_choice(const MantTurnSnapshot& snapshot) {
  ItemList items;
  bool uncured = false;
  for (const i64 condition : snapshot.conditions) {
    const MantItem* cure = mant_item_of_kind(ConditionCure, condition);
    if (cure && snapshot.held_items.has(cure->item_id)) {
      items.add(cure->item_id);
    } else {
      uncured = true;
    }
  }
  // One miracle cure is asked for however many conditions are left, whether their own cure is not
  // held or not in the catalogue.
  if (uncured) items.add(item::kMiracleCure);
  return items;
}

// The whistle deals the trainings anew, so nothing is spent on the old ones along with it.
ItemList standard_items(const ItemSituation& situation) {
  ItemList items;
  if (whistle_choice(situation)) {
    items.add(item::kResetWhistle);
    return items;
  }
  const MantTurnSnapshot& snapshot = situation.snapshot;
  items.add(immediate_items(situation));
  items.add(standard_energy(situation));
  items.add(cure_choice(snapshot));
  items.add(cupcake_choice(snapshot.held_items, snapshot.motivation, /*thrifty=*/false));
  items.add(training_aid_choice(situation));
  return items;
}

ItemList eclipse_items(const ItemSituation& situation) {
  const MantTurnSnapshot& snapshot = situation.snapshot;
  ItemList items = immediate_items(situation);
  items.add(eclipse_energy(situation));
  // The juice takes one level of motivation, though not below 1, so the cupcakes are chosen for
  // the level after it: 4 becomes 3, and two levels are missing. The energy has to be chosen first
  // for this.
  const i64 motivation = items.has(item::kRoyalKaleJuice)
                             ? std::max<i64>(snapshot.motivation, 2) - 1
                             : snapshot.motivation;
  items.add(cupcake_choice(snapshot.held_items, motivation, /*thrifty=*/true));
  items.add(cure_choice(snapshot));
  // Unlike in a standard run, the other items go along with the whistle. The training aids alone
  // wait, since they would be spent on trainings about to be replaced.
  if (whistle_choice(situation)) {
    items.add(item::kResetWhistle);
  } else {
    items.add(training_aid_choice(situation));
  }
  return items;
}

}  // namespace

ItemList choose_items(const ItemSituation& situation) {
  const ItemList wanted =
      situation.config.eclipse ? eclipse_items(situation) : standard_items(situation);
  // cupcake_choice and cure_choice can name items that she does not hold; this drops them and cuts
  // the other counts to the number held.
  return wanted.capped_by(situation.snapshot.held_items);
}

}  // namespace velmor::career
