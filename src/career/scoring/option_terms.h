// What one training option promises, read from its entry of the turn's command list.
#pragma once

#include <vector>

#include "career/scoring/turn_inputs.h"

namespace velmor::career {

// The colour of a partner's bond bar.
enum class BondBar : u8 { Blue, Green, Orange };

struct OptionPartner {
  i64 bond = 0;
  BondBar bar = BondBar::Blue;
  bool is_friend = false;  // a pal or group card, or someone who is not in the deck
};

struct OptionTerms {
  Stat facility = Stat::Speed;
  PerStat<double> gains{};
  double sp_gain = 0;
  double energy = 0;
  i64 failure_rate = 0;  // percent
  i64 level = 1;
  std::vector<OptionPartner> partners;
  i64 rainbow_count = 0;  // deck cards of this facility's own stat with a full bond
  size_t hint_count = 0;

  double main_gain() const { return gains[stat_index(facility)]; }
};

OptionTerms training_option_terms(const DynValue& command, const TurnInputs& inputs);

}  // namespace velmor::career
