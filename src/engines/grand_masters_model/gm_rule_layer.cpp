/*
 * Turns the four option bytes into a GmRuleLayer and a layer into its display name.
 */
#include "engines/grand_masters_model/gm_rule_layer.h"

#include <vector>

#include "core/text/text.h"

namespace velmor::engines {

std::string gm_rule_layer_name(const GmRuleLayer& layer) {
  std::vector<std::string> parts;
  if (layer.fan_saver) parts.emplace_back("fan_saver");
  // Aptitude with stamina takes the plain name: fan_saver, Aptitude and stamina give
  // "fan_saver+live_rules+stamina", while the same layer without stamina gives
  // "fan_saver+live_rules_apt".
  if (layer.live_rules == GmLiveRules::On ||
      (layer.live_rules == GmLiveRules::Aptitude && layer.stamina)) {
    parts.emplace_back("live_rules");
  } else if (layer.live_rules == GmLiveRules::Aptitude) {
    parts.emplace_back("live_rules_apt");
  }
  if (layer.stamina) parts.emplace_back("stamina");
  return parts.empty() ? "off" : join(parts, "+");
}

GmRuleLayer gm_rule_layer_of(const std::array<u8, 4>& options) {
  const GmLiveRules live = options[2] == 0   ? GmLiveRules::None
                           : options[2] == 1 ? GmLiveRules::On
                                             : GmLiveRules::Aptitude;
  return {.fan_saver = options[0] != 0, .live_rules = live, .stamina = options[3] != 0};
}

}  // namespace velmor::engines
