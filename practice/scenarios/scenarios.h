// The five scenarios. URA Finale is the common rules and nothing more; its finale is three goals.
#pragma once

#include <memory>

#include "practice/career/play.h"

namespace velmor::practice {

std::unique_ptr<Scenario> make_unity_cup(Play& play);
std::unique_ptr<Scenario> make_grand_live(Play& play);
std::unique_ptr<Scenario> make_mant(Play& play);
std::unique_ptr<Scenario> make_grand_masters(Play& play);

inline std::unique_ptr<Scenario> make_scenario(Play& play) {
  switch (play.career.scenario_id) {
    case kUnityCup: return make_unity_cup(play);
    case kGrandLive: return make_grand_live(play);
    case kMant: return make_mant(play);
    case kGrandMasters: return make_grand_masters(play);
    default: return std::make_unique<Scenario>(play);
  }
}

// Team races and lives are held every half year, from the end of the junior year.
constexpr bool ends_half_year(int turn) { return turn >= kTurnsPerYear && turn % 12 == 0; }

}  // namespace velmor::practice
