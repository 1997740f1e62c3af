// GM-24's state of a decision, built from the game's reply of a Grand Masters turn or from a
// simulated state. Both run the same feature operations in the same order, so that a model fitted
// on simulated turns sees the same numbers on real ones. The reply build also settles the turn's
// skill purchases once, by playing the turn's skill phase in the simulator, and keeps the plan in
// the career record.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/gm_career_record/gm_career_memory.h"
#include "engines/gm_state/gm_state.h"

namespace velmor::engines {

struct GmLoadedModel;
struct GmFeatureCache;

// The phase argument is Command (turn options, fan goal) or Wisdom (goddess wisdom, skill points).
// The caller holds the record's lock; the build writes the turn summary into it.
Outcome<GmState> build_gm_state(const GmLoadedModel& model, GmCareerRecord& record,
                                const DynValue& reply, GmPhase phase);

// What a simulated decision adds to its state: the simulator environment's phase, the counts of
// the decision so far, and the state before a step that is still pending.
struct GmSimDecision {
  GmPhase phase = GmPhase::Command;  // Done for none
  const SimState* pre_step = nullptr;
  u8 purchases = 0;
  u8 steps = 0;
  u8 marked = 0;
};
struct GmSimContext {
  std::array<i64, 3> skill_summary{-1, 0, 0};
  u32 counter = 0;
};

// Every field but `sim`, which the caller keeps.
void gm_state_from_sim(GmState& out, const GmLoadedModel& model, const SimState& state,
                       const GmSimDecision& decision, const GmSimContext& context,
                       GmFeatureCache& cache);

// The turn's skill phase played in the simulator; the plan, the summary and the counter go into
// the record. Fails only on empty support-card tables.
Outcome<bool> gm_turn_skill_plan(const GmLoadedModel& model, GmCareerRecord& record,
                                 const CareerSetup& setup, const SimSnapshot& snapshot,
                                 const GmCareerMemory& memory);

// The running style a decision assumes: the record's, the reply's, else the best aptitude.
i64 gm_running_style(i64 recorded, const SimSnapshot& snapshot);

inline constexpr std::string_view kGmEmptyCardTables =
    "the support-card tables (master.mdb) are empty: the Grand Masters v2 model needs them (deck "
    "rows); the rules engine plays";

}  // namespace velmor::engines
