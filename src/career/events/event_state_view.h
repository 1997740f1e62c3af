// Where the trainee stands when an event asks for a choice, as far as it bears on what a reward is
// worth.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "career/state/stats.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

struct EventStateView {
  struct TokenLevel {
    double value = 0;
    double ceiling = 0;
  };
  // Dance, passion, vocal, visual and mental.
  using TokenLevels = std::array<TokenLevel, 5>;

  std::optional<i64> chara_id;      // Whose event it is.
  std::optional<TokenLevels> live;  // Only in Grand Live.
  std::vector<i64> support_card_ids;
  std::vector<i64> chara_effect_ids;
  double motivation = 3;
  double energy_percent = 100;
  PerStat<double> stats = {};
  PerStat<double> expected = {};
  PerStat<double> priority_weight = {};
};

// `state` is a career reply or its data. Throws for a value that should be a number and is none.
EventStateView event_state_view_build(const DynValue& state, const DynValue& preset,
                                      const DynValue& event);

}  // namespace velmor::career
