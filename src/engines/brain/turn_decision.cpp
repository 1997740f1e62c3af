// One Grand Live turn: the move the policy finds most probable among the legal ones, with the
// value network's estimate of the state. No look-ahead: the decision is the policy's own.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engines/brain/brain.h"
#include "engines/brain/career_end_value.h"
#include "engines/brain/rank_score.h"
#include "engines/brain/skill_shop_plan.h"
#include "engines/brain/turn_observation.h"

namespace velmor::engines {
namespace {

// The score the policy network gives an illegal slot.
constexpr float kIllegalLogit = -1e9F;

using Legal = std::array<u8, kMoveSlots>;

i64 legal_count(const Legal& legal) { return std::count(legal.begin(), legal.end(), u8{1}); }

// Drops a slot only while another stays legal, so that no narrowing empties the turn.
void drop_keeping_one(Legal& legal, size_t slot) {
  if (legal[slot] && legal_count(legal) >= 2) legal[slot] = 0;
}

// Only the nine command slots are compared with the reply; races and purchases keep their flags. A
// reply without a command list leaves the mask as it is.
void narrow_by_commands(Legal& legal, const DynValue& reply) {
  const auto offered = command_availability(reply);
  if (!offered) return;
  constexpr std::array<size_t, 9> kCommandSlots = {0, 1, 2, 3, 4, 5, 6, 7, kSlotPalOuting};
  Legal narrowed = legal;
  bool any = false;
  for (const size_t slot : kCommandSlots) {
    narrowed[slot] = legal[slot] && (*offered)[slot] ? 1 : 0;
    any = any || narrowed[slot];
  }
  // The game's list never leaves a turn without a move; a list that would is not believed.
  if (any) legal = narrowed;
}

// Drops happen in slot order, so if the only legal moves are two wasted trainings, the first goes
// and the second stays.
void narrow_by_caps(Legal& legal, const TurnMoveSet& moves, const DynValue& reply) {
  std::vector<size_t> wasted;
  for (size_t slot = 0; slot < 5; ++slot) {
    if (legal[slot] && training_overflows_cap(reply, static_cast<u64>(moves.move_ids[slot]))) {
      wasted.push_back(slot);
    }
  }
  for (const size_t slot : wasted) drop_keeping_one(legal, slot);
}

std::string at_turn(std::string_view what, i64 turn) {
  return std::string(what).append(std::to_string(turn));
}

}  // namespace

// Plans the skill purchases afresh and feeds their gain to the value network. With knob_3_on the
// career-end score is added, scaled by knob_2 over 10000: a score of 5000 with knob_2 at 2 adds 1.
double brain_value(const ValueContext& context, const EngineState& state) {
  const PolicyTables& tables = context.deck_tables;
  const SkillShopPlan plan = skill_shop_plan(state, tables.skill_options, tables.skills);
  const std::vector<float> observation =
      turn_observation(state, index_lists_widen(state), as_f64(plan.gain), tables, context.req_obs);
  double value = static_cast<double>(mlp_value_forward(context.layers, observation));
  if (tables.knobs.knob_3_on) {
    const i64 points =
        rank_score_total(tables.skills, state.stats, state.skill_levels, state.style_aptitudes,
                         state.distance_aptitudes, state.rarity);
    const ObjectiveCalendar calendar = objective_calendar_build(state.route_race_ids, tables);
    const double score = career_end_value(state, plan.gain, points, tables, calendar);
    value = value + (tables.knobs.knob_2 * score) / 10000.0;
  }
  return value;
}

// The state is built first, then the legal mask is narrowed step by step, and only the final mask
// goes to the policy network. Every failure is returned before a choice is made.
Outcome<TurnChoice> brain_evaluate(Brain& brain, const DynValue& reply,
                                   const EvaluateOptions& options) {
  return brain.with_core<TurnChoice>([&](BrainCore& core) -> Outcome<TurnChoice> {
    auto built = grand_live_preview(core, reply, options.skip_command_info);
    if (!built) return built.failure();
    EngineState& state = *built;
    // This has to be set before turn_moves_build, which opens the purchase and reserve slots only
    // when it is true.
    state.squares_open = options.squares_open;
    const PolicyTables& tables = *state.deck_tables;

    const std::vector<float> observation = turn_observation(
        state, index_lists_widen(state), as_f64(state.shop_gain), tables, core.req_obs);
    const TurnMoveSet moves = turn_moves_build(state, tables);
    Legal legal{};
    std::copy_n(moves.legal.begin(), kMoveSlots, legal.begin());
    if (!options.skip_command_info) {
      narrow_by_commands(legal, reply);
      if (options.cap_filter) narrow_by_caps(legal, moves, reply);
    }
    // Bans come last and also spare the final legal move, so a banned slot can still be chosen
    // when nothing else is left.
    for (const u64 banned : options.banned_slots) {
      if (banned < kMoveSlots) drop_keeping_one(legal, static_cast<size_t>(banned));
    }
    if (legal_count(legal) == 0)
      return Failure{at_turn("brain: no legal move at turn ", state.turn)};

    const std::vector<u8> flags(legal.begin(), legal.end());
    const std::vector<float> logits = mlp_policy_forward(core.layers, observation, flags);
    const std::string non_finite = at_turn("brain: a non-finite output at turn ", state.turn);
    // Subtracting the highest logit makes the largest exponential 1, so large scores cannot
    // overflow: 100 and 99 become 1 and about 0.37, and the first gets about 0.73.
    float top = -std::numeric_limits<float>::infinity();
    for (const float l : logits) {
      if (!std::isnan(l)) top = std::max(top, l);
    }
    auto exp_of = [top](float l) {
      return static_cast<float>(exp_f64(static_cast<double>(l - top)));
    };
    float sum = 0;
    for (const float l : logits) {
      // Slots at the illegal score stay out of the sum, so the probabilities are shared among the
      // legal moves.
      if (l > kIllegalLogit) sum += exp_of(l);
    }
    // An infinite or NaN score on any legal slot fails the turn instead of losing quietly in the
    // comparison below.
    for (size_t slot = 0; slot < kMoveSlots; ++slot) {
      if (!legal[slot]) continue;
      // A head too short for a legal slot gives no score for it.
      if (slot >= logits.size() || !std::isfinite(logits[slot])) return Failure{non_finite};
    }
    // Written as a negation so that a NaN sum fails too.
    if (!std::isfinite(sum) || !(sum > 0)) return Failure{non_finite};

    size_t chosen = kMoveSlots;
    float chosen_p = 0;
    for (size_t slot = 0; slot < kMoveSlots; ++slot) {
      if (!legal[slot]) continue;
      const float p = logits[slot] > kIllegalLogit ? exp_of(logits[slot]) / sum : 0.0F;
      // The first legal slot is taken whatever its probability, so chosen is a valid index below.
      // The strict comparison gives a tie to the lower slot.
      if (chosen == kMoveSlots || p > chosen_p) {
        chosen = slot;
        chosen_p = p;
      }
    }
    const double value = brain_value({tables, core.req_obs, core.layers}, state);
    return TurnChoice{kMoveKinds[chosen], moves.move_ids[chosen], chosen_p, value};
  });
}

}  // namespace velmor::engines
