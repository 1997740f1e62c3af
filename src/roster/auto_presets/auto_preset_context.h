// What AUTO presets are made from. A run and its preview read the same, and so decide alike.
#pragma once

#include <optional>
#include <string>

#include "data/snapshot/game_data_snapshot.h"

namespace velmor::accounts {
class DashboardState;
}

namespace velmor::roster {

// Each maps a distance or a running style to a grade letter; empty for an unknown card.
struct AptitudeProjection {
  DynValue distance_aptitude = DynObject{};  // As the parent candidates will raise them.
  DynValue style_aptitude = DynObject{};
  DynValue base_distance_aptitude = DynObject{};
};

struct AutoPresetContext {
  // Null when the account does not own her.
  const DynValue& trainee(const DynValue& card_id) const;
  // Never fails: parents that cannot be read are logged, and raise nothing.
  AptitudeProjection auto_preset_aptitudes(const DynValue& card_id) const;

  data::SharedGameData game_data;
  // The "razo" (trainees) and "decks" of the home data.
  DynValue account;
  DynObject trainees_by_id;
  // The account's own veterans among the parents chosen on the Setup page.
  DynArray parent_candidates;
};

// Nothing until the home data of an account with a trainee has been loaded.
std::optional<AutoPresetContext> auto_preset_context(const accounts::DashboardState& dashboard,
                                                     data::SharedGameData game_data);

// The scenario of a request or a preset, where 0 stands for none.
constexpr i64 auto_preset_scenario(i64 scenario_id) {
  constexpr i64 kDefaultScenario = 4;
  return scenario_id != 0 ? scenario_id : kDefaultScenario;
}

// The name under which the trainee's AUTO preset is looked for.
std::string auto_preset_key(const DynValue& trainee, i64 scenario);

}  // namespace velmor::roster
