// The rule layer that a GM-24 package was trained with: three switches that the model's decisions
// are read under, named in the model-ready line.
#pragma once

#include <array>
#include <string>

#include "platform/types.h"

namespace velmor::engines {

enum class GmLiveRules : u8 { None = 0, On = 1, Aptitude = 2 };

struct GmRuleLayer {
  bool fan_saver = false;
  GmLiveRules live_rules = GmLiveRules::None;
  bool stamina = false;
};

// "off", "fan_saver+live_rules", ...; with stamina on, the aptitude variant is not named apart.
std::string gm_rule_layer_name(const GmRuleLayer& layer);
// The layer of a loaded model's four rule settings: fan saver, a second switch that no rule
// reads, the live-rules mode (any value above 1 is the aptitude variant) and stamina.
GmRuleLayer gm_rule_layer_of(const std::array<u8, 4>& options);

}  // namespace velmor::engines
