/*
 * Remembers the parents picked for each pair of card and scenario, together with the generation of
 * the home data they were picked from. The lock is held through the pick itself, so a second
 * thread waits for the answer instead of picking again. A failed pick is remembered as an empty
 * list too, until the generation changes.
 */
#include "roster/auto_presets/auto_preset_parents.h"

#include "accounts/home/dashboard_state.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

DynObject parent_row(const DynValue& parents, i64 instance_id) {
  // An id that is not in the list keeps a null card id.
  DynObject row{{"instance_id", instance_id}, {"card_id", nullptr}};
  for (const DynValue& parent : parents.items()) {
    if (try_int(parent["instance_id"]) == instance_id) row.set("card_id", parent["card_id"]);
  }
  return row;
}

}  // namespace

DynArray AutoPresetParents::auto_preset_parents(i64 card_id, i64 scenario_id) {
  if (!pick_) return {};
  const auto picked = picked_.lock();
  if (const u64 now = dashboard_.generation(); picked->generation != now) *picked = {now, {}};

  const std::pair key{card_id, scenario_id};
  if (const DynArray* rows = find_in(picked->rows, key)) return *rows;
  return picked->rows[key] = pick_rows(card_id, scenario_id);
}

DynArray AutoPresetParents::pick_rows(i64 card_id, i64 scenario_id) const {
  try {
    const DynValue answer = pick_({card_id, scenario_id, {}, {}});
    DynArray rows;
    for (const auto* slot : {"parent_id_1", "parent_id_2"}) {
      const i64 instance_id = py_int_or_zero(answer[slot]);
      // A zero in the first slot ends the search, so a second parent is never used alone.
      if (instance_id == 0) break;
      rows.push_back(parent_row(dashboard_.lock()->parents_full(), instance_id));
    }
    return rows;
  } catch (const Error& error) {
    log_print("[AUTO-PRESET] parent auto-select failed for {}: {}", card_id, error.message());
    return {};
  }
}

}  // namespace velmor::roster
