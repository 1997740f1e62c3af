/*
 * Decides which command a MANT turn plays. mant_turn_decide reads the state, sorts the commands
 * into offers and tries them in a fixed order: a cure, an outing with a partner, rest or a plain
 * outing if nothing can be trained, and then a training scorer. Late turns go to final_push_pick,
 * the others to the rule chain through ask_rule_chain. Reasons and scores are handed back through
 * ask.inputs, beside the returned command.
 */
#include "career/rules/mant_turn_decision.h"

#include <algorithm>

#include "career/decision/pal_outing.h"
#include "career/decision/turn_command_pick.h"
#include "career/rules/final_push.h"
#include "career/rules/rule_chain.h"
#include "career/state/conditions.h"
#include "career/state/outing_partners.h"
#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

struct MantOffers {
  std::vector<HomeCommand> trainings;
  std::optional<DynValue> rest;
  std::optional<DynValue> infirmary;
  std::optional<DynValue> outing;
};

MantOffers mant_offers(const MantTurnState& state, const StrategyInputs& inputs) {
  MantOffers offers;
  for (const HomeCommand& command : state.commands) {
    // Commands that already failed are left out, so a repeated ask moves on to something else.
    if (contains(inputs.failed_commands, command.key())) continue;
    const auto offer_as = [&](std::optional<DynValue>& role, bool fits) {
      // The first command that fits a role keeps it; trainings are all collected.
      if (fits && !role) role = command.entry;
    };
    const i64 type = command.command_type;
    const i64 id = command.command_id;
    if (type == kTrainingCommandType && training_stat(id)) offers.trainings.push_back(command);
    offer_as(offers.rest, type == kRestCommandType && id == kRestCommandId);
    offer_as(offers.infirmary, type == kInfirmaryCommandType && id == kInfirmaryCommandId);
    offer_as(offers.outing, type == kOutingCommandType && contains(kPlainOutingCommandIds, id));
  }
  return offers;
}

// The select ids of the partners who still have an outing: the pals, then the team card's members.
std::vector<i64> open_outing_partners(const MantTurnState& state, const DynValue& history) {
  // Order matters in this list, because pal_outing takes the first partner who is not refused.
  const bool has_team_card = contains(state.deck_card_ids, kTeamCardId);
  std::vector<i64> open;
  bool team_can_go_out = false;
  for (const MantPartner& partner : state.partners) {
    if (!partner.is_outing) continue;
    // With the team card in the deck, such a partner only shows that the team can go out. Which
    // members are still open is settled below, from the history and each member's own limit.
    if (has_team_card && partner.target_id >= kFirstTeamTarget) {
      team_can_go_out = true;
    } else if (partner.story_step < kPalStoryLength) {
      open.push_back(kPalSelectBase + partner.target_id);
    }
  }
  for (const i64 member : kTeamMembers) {
    if (team_can_go_out && outings_taken(history, member) < outing_limit(member))
      open.push_back(member);
  }
  return open;
}

std::optional<DynValue> pal_outing(const MantTurnState& state, const StrategyInputs& inputs) {
  const std::vector<i64> partners = open_outing_partners(state, inputs.action_history);
  for (const HomeCommand& command : state.commands) {
    // Plain outings are skipped, as mant_offers already handles them; the remaining ones need a
    // partner's select id.
    if (command.command_type != kOutingCommandType ||
        contains(kPlainOutingCommandIds, command.command_id)) {
      continue;
    }
    for (const i64 partner : partners) {
      if (!is_outing_refused(inputs, command.command_id, partner)) {
        return with_select_id(command.entry, partner);
      }
    }
  }
  return std::nullopt;
}

bool wants_cure(const StrategyAsk& ask, const MantTurnState& state) {
  // A cure has to pass three tests: turn 70 or earlier, vital no higher than kMaxVitalForCure, and
  // a condition that the preset wants cured.
  constexpr i64 kLastTurnWorthACure = 70;
  return state.turn <= kLastTurnWorthACure && state.vital <= kMaxVitalForCure &&
         cure_condition_check_lenient(ask.chara_info, ask.preset);
}

bool is_eclipse(const DynValue& preset) {
  return equals_ignoring_ascii_case(str_trim(preset["training_engine"].text()),
                                    roster::kEclipseEngine);
}

// With a Good-Luck Charm in hand a risky training is safe: the item phase will use the charm.
DynValue as_charmed(const HomeCommand& training, const DynValue& mant_config) {
  constexpr double kDefaultCharmFrom = 20;
  const double configured = mant_config["charm_failure_rate"].as_number().value_or(0);
  // Changes a copy, so the offers keep the true rate for ask_rule_chain to return.
  DynValue entry = training.entry;
  // With no usable setting the limit is 20: a rate of 30 is shown as 0, while 15 stays 15. A
  // configured 0 or less also means 20. The preset can switch this off.
  if (mant_config["eclipse_charm_board"].as_bool().value_or(true) &&
      training.failure_rate >= (configured > 0 ? configured : kDefaultCharmFrom)) {
    entry.set("failure_rate", 0);
  }
  return entry;
}

// ... and so the trainee can go on almost without energy.
std::optional<DynValue> preset_with_charm_rest(const DynValue& preset, const MantTurnState& state) {
  constexpr double kCharmRestThreshold = 10;
  // Off unless the preset asks for it. At 10 vital or less the usual threshold stays in force.
  if (!preset["mant_config"]["eclipse_charm_rest"].as_bool().value_or(false) ||
      state.vital <= kCharmRestThreshold) {
    return std::nullopt;
  }
  const double usual = preset["rest_threshold"].as_number().value_or(kMantRestThreshold);
  DynValue adjusted = preset;
  // Can only lower the threshold: 40 becomes 10, but 5 stays 5.
  adjusted.set("rest_threshold", std::min(kCharmRestThreshold, usual));
  return adjusted;
}

std::optional<DynValue> ask_rule_chain(const StrategyAsk& ask, const MantTurnState& state,
                                       const MantOffers& offers) {
  // A charm that is already active does not count, only one that can still be used.
  const bool has_charm =
      is_eclipse(ask.preset) && state.holds(kGoodLuckCharmId) && !state.is_active(kGoodLuckCharmId);
  TurnOffers shown{.rest = offers.rest, .outing = offers.outing};
  for (const HomeCommand& training : offers.trainings) {
    shown.trainings.push_back(has_charm ? as_charmed(training, ask.preset["mant_config"])
                                        : training.entry);
  }
  const auto adjusted = has_charm ? preset_with_charm_rest(ask.preset, state) : std::nullopt;

  DecisionLog log(ask.first_ask);
  std::optional<DynValue> chosen =
      logic_based_rules(ask, adjusted ? *adjusted : ask.preset, shown, log);
  if (!chosen) return std::nullopt;
  // A training goes on with its true failure rate.
  const auto original =
      std::ranges::find(offers.trainings, home_command_read(*chosen).key(), &HomeCommand::key);
  return original == offers.trainings.end() ? *chosen : original->entry;
}

bool is_final_push(const MantTurnState& state, const DynValue& preset) {
  const bool eclipse_plays_on =
      is_eclipse(preset) && preset["mant_config"]["eclipse_final_engine"].as_bool().value_or(false);
  // From turn 77 on, unless the Eclipse engine is selected and its preset keeps it in charge to
  // the end.
  return state.turn >= kFirstFinalPushTurn && !eclipse_plays_on;
}

}  // namespace

std::optional<DynValue> mant_turn_decide(const StrategyAsk& ask) {
  const MantTurnState state = mant_turn_state_read(ask.data());
  const MantOffers offers = mant_offers(state, ask.inputs);

  // The cure comes before outings and trainings. Its reason is recorded only if there was a
  // training to pass up.
  if (offers.infirmary && wants_cure(ask, state)) {
    if (!offers.trainings.empty()) ask.inputs.decision_reason = kInfirmaryReason;
    return offers.infirmary;
  }
  if (auto outing = pal_outing(state, ask.inputs)) {
    ask.inputs.decision_reason = kPalOutingReason;
    return outing;
  }
  // May return nothing when neither is offered. It also guarantees the non-empty list that
  // final_push_pick needs.
  if (offers.trainings.empty()) return offers.rest ? offers.rest : offers.outing;
  if (!is_final_push(state, ask.preset)) return ask_rule_chain(ask, state, offers);

  FinalPushPick pick = final_push_pick(offers.trainings, state, ask.preset, ask.first_ask);
  // The scores by facility go out through the inputs, since the return value has room for the
  // command only.
  ask.inputs.training_eval = std::move(pick.scores);
  return std::move(pick.command);
}

std::string scorer_command_label(const DynValue& entry) {
  const auto [type, id, select_id] = home_command_read(entry).key();
  if (const auto stat = training_stat(id); stat && type == kTrainingCommandType) {
    return fmt::format("training {} {}", facility_name(*stat), id);
  }
  if (type == kOutingCommandType) {
    // A select id at or below kPalSelectBase names no pal, so the command id is shown. Above it
    // the base is taken off again: kPalSelectBase + 3 reads "pal recreation 3".
    if (select_id <= kPalSelectBase) return fmt::format("recreation {}", id);
    return fmt::format("pal recreation {}", select_id - kPalSelectBase);
  }
  if (type == kRestCommandType && id == kRestCommandId) return fmt::format("rest {}", id);
  if (type == kInfirmaryCommandType && id == kInfirmaryCommandId)
    return fmt::format("medic {}", id);
  return fmt::format("command {}:{}", type, id);
}

}  // namespace velmor::career
