/*
 * Gives callers a reference in every case: a default-constructed table where the world holds a
 * null pointer, and the fallback card for an id without a row.
 */
#include "engines/simulator/sim_tables.h"

#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/race_tables.h"

namespace velmor::engines {

const GmWorldModel& SimWorld::gm() const {
  // Static, so the reference stays valid after the call.
  static const GmWorldModel kNoModel;
  return model ? *model : kNoModel;
}

const RaceTables& SimWorld::race_tables() const {
  static const RaceTables kNoRaces;
  return races ? *races : kNoRaces;
}

const GmRaceModel& SimWorld::race_outcome_model() const {
  static const GmRaceModel kNoModel;
  return race_model ? *race_model : kNoModel;
}

const PalOutingCard& PalOutingTable::card(i64 card_id) const {
  for (const PalOutingCard& row : cards) {
    if (row.card_id == card_id) return row;
  }
  return fallback;
}

}  // namespace velmor::engines
