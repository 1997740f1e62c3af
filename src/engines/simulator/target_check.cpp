// Under the race rules the career's targets are tested after the action: a target of this turn
// that is not met ends the career. Where a character's route branches, one branch is taken, the
// caller's or a weighted draw, and the targets are built again with its goals.
#include <algorithm>

#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/route_targets.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

// Value of scenario_group that marks a target of the character's own route. Targets of other
// groups never open a branch, even when their sort number and turn match.
constexpr i64 kCharacterRoute = 100;

// How often each branch is taken, by its first goal.
struct BranchWeight {
  i64 first_goal;
  double weight;
};
// Weights are relative, so options starting with goals 90 and 95 would be drawn 3 to 2, or 60% and
// 40%. An option whose first goal is missing here weighs 0, which makes choose_branch drop the
// table for that row.
constexpr std::array<BranchWeight, 14> kBranchWeights{{{90, 3},
                                                       {95, 2},
                                                       {292, 2},
                                                       {293, 4},
                                                       {294, 1},
                                                       {295, 6},
                                                       {378, 3},
                                                       {380, 3},
                                                       {382, 3},
                                                       {384, 3},
                                                       {379, 6},
                                                       {381, 6},
                                                       {383, 6},
                                                       {385, 6}}};

// Mode 0 fails without looking at results: a target due this turn with no restrict_gain_id and a
// non-zero condition_kind is enough. Mode 2 tests each due target against the race history and the
// fans. Every other mode lets the career go on.
bool fails_check(const StepContext& step, i64 turn) {
  const SimState& state = step.state;
  const auto due = [&](const RouteTarget& t) { return t.turn == turn; };
  switch (static_cast<u8>(step.choices.target_check_mode)) {
    case 0:
      return std::any_of(state.targets.begin(), state.targets.end(), [&](const RouteTarget& t) {
        return due(t) && t.restrict_gain_id == 0 && t.condition_kind != 0;
      });
    case 2:
      return std::any_of(state.targets.begin(), state.targets.end(), [&](const RouteTarget& t) {
        return due(t) && !route_target_met(step.world.race_tables(), t, state.race_history,
                                           state.snapshot.fans);
      });
    default: return false;
  }
}

bool holds_id(const std::vector<RouteTarget>& targets, i64 id) {
  return std::any_of(targets.begin(), targets.end(),
                     [&](const RouteTarget& t) { return t.id == id; });
}

// A row is open on the turn of the route target it follows, and only until one of its goals is in
// the target list.
bool branch_point_reached(const AlternativeGoal& row, const std::vector<RouteTarget>& targets,
                          i64 turn) {
  const bool at_point = std::any_of(targets.begin(), targets.end(), [&](const RouteTarget& t) {
    return t.scenario_group == kCharacterRoute && t.sort == row.after_sort && t.turn == turn;
  });
  if (!at_point) return false;
  // One listed goal from any option shows that the branch has been taken, so the row must not be
  // drawn again.
  for (const AlternativeOption& option : row.options) {
    for (const i64 goal : option.goals) {
      if (holds_id(targets, goal)) return false;
    }
  }
  return true;
}

double branch_weight(const AlternativeOption& option) {
  if (option.goals.empty()) return 0;
  for (const BranchWeight& w : kBranchWeights) {
    if (w.first_goal == option.goals.front()) return w.weight;
  }
  return 0;
}

// The caller's goal may stand anywhere in an option's list, not just first. When this row does not
// offer it, the choice falls through to the draw. The result is used as an index, so the row must
// have at least one option.
std::size_t choose_branch(const StepContext& step, const AlternativeGoal& row, u32 index) {
  if (const auto& wanted = step.choices.alternative_goal) {
    for (std::size_t i = 0; i < row.options.size(); ++i) {
      const auto& goals = row.options[i].goals;
      if (std::find(goals.begin(), goals.end(), *wanted) != goals.end()) return i;
    }
  }
  std::vector<double> weights;
  for (const AlternativeOption& option : row.options) weights.push_back(branch_weight(option));
  // One unknown weight evens out the whole row: 3 and 0 become 1 and 1. Left at 0, that option
  // would have no share in the draw.
  if (std::any_of(weights.begin(), weights.end(), [](double w) { return w == 0; })) {
    std::fill(weights.begin(), weights.end(), 1.0);
  }
  // The index is the row's place among those reached this turn, which tells their draws apart.
  SimRng rng = step_rng(step.state, site::goal_alternative, index);
  return sim_rng_weighted_pick(rng, weights);
}

void take_branches(StepContext& step, i64 turn) {
  SimState& state = step.state;
  const RaceTables& tables = step.world.race_tables();
  // Open rows are gathered before any target changes, so the goals one row adds cannot open or
  // close another in the same pass.
  std::vector<const AlternativeGoal*> kept;
  // Dropping the last two digits of the card id gives the character id: 100101 becomes 1001.
  for (const AlternativeGoal* row :
       route_alternatives_for_chara(tables, state.snapshot.card_id / 100)) {
    if (branch_point_reached(*row, state.targets, turn)) kept.push_back(row);
  }
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const AlternativeGoal& row = *kept[k];
    if (row.options.empty()) continue;
    const AlternativeOption& option = row.options[choose_branch(step, row, static_cast<u32>(k))];
    // Current targets come first, then the option's goals that are not yet among them, so no id is
    // passed to the rebuild twice.
    std::vector<i64> ids;
    for (const RouteTarget& t : state.targets) ids.push_back(t.id);
    for (const i64 goal : option.goals) {
      if (std::find(ids.begin(), ids.end(), goal) == ids.end()) ids.push_back(goal);
    }
    state.targets = target_list_build(tables, ids);
  }
  // Both derived fields depend on the target list, so they are refreshed once, after the last row
  // has changed it.
  if (kept.empty()) return;
  state.no_placement_turns = open_target_turns(state.targets);
  state.fan_targets = fan_targets_of(state.targets);
}

}  // namespace

// Returns false when the career has ended. The test runs before the branches, so goals added now
// are not judged in this call, and a failed career takes no branch. The turn is the one recorded
// at the step's start.
bool step_target_check(StepContext& step) {
  if (!step.world.plays(rule_bit::races)) return true;
  SimState& state = step.state;
  const i64 turn = step.start.turn;
  if (fails_check(step, turn)) {
    state.count(ActionCount::missed_targets) += 1;
    state.finished = 1;
    state.failed = 1;
    return false;
  }
  take_branches(step, turn);
  return true;
}

}  // namespace velmor::engines
