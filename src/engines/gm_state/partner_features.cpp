/*
 * Fills two blocks of the decision record: who stands at each training, read straight from the
 * snapshot, and how the turn's five race slots rate under the fitted race model. Slot ratings go
 * through the decision's cache, in the same race list that the success estimates use, and a marker
 * on each entry keeps the two kinds apart. A slot whose race has no calendar row keeps its option
 * but rates zero.
 */
#include "engines/gm_state/partner_features.h"

#include "engines/gm_race/field_model.h"
#include "engines/gm_state/feature_cache.h"
#include "engines/sim_data/race_tables.h"

namespace velmor::engines {
namespace {

constexpr i64 kDirtGround = 2;

// Position v sets mark v - 1, so 1 sets the first mark and 6 the last. Values outside that range
// are dropped, and a repeat changes nothing.
void mark_positions(std::array<u8, 6>& marks, const std::vector<i64>& positions) {
  for (i64 v : positions)
    if (v >= 1 && v <= 6) marks[static_cast<std::size_t>(v - 1)] = 1;
}

// Matches only entries that rate_race made: re-runs and their permission must be zero, as it
// leaves them. The kind argument is not compared, because the query there fixes it at 0.
bool same_slot_question(const RaceEstimateEntry& e, const RaceEstimateEntry& q) {
  return e.slot_marker == 1 && e.turn == q.turn && e.grade == q.grade && e.distance == q.distance &&
         e.dirt == q.dirt && e.reruns == 0 && e.rerun_permitted == 0 && e.entrant == q.entrant &&
         e.runners == q.runners && e.kind == RaceKind::optional;
}

// (success, first three) of an optional race, through the decision's cache.
std::pair<double, double> rate_race(const SimWorld& world, const SimState& state,
                                    const RaceEntrant& entrant, const ProgramRow& row,
                                    GmFeatureCache& cache) {
  // Without a field model the row's own count is kept within 2 to 18, so 0 becomes 2 and 20
  // becomes 18.
  const i64 runners = world.field_model
                          ? gm_field_runner_count(*world.field_model, row.id, row.runners)
                          : std::clamp<i64>(row.runners, 2, 18);
  RaceEstimateEntry question{.entrant = entrant,
                             .turn = state.snapshot.turn,
                             .grade = row.grade,
                             .distance = row.distance,
                             .runners = runners,
                             .kind = RaceKind::optional,
                             .slot_marker = 1,
                             .dirt = static_cast<u8>(row.ground == kDirtGround ? 1 : 0)};
  for (const RaceEstimateEntry& entry : cache.races) {
    if (!same_slot_question(entry, question)) continue;
    ++cache.counters.race_hits;
    return entry.answer.present ? std::pair{entry.answer.single, entry.top_three}
                                : std::pair{0.0, 0.0};
  }
  ++cache.counters.race_misses;
  const GmRaceQuery query{.race_id = row.id,
                          .grade = row.grade,
                          .distance = row.distance,
                          .turn = question.turn,
                          .runners = runners,
                          .kind = RaceKind::optional,
                          .kind_argument = 0,
                          .dirt = question.dirt};
  const RacePrediction prediction =
      gm_race_model_predict(world.race_outcome_model(), entrant, query);
  const double top_three = prediction.place[0] + prediction.place[1] + prediction.place[2];
  // The re-run figure can stay 0, since the success estimates skip entries that carry the slot
  // marker.
  question.answer = {.present = true, .single = prediction.success, .with_reruns = 0};
  question.top_three = top_three;
  cache.races.push_back(question);
  return {prediction.success, top_three};
}

}  // namespace

TilePartnerFeatures tile_partner_features(const GmTurnView& goddess, const SimState& state) {
  const SimSnapshot& s = state.snapshot;
  TilePartnerFeatures out;
  for (std::size_t k = 0; k < 5; ++k) {
    TilePartner& tile = out.trainings[k];
    tile.goddess = goddess.trainings[k];
    mark_positions(tile.partners, s.trainings[k].partner_ids);
    mark_positions(tile.hints, s.trainings[k].tip_partner_ids);
    // The snapshot counts trainings from 1 and k counts from 0, so slot 3 marks the tile at k = 2.
    tile.partner_102 = s.partner_102_slot == static_cast<i64>(k) + 1 ? 1 : 0;
    tile.partner_103 = s.partner_103_slot == static_cast<i64>(k) + 1 ? 1 : 0;
  }
  return out;
}

RaceSlotFeatures race_slot_features(const SimWorld& world, const SimState& state,
                                    const RaceEntrant& entrant,
                                    const std::array<GmRaceOption, 5>& options,
                                    i64 consecutive_races, GmFeatureCache& cache) {
  RaceSlotFeatures out;
  for (std::size_t k = 0; k < 5; ++k) {
    const GmRaceOption& option = options[k];
    RaceSlotEntry& slot = out.slots[k];
    if (option.target_flag == RaceSlot::kEmptyRaceSlot) continue;
    slot.option = option;
    // The count includes this race, so two races already run in a row give 3.
    slot.n = consecutive_races + 1;
    slot.state = k == 4 ? kRaceSlotGraded : 0;
    if (const ProgramRow* row = race_table_row(world.race_tables(), option.program_id)) {
      std::tie(slot.p, slot.q) = rate_race(world, state, entrant, *row, cache);
    }
  }
  return out;
}

}  // namespace velmor::engines
