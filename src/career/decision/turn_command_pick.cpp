/*
 * Picks a command without any engine. The command list is checked and reduced to the open entries,
 * these are sorted into rest, outing and trainings, and then the infirmary, the lack of a training
 * and the rule chain are tried in that order. The two early answers write decision_reason
 * themselves.
 */
#include "career/decision/turn_command_pick.h"

#include "career/decision/pal_outing.h"
#include "career/rules/rule_chain.h"
#include "career/state/commands.h"
#include "career/state/conditions.h"
#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Unlike the engines, the rules fail on a malformed command list instead of passing over it.
DynArray checked_open_commands(const StrategyAsk& ask) {
  for (const DynValue& entry : py_items(ask.data().get("home_info").get("command_info_array"))) {
    if (!entry.is_object()) throw py_attribute_error(entry, "get");
  }
  return open_commands(ask.data(), ask.inputs.failed_commands);
}

template <class... Keys>
std::optional<DynValue> command_by_type_and_key(const DynArray& entries, i64 type, Keys... keys) {
  for (const DynValue& entry : entries) {
    if (entry["command_type"] == type && is_one_of(command_key(entry), keys...)) return entry;
  }
  return std::nullopt;
}

bool is_training(const DynValue& entry) {
  return entry["command_type"] == kTrainingCommandType &&
         training_stat(dyn_int_key(command_key(entry)).value_or(0));
}

TurnOffers turn_offers(const StrategyAsk& ask, const DynArray& entries) {
  TurnOffers offers;
  offers.rest = command_by_type_and_key(entries, kRestCommandType, kRestCommandId);
  offers.pal_outing = pal_outing_target_find(ask, entries);
  // A partner's outing takes the place of the plain one, so the later steps see a single outing in
  // offers.outing.
  offers.outing = offers.pal_outing
                      ? offers.pal_outing
                      : command_by_type_and_key(entries, kOutingCommandType, kOutingCommandId,
                                                kCampOutingCommandId);
  for (const DynValue& entry : entries) {
    if (is_training(entry)) offers.trainings.push_back(entry);
  }
  return offers;
}

}  // namespace

std::optional<DynValue> pick_turn_command(const StrategyAsk& ask, DecisionLog& log) {
  const DynArray entries = checked_open_commands(ask);
  const TurnOffers offers = turn_offers(ask, entries);
  const auto infirmary =
      command_by_type_and_key(entries, kInfirmaryCommandType, kInfirmaryCommandId);
  // A missing vital counts as 0 and so as low. At 85 the infirmary may still be chosen, at 86 it
  // no longer is.
  const bool energy_is_low =
      py_int_or_zero(py_dict_get(ask.chara_info, "vital")) <= kMaxVitalForCure;

  if (cure_condition_check(ask.chara_info, ask.preset) && infirmary && energy_is_low) {
    ask.inputs.decision_reason = kInfirmaryReason;
    return infirmary;
  }
  // The rule chain is thus never called without a training. With no rest on offer the outing is
  // taken, and if that is empty too the caller gets nothing.
  if (offers.trainings.empty()) {
    ask.inputs.decision_reason = "Rested - no training was available this turn.";
    return offers.rest ? offers.rest : offers.outing;
  }
  return logic_based_rules(ask, ask.preset, offers, log);
}

}  // namespace velmor::career
