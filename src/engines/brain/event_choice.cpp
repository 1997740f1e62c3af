// An event whose options announce their rewards: each announced outcome is applied to a copy of
// the career, valued, and the option with the best mean forecast is chosen.
#include <algorithm>
#include <cmath>
#include <map>

#include "engines/brain/brain.h"
#include "engines/brain/reply_reads.h"

namespace velmor::engines {
namespace {

const DynValue& option_list(const DynValue& rewards) {
  if (rewards.is_array()) return rewards;
  if (rewards.is_object()) {
    if (const DynValue* list = rewards.find("choice_reward_array")) return *list;
  }
  return reply_at(rewards, "/data/choice_reward_array");
}

// select_index -> its reward lists, in the reply's order; an option may be listed once per
// outcome the game may draw for it.
std::map<i64, std::vector<const DynValue*>> options_of(const DynValue& rewards) {
  std::map<i64, std::vector<const DynValue*>> options;
  const DynValue& list = option_list(rewards);
  if (!list.is_array()) return options;
  for (const DynValue& entry : list.items()) {
    if (!entry.is_object()) continue;
    const auto index = entry["select_index"].as_int();
    if (!index) continue;
    options[*index].push_back(&entry["gain_param_array"]);
  }
  return options;
}

}  // namespace

Outcome<OptionForecasts> brain_event_choice(Brain& brain, const DynValue& career_data,
                                            const DynValue& choice_rewards,
                                            std::optional<i64> last_training_command) {
  const auto options = options_of(choice_rewards);
  if (options.empty()) return Failure{"brain: the preview lists no option"};
  const TrainedStat trained = trained_stat_of(last_training_command);

  return brain.with_core<OptionForecasts>([&](BrainCore& core) -> Outcome<OptionForecasts> {
    OptionForecasts result;
    for (const auto& [select_index, reward_lists] : options) {
      double sum = 0.0;
      for (const DynValue* lines : reward_lists) {
        DynValue copy = career_data;
        for (const DynValue& line : lines->items()) {
          if (!reward_line_apply(copy, line, brain.skill_meta, trained)) {
            result.unread_lines.push_back(reply_int_or(line["display_id"], 0));
          }
        }
        auto state = grand_live_preview(core, copy, true);
        if (!state) return state.failure();
        sum += brain_value({*state->deck_tables, core.req_obs, core.layers}, *state);
      }
      const double forecast = sum / static_cast<double>(std::max<size_t>(reward_lists.size(), 1));
      result.forecasts.emplace_back(select_index, forecast);
    }
    const bool all_finite = std::all_of(result.forecasts.begin(), result.forecasts.end(),
                                        [](const auto& f) { return std::isfinite(f.second); });
    if (!all_finite) return Failure{"brain: no option could be evaluated"};
    // Equal forecasts go to the smaller option.
    auto best = result.forecasts.begin();
    for (auto it = result.forecasts.begin(); it != result.forecasts.end(); ++it) {
      if (it->second > best->second) best = it;
    }
    result.chosen = best->first;
    std::sort(result.unread_lines.begin(), result.unread_lines.end());
    result.unread_lines.erase(std::unique(result.unread_lines.begin(), result.unread_lines.end()),
                              result.unread_lines.end());
    return result;
  });
}

}  // namespace velmor::engines
