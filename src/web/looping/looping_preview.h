// What Looping would do before the next career, computed on copies of what it stores: the next
// trainee and her parents, the Every voz once round, the Pool loop's plan, the per-trainee decks
// and a dry run of the veterans that it would free from the box. Only the game can check a start,
// so the preview says where its answer is a forecast.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"
#include "data/tables/succession.h"
#include "web/looping/looping_settings_update.h"

namespace velmor::web {

// What the preview reads of the application; each answers a copy.
struct LoopingPreviewSources {
  // The account's home data as the dashboard holds it; null before it is loaded.
  std::function<DynValue()> roster_record;
  // The Setup's current selection ("trainee", "deck", "veterans"); null when there is none.
  std::function<DynValue()> selection;
  // The card-name table's value for a card id; null when it has none.
  std::function<DynValue(i64 card_id)> card_name;
  // The first start rule that a career of this trainee with these support cards would break.
  std::function<std::optional<std::string>(i64 card_id, const std::vector<i64>& cards)>
      start_rules_check;
  // The game data's relation groups and G1 saddles; null while they are not loaded.
  std::function<std::shared_ptr<const data::SuccessionRelations>()> relations;
};

// The dry run that the preview showed last, for arming the freeing of veterans.
using DryRunSlot = Guarded<std::optional<DryRun>>;

DynValue loop_preview_build(const LoopingPreviewSources& sources, const DynValue& settings,
                            DryRunSlot& last_dry_run, i64 now);

}  // namespace velmor::web
