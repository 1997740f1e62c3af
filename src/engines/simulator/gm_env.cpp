/*
 * Drives a simulated career as a series of decisions. gm_env_act applies a choice in the current
 * phase, and gm_env_advance then runs on through Skill, Wisdom and Command until the engine is
 * needed. A command goes through gm_env_step to gm_env_commit, which either replaces the caller's
 * state and opens the next turn or parks the step in `pending` at its first undecided event. Event
 * choices re-enter through gm_env_pending_step and reach gm_env_commit again. Until the commit the
 * caller's state stays as it was before the step.
 */
#include "engines/simulator/gm_env.h"

#include <algorithm>
#include <numeric>

#include "core/error.h"
#include "engines/simulator/baseline_turn.h"
#include "engines/simulator/skill_options.h"

namespace velmor::engines {
namespace {

// The engine decides at most this many times between two committed steps; past it the
// environment decides for it.
constexpr u64 kDecisionBudget = 15;
constexpr u64 kMostSkillBuysPerTurn = 4;
constexpr std::size_t kForcedPairs = kMaxStepEvents;
constexpr std::size_t kDecisionKinds = 9;

std::size_t phase_slot(GmPhase phase) { return static_cast<std::size_t>(phase); }

// The low byte says whether the option is forced, the high byte which one: {1, 3} becomes 1 + 3 *
// 256 = 769.
u16 pick_of(std::pair<u8, u8> pair) { return static_cast<u16>(pair.first | (pair.second << 8)); }

u64 legal_count(const ActionMask& mask) {
  return std::accumulate(mask.begin(), mask.end(), u64{0},
                         [](u64 sum, u8 byte) { return sum + (byte != 0 ? 1 : 0); });
}

bool budget_left(const GmEnv& env) { return env.decisions_since_commit <= kDecisionBudget; }

// The phase that opens a turn: the skill purchase when one is due, else the wisdom.
void open_turn(GmEnv& env, const SimWorld& world, const SimState& state) {
  if (state.finished != 0) {
    env.phase = GmPhase::Done;
  } else if (skill_purchase_due(world, state, state.skill_marker)) {
    env.skill_marker_due = true;
    env.phase = GmPhase::Skill;
  } else {
    env.phase = GmPhase::Wisdom;
  }
}

// The memo is taken after the purchases; open_turn hands it to skill_purchase_due when it opens
// the next turn.
void end_skill_phase(GmEnv& env, SimState& state) {
  if (env.skill_marker_due) {
    state.skill_marker = skill_purchase_memo(state);
    env.skill_marker_due = false;
  }
  env.phase = GmPhase::Wisdom;
}

void choose_event(GmEnv& env, const SimWorld& world, SimState& state, std::pair<u8, u8> pair) {
  if (env.pending) {
    env.pending->forced.push_back(pair);
    env.pending->decision.reset();
  }
  ++env.event_choices;
  gm_env_pending_step(env, world, state);
}

void act_in_phase(GmEnv& env, const SimWorld& world, SimState& state, u64 index) {
  switch (env.phase) {
    case GmPhase::Event:
      choose_event(env, world, state, {1, static_cast<u8>(index - kGmEventIndex)});
      break;
    case GmPhase::Skill: {
      if (index == kGmSkillIndex) return gm_env_finish_skill_phase(env, state);
      const SkillOptionPurchase bought =
          skill_purchase(world, state, static_cast<int>(index - kGmSkillIndex));
      // An accepted purchase stays in the phase so that another can follow; a failed one ends the
      // phase, so the engine cannot keep repeating it.
      if (bought.plan && bought.result.has_skill_book &&
          bought.result.check.code == SkillSetCode::accepted) {
        ++env.skill_buys_this_turn;
        ++env.skill_buys;
      } else {
        ++env.skill_buy_failures;
        gm_env_finish_skill_phase(env, state);
      }
      break;
    }
    case GmPhase::Wisdom:
      env.wisdom_armed = index == kGmUseWisdomIndex;
      if (env.wisdom_armed) {
        // The preview serves the choice of the command, whose mask is read from it; the real step
        // gets the wisdom through the use_goddess flag.
        env.wisdom_view = gm_wisdom_preview(world, state);
        ++env.wisdom_uses;
      }
      env.phase = GmPhase::Command;
      break;
    case GmPhase::Command: gm_env_command(env, world, state, index); break;
    case GmPhase::Style:
    case GmPhase::Done: break;
  }
}

}  // namespace

ActionMask gm_env_mask(const GmEnv& env, const SimWorld& world, const SimState& state) {
  if (env.phase == GmPhase::Event) {
    const ChoiceLogEntry* decision =
        env.pending && env.pending->decision ? &*env.pending->decision : nullptr;
    return gm_env_legal_mask(state, world, env.phase, decision);
  }
  if (env.phase == GmPhase::Command && env.wisdom_view) {
    return gm_env_legal_mask(*env.wisdom_view, world, env.phase);
  }
  return gm_env_legal_mask(state, world, env.phase);
}

void gm_env_reset(GmEnv& env, const SimWorld& world, SimState& state) {
  env = GmEnv{};
  open_turn(env, world, state);
  if (env.phase != GmPhase::Done) gm_env_advance(env, world, state);
}

bool gm_env_act(GmEnv& env, const SimWorld& world, SimState& state, u64 index) {
  if (index >= kGm24Actions || gm_env_mask(env, world, state)[index] != 1) return false;
  ++env.decisions_by_phase[phase_slot(env.phase)];
  ++env.decisions_since_commit;
  act_in_phase(env, world, state, index);
  gm_env_advance(env, world, state);
  return true;
}

void gm_env_own_choice(GmEnv& env, const SimWorld& world, SimState& state) {
  if (env.phase != GmPhase::Event || state.finished != 0 || !env.pending) return;
  ++env.decisions_since_commit;
  ++env.decisions_by_phase[phase_slot(GmPhase::Event)];
  // The pair {0, 0} forces nothing but still counts as one decided event, which lets the step move
  // on to the next.
  choose_event(env, world, state, {0, 0});
  gm_env_advance(env, world, state);
}

void gm_env_advance(GmEnv& env, const SimWorld& world, SimState& state) {
  while (true) {
    if (state.finished != 0) {
      env.phase = GmPhase::Done;
      return;
    }
    const ActionMask mask = gm_env_mask(env, world, state);
    const u64 legal = legal_count(mask);
    switch (env.phase) {
      case GmPhase::Event:
      case GmPhase::Done: return;
      case GmPhase::Skill: {
        const bool buys =
            mask[kGmSkillIndex + 1] || mask[kGmSkillIndex + 2] || mask[kGmSkillIndex + 3];
        if (env.skill_buys_this_turn >= kMostSkillBuysPerTurn || !buys) {
          ++env.skill_phases_skipped;
        } else if (budget_left(env)) {
          return;
        } else {
          ++env.forced_decisions;
        }
        end_skill_phase(env, state);
        break;
      }
      case GmPhase::Wisdom:
        if (legal >= 2) {
          if (budget_left(env)) return;
          ++env.forced_decisions;
        } else {
          ++env.wisdom_phases_passed;
        }
        env.phase = GmPhase::Command;
        break;
      case GmPhase::Command: {
        if (legal == 0) {
          ++env.idle_rests;
          // With nothing legal the turn still has to move, so a rest is stepped directly rather
          // than mapped from an index.
          SimAction rest{SimActionKind::rest};
          rest.use_goddess = env.wisdom_armed ? 1 : 0;
          gm_env_step(env, world, state, rest, {});
        } else if (legal == 1) {
          ++env.single_commands_taken;
          gm_env_command(env, world, state, mask_indices(mask).front());
        } else if (budget_left(env)) {
          return;
        } else {
          ++env.forced_decisions;
          // The lowest legal index is taken: with 5 and 8 open this rests.
          gm_env_command(env, world, state, mask_indices(mask).front());
        }
        break;
      }
      case GmPhase::Style: env.phase = GmPhase::Command; break;
    }
  }
}

void gm_env_command(GmEnv& env, const SimWorld& world, SimState& state, u64 index) {
  const bool from_view = env.phase == GmPhase::Command && env.wisdom_view.has_value();
  // The index was offered by the mask of the preview, so it is mapped on the preview too; on the
  // other state the n-th outing card could be a different one.
  const GmCommand command =
      gm_command_of(from_view ? *env.wisdom_view : state, index, env.wisdom_armed);
  if (command.race) ++env.race_commands;
  // The step starts from the state itself, never from the preview of the wisdom.
  gm_env_step(env, world, state, command.action, command.input);
}

void gm_env_step(GmEnv& env, const SimWorld& world, SimState& state, const SimAction& action,
                 const SimStepInput& input) {
  SimState post = clone_sim_state(state);
  sim_step(world, post, action, input);
  PendingStep record{.input = input, .action = action};
  gm_env_commit(env, world, state, std::move(record), std::move(post), true);
}

void gm_env_pending_step(GmEnv& env, const SimWorld& world, SimState& state) {
  if (!env.pending) return;
  PendingStep record = std::move(*env.pending);
  env.pending.reset();
  const std::size_t n = record.forced.size();
  std::optional<SimState> stored = std::move(record.post);
  record.post.reset();
  // When the last event is left to the simulator and the input held no forced pick for it, the
  // stored result already contains that choice and is committed without a second simulation. Past
  // the forced pairs a pick would not be passed on anyway.
  const bool own_choice_last = n > 0 && record.forced.back().first == 0 &&
                               (n > kForcedPairs || (record.input.event_picks[n - 1] & 0xff) == 0);
  if (own_choice_last && stored) {
    return gm_env_commit(env, world, state, std::move(record), std::move(*stored), false);
  }
  if (!record.pre) throw runtime_error("a pending step keeps its pre-step state");
  SimStepInput input = record.input;
  for (std::size_t i = 0; i < std::min(n, kForcedPairs); ++i) {
    input.event_picks[i] = pick_of(record.forced[i]);
  }
  // Restarts from the pre-step state with the choices so far written into the picks, because a
  // choice may change what follows it in the step.
  SimState post = clone_sim_state(*record.pre);
  sim_step(world, post, record.action, input);
  gm_env_commit(env, world, state, std::move(record), std::move(post), false);
}

// With c events decided and m met, event c is the next open one. A first run with m = 2 parks at
// event 0, the rerun after that choice at event 1, and once c = 2 with m still 2 the step is
// committed.
void gm_env_commit(GmEnv& env, const SimWorld& world, SimState& state, PendingStep record,
                   SimState post, bool keep_pre) {
  const std::size_t c = record.forced.size();
  const std::size_t r = record.seen.size();
  const std::size_t m = post.step_events.size();
  // Events already seen should come back in the same order with the same context; a difference is
  // counted and the step goes on.
  bool diverged = m < std::min(r, c);
  for (std::size_t k = 0; k < std::min(r, m) && !diverged; ++k) {
    diverged = !(record.seen[k] == post.step_events[k].context);
  }
  if (diverged) ++env.divergences;
  if (r <= c && c < m) {
    const ChoicePoint& point = post.step_events[c].context;
    record.seen.push_back(point);
    const auto kind =
        static_cast<std::size_t>(std::clamp<i64>(point.event_class, 0, kDecisionKinds - 1));
    ++env.decision_points_by_kind[kind];
  }
  env.max_decision_points = std::max<u64>(env.max_decision_points, m);
  if (m > c) {
    if (env.decisions_since_commit <= kDecisionBudget) {
      // Copied out before `post` is moved away below. The pre-step state is saved on the first run
      // alone, as later runs carry it in the record.
      record.decision = post.step_events[c];
      if (keep_pre) record.pre = clone_sim_state(state);
      record.post = std::move(post);
      env.pending = std::move(record);
      env.phase = GmPhase::Event;
      return;
    }
    // Past the budget the remaining events keep the simulator's choices: m = 4 and c = 1 add 3.
    env.forced_decisions += m - c;
  }
  // The state is replaced before open_turn, which reads the new turn from it; the per-step fields
  // are cleared in between so that an armed wisdom or old preview does not carry over.
  state = std::move(post);
  ++env.steps_committed;
  env.wisdom_armed = false;
  env.skill_buys_this_turn = 0;
  env.decisions_since_commit = 0;
  env.wisdom_view.reset();
  env.skill_marker_due = false;
  open_turn(env, world, state);
}

void gm_env_finish_skill_phase(GmEnv& env, SimState& state) { end_skill_phase(env, state); }

}  // namespace velmor::engines
