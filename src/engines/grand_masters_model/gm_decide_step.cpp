/*
 * Takes one screen to one decision. gm_decide_step encodes the state, reduces it to a GmScreen and
 * hands both to gm_decide_screen, which narrows the mask by the caller's exclusions and then by
 * race streaks, and runs the value and policy networks. On a Command screen an accepted rule then
 * replaces the network's pick. The mask only shrinks along this path, and both the network's pick
 * and the rule's are checked against its final form.
 */
#include "engines/grand_masters_model/gm_decide_step.h"

#include <fmt/core.h>

#include <algorithm>

#include "engines/gm_encoder/gm_observation.h"
#include "engines/gm_state/gm_state.h"
#include "engines/grand_masters_model/gm_loaded_model.h"
#include "engines/grand_masters_model/gm_masked_pick.h"
#include "engines/grand_masters_model/gm_sim_command_mask.h"

namespace velmor::engines {
namespace {

// These indices restate the blocks of the action layout: 0 to 16 Command with the race slots at 8
// to 12, 17 and 18 Wisdom, 19 to 22 Skill, 23 to 27 Event, 28 to 31 Style. Nothing here checks
// them against the tables in gm_layouts.cpp, so both must change together.
constexpr u64 kFirstRaceAction = 8;
constexpr u64 kRaceSlots = 5;
// A fan goal due within this many turns is worth reporting.
constexpr i64 kFanGoalReach = 7;
constexpr u64 kFirstEventAction = 23;
constexpr u64 kFirstSkillAction = 19;
constexpr u64 kKeepGoddess = 17;
constexpr u64 kObtainWisdom = 18;
constexpr u64 kFirstStyleAction = 28;
constexpr u64 kCommandActions = 17;
// The layout's event actions cover the first five options.
constexpr i64 kEventOptions = 5;

bool any_set(const GmActionMask& mask) {
  return std::any_of(mask.begin(), mask.end(), [](bool b) { return b; });
}

// Clears race slots whose race would make a bad streak, unless that would leave nothing legal.
std::vector<std::pair<u64, std::string>> block_streaks(const RaceTables& tables,
                                                       const SimState& sim, const GmScreen& screen,
                                                       GmActionMask& mask) {
  // Blocks are tried on a copy, so the caller's mask stays whole if they would clear its last
  // action. With only actions 8 and 9 legal and both making a streak, the trial ends empty, both
  // stay legal and no reasons are returned.
  GmActionMask trial = mask;
  std::vector<std::pair<u64, std::string>> blocks;
  for (u64 slot = 0; slot < kRaceSlots; ++slot) {
    const u64 action = kFirstRaceAction + slot;
    // A slot already closed or excluded gets no reason, and an empty one has no programme to
    // check.
    if (!trial[action] || !screen.race_slots[slot]) continue;
    const i64 race = *screen.race_slots[slot];
    if (auto reason = gm_race_streak_check(tables, sim, race)) {
      trial[action] = false;
      blocks.emplace_back(action, fmt::format("race {}: {}", race, *reason));
    }
  }
  if (!any_set(trial)) return {};
  mask = trial;
  return blocks;
}

struct ModelOutcome {
  std::optional<GmPick> pick;
  std::optional<std::string> error;
};

// Gives a pick, an error, or neither; neither means that the model has no policy for this phase,
// and the caller words that failure.
ModelOutcome model_pick(const GmNetworkView& model, const GmScreen& screen,
                        const std::vector<float>& observation, const GmActionMask& mask,
                        float value) {
  if (std::find(model.phases.begin(), model.phases.end(), screen.phase) == model.phases.end())
    return {};
  std::vector<u8> flags(mask.begin(), mask.end());
  const std::vector<float> logits = mlp_policy_forward(model.network, observation, flags);
  const auto picked = gm_masked_pick(logits, mask);
  if (!picked) return {std::nullopt, picked.error()};
  // The range test comes first because the index is then used on the mask.
  if (picked->action >= kGm24Actions || !mask[picked->action])
    return {std::nullopt, fmt::format("the model picked slot {} outside the mask", picked->action)};
  return {GmPick{picked->action, picked->probability, value, screen.phase, GmPick::kModelSource},
          std::nullopt};
}

// Asks the rules at most twice. They judge by the simulator's mask, so their answer may be closed
// on this screen; the second try turns the fan goal rush off in a copy of the options, which lets
// another rule answer when the first result cannot be used.
std::optional<GmRuleAnswer> accepted_rule(const GmRuleOptions& options, const GmRuleInputs& inputs,
                                          const GmActionMask& mask) {
  const auto accepted = [&](const GmRuleAnswer& answer) {
    return answer.kind != GmRuleKind::None && answer.action < kGm24Actions && mask[answer.action];
  };
  if (const GmRuleAnswer answer = gm_rule_pick(options, inputs); accepted(answer)) return answer;
  GmRuleOptions without_rush = options;
  without_rush[kFanGoalRushByte] = 0;
  if (const GmRuleAnswer answer = gm_rule_pick(without_rush, inputs); accepted(answer))
    return answer;
  return std::nullopt;
}

}  // namespace

// The mask starts all false and each phase opens only its own block. Done opens nothing, so a
// decision on it fails for want of a legal action.
GmScreen gm_screen_of(const GmState& state) {
  GmScreen screen;
  screen.phase = state.phase;
  GmActionMask& mask = screen.mask;
  switch (state.phase) {
    case GmPhase::Event:
      if (state.event && state.event->event.event_id != -1) {
        // Seven options are cut to five, actions 23 to 27; two options can open only 23 and 24.
        const i64 options = std::min(state.event->event.choice_count, kEventOptions);
        for (i64 i = 0; i < options; ++i)
          mask[kFirstEventAction + u64(i)] = state.event->event.available[std::size_t(i)] != 0;
      }
      break;
    case GmPhase::Skill:
      for (u64 i = 0; i < 4; ++i) mask[kFirstSkillAction + i] = state.skills.option_open[i] != 0;
      break;
    case GmPhase::Wisdom: mask[kKeepGoddess] = mask[kObtainWisdom] = state.wisdom_open != 0; break;
    case GmPhase::Command:
      for (u64 i = 0; i < kCommandActions; ++i) mask[i] = state.command_open[i] != 0;
      break;
    case GmPhase::Style:
      for (u64 i = 0; i < 4; ++i) mask[kFirstStyleAction + i] = state.style.style_one_hot[i] != 0;
      break;
    case GmPhase::Done: break;
  }
  screen.objective_race = state.objective_race != 0;
  // Slot k keeps its position even when earlier slots are empty, because block_streaks reads it as
  // action 8 + k.
  for (std::size_t k = 0; k < kRaceSlots; ++k) {
    const RaceSlotEntry& slot = state.race_slots.slots[k];
    if (slot.state != kRaceSlotEmpty) screen.race_slots[k] = slot.option.program_id;
  }
  return screen;
}

Outcome<Gm24Decision> gm_decide_step(const GmLoadedModel& model, const SimState& sim,
                                     const GmState& state, std::span<const u64> excluded,
                                     const GmRuleOptions& options, const GmRaceFlags& flags) {
  const GmObservation encoded =
      encode_gm_observation(state, *model.world->card_tables, model.sim.pal_outings);
  const std::vector<float> observation(encoded.begin(), encoded.end());
  // The view borrows the model's network and phase list, so it must not outlive the model.
  const GmNetworkView network{model.package.network, model.package.manifest.phases};
  return gm_decide_screen(network, model.sim.race_tables(), sim,
                          gm_sim_command_mask(model.sim, sim), gm_screen_of(state), observation,
                          excluded, options, flags);
}

std::optional<GmFanGoal> gm_fan_goal_in_reach(const SimState& sim) {
  if (gm_objective_race_turn(sim)) return std::nullopt;
  const auto goal = gm_open_fan_goal(sim);
  // On turn 20 a goal due on turn 26 is reported, and one due on turn 27 is not.
  if (!goal || goal->turn - sim.snapshot.turn >= kFanGoalReach) return std::nullopt;
  return GmFanGoal{goal->turn, goal->fans, sim.snapshot.fans};
}

Outcome<Gm24Decision> gm_decide_screen(const GmNetworkView& model, const RaceTables& tables,
                                       const SimState& sim, const GmActionMask& sim_command_mask,
                                       const GmScreen& screen,
                                       const std::vector<float>& observation,
                                       std::span<const u64> excluded, const GmRuleOptions& options,
                                       const GmRaceFlags& flags) {
  GmActionMask mask = screen.mask;
  for (const u64 action : excluded) {
    if (action < kGm24Actions) mask[action] = false;
  }
  // One check is enough: block_streaks, the only later step that clears actions, never leaves the
  // mask empty.
  if (!any_set(mask))
    return Failure{fmt::format("no legal {} slot on this screen", gm_phase_name(screen.phase))};

  Gm24Decision decision;
  const bool command = screen.phase == GmPhase::Command;
  if (flags.streak_check() && command && !screen.objective_race)
    decision.race_blocks = block_streaks(tables, sim, screen, mask);
  for (u64 action = 0; action < kGm24Actions; ++action) {
    if (mask[action]) decision.legal.push_back(action);
  }

  const float value = mlp_value_forward(model.network, observation);
  // The network is asked even when a rule may win, so that the decision can show its pick beside
  // the rule's. An error is held back until the rules have had their turn.
  ModelOutcome outcome = model_pick(model, screen, observation, mask, value);

  std::optional<GmRuleAnswer> rule;
  if (command) {
    decision.fan_goal = gm_fan_goal_in_reach(sim);
    const GmRuleInputs inputs{sim, nullptr, GmPhase::Command, sim_command_mask};
    rule = accepted_rule(options, inputs, mask);
    // The plan is worked out only when the stamina rule decided, and stays empty for other rules.
    if (rule && rule->kind == GmRuleKind::StaminaRule)
      decision.stamina_plan = gm_stamina_rule(inputs, options[kStaminaRuleByte]);
  }

  if (rule) {
    // The rule's pick carries the network's value of the screen. If the network gave an error or
    // does not serve Command, model_pick is empty and the decision still stands.
    decision.chosen = GmPick{rule->action, 1.0, value, GmPhase::Command, u8(rule->kind)};
    decision.model_pick = outcome.pick;
    return decision;
  }
  if (outcome.error) return Failure{*outcome.error};
  if (!outcome.pick)
    return Failure{
        fmt::format("the model does not serve the {} phase", gm_phase_name(screen.phase))};
  decision.chosen = *outcome.pick;
  decision.model_pick = outcome.pick;
  return decision;
}

}  // namespace velmor::engines
