/*
 * Turns one command entry of the turn into an OptionTerms. training_option_terms settles the
 * facility first, because add_partner compares deck cards with it to count rainbows. add_gains and
 * add_partner then fill the same struct, row by row and partner by partner, and the failure rate,
 * level and hints are read last.
 */
#include "career/scoring/option_terms.h"

#include <algorithm>

#include "career/state/commands.h"
#include "core/ranges.h"
#include "core/value/lookups.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

void add_gains(OptionTerms& terms, const DynValue& rows) {
  for (const DynValue& row : py_items(rows)) {
    const DynValue& target_type = py_dict_get(row, "target_type");
    const double value = py_float_or(row["value"]);
    const i64 target = dyn_int_key(target_type).value_or(0);
    // Energy is overwritten, so its last row wins, while skill points and stats add up: two rows
    // of 5 for one stat give 10.
    if (target == kEnergyTarget) terms.energy = value;
    if (target == kSkillPointTarget) terms.sp_gain += value;
    if (const auto stat = stat_of_target(target)) terms.gains[stat_index(*stat)] += value;
  }
}

BondBar bar_of(i64 bond, const DynValue& config) {
  // Tested first, so a green threshold configured above kRainbowBond can't take the orange bar
  // from a full bond.
  if (bond >= kRainbowBond) return BondBar::Orange;
  return bond >= py_get_int(config, "bond_green_threshold", 60) ? BondBar::Green : BondBar::Blue;
}

bool card_trains(std::string_view card_type, Stat stat) {
  return card_type == facility_name(stat) || (stat == Stat::Wit && card_type == "Wisdom");
}

void add_partner(OptionTerms& terms, const DynValue& id, const TurnInputs& inputs) {
  dyn_int_key(id);  // a list or an object is no partner id
  const auto known = std::ranges::find(inputs.bonds, id, &PartnerBond::target_id);
  // A partner without a bond entry counts as bond 0 and still joins the list.
  const i64 bond = known == inputs.bonds.end() ? 0 : known->bond;
  const auto slot = std::ranges::find(inputs.deck, id, &DeckSlot::position);
  const bool in_deck = slot != inputs.deck.end();

  terms.partners.push_back(
      {.bond = bond,
       .bar = bar_of(bond, inputs.config),
       .is_friend = !in_deck || is_one_of(slot->card_type, "Group", "Friend", "Friends")});
  if (in_deck && bond >= kRainbowBond && card_trains(slot->card_type, terms.facility)) {
    ++terms.rainbow_count;
  }
}

}  // namespace

OptionTerms training_option_terms(const DynValue& command, const TurnInputs& inputs) {
  OptionTerms terms;
  // A command that maps to no stat is read as Speed training.
  terms.facility =
      training_stat(dyn_int_key(command_key(command)).value_or(0)).value_or(Stat::Speed);
  add_gains(terms, command["params_inc_dec_info_array"]);
  for (const DynValue& id : py_items(command["training_partner_array"])) {
    add_partner(terms, id, inputs);
  }
  terms.failure_rate = py_int_or_zero(command["failure_rate"]);
  terms.level = py_int_or(command["level"], 1);
  const DynValue& hints = command["tips_event_partner_array"];
  terms.hint_count = hints.truthy() ? py_len(hints) : 0;
  return terms;
}

}  // namespace velmor::career
