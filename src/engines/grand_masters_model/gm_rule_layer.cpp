#include "engines/grand_masters_model/gm_rule_layer.h"

#include <vector>

#include "core/text/text.h"

namespace velmor::engines {

std::string gm_rule_layer_name(const GmRuleLayer& layer) {
  std::vector<std::string> parts;
  if (layer.fan_saver) parts.emplace_back("fan_saver");
  if (layer.live_rules == GmLiveRules::On ||
      (layer.live_rules == GmLiveRules::Aptitude && layer.stamina)) {
    parts.emplace_back("live_rules");
  } else if (layer.live_rules == GmLiveRules::Aptitude) {
    parts.emplace_back("live_rules_apt");
  }
  if (layer.stamina) parts.emplace_back("stamina");
  return parts.empty() ? "off" : join(parts, "+");
}

}  // namespace velmor::engines
