// The dashboard's Veterans page: the roster, and what is shown beside each veteran.
#pragma once

#include "data/lookup/game_data_lookup.h"
#include "roster/veterans/auto_clean.h"
#include "roster/veterans/lock_queue.h"

namespace velmor::roster {

struct VeteransPage {
  const data::GameDataLookup& lookup;
  SessionVeterans session;
  std::optional<double> session_started_at;
  DynValue trainee;  // The "id" and "name" of the one chosen on the Setup page, or null.
  LockQueue lock_queue;
};

// The answer of veteran_roster for the `data` of a veteran list reply. Each veteran gains
// "skill_ids" and "talent_level", and where they apply "affinity" and "lock_queued".
DynValue veteran_list_build(const DynValue& data, const VeteransPage& page);

// The sparks of one of the game's records and of its two parents, added up per spark: {"name",
// "category", "self", "lineage", "total", "parents"}, by category and then by falling total.
DynArray veteran_family_rows(const DynValue& record, const data::GameDataLookup& lookup);

}  // namespace velmor::roster
