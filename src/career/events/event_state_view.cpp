/*
 * Condenses a career reply, the user's preset and the event into the plain numbers that rewards
 * are weighed against. event_state_view_build reads the trainee's fields through
 * number_field_read, which tells an absent field from a malformed one: the first gets a default,
 * the second throws. Ids are treated more leniently, and entries that are no integers are left
 * out. The preset supplies the expected stats and the order of priority, which becomes one weight
 * per stat.
 */
#include "career/events/event_state_view.h"

#include <algorithm>

#include "career/events/event_options.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/presets/training_engine.h"

namespace velmor::career {
namespace {

// Without a stated ceiling a token counts as far from full, and without an expectation a stat is
// wanted up to the game's usual cap.
constexpr double kDefaultLiveCeiling = 1000;
constexpr double kDefaultExpectedStat = 1200;
// The first stat counts in full and the fifth at 0.6: the user's order decides between equal gains,
// but does not pass over a clearly larger one.
constexpr double kPriorityWeightBase = 1.0;
constexpr double kPriorityWeightStep = 0.1;

// The order is the numbering of the tokens: token 1 is read from index 0 of the levels. The
// ceiling of each lies under the same word with a prefix, such as "max_dance".
constexpr std::string_view kTokenKeys[] = {"dance", "passion", "vocal", "visual", "mental"};

std::optional<double> number_field_read(const DynValue& data, std::string_view object,
                                        std::string_view key) {
  const DynValue& field = data[object][key];
  if (field.is_null()) return std::nullopt;
  if (const std::optional<double> number = number_of_value(field)) return number;
  throw value_error(fmt::format("{} {} is not a number", object, key));
}

// A null list, or a null entry in it, means 1200. A stated 0 is kept, and the scorer then sees no
// room for gains in that stat.
PerStat<double> expected_stats(const DynValue& list) {
  if (!list.is_null() && !list.is_array()) throw value_error("expect_attribute is not a list");
  PerStat<double> expected;
  for (size_t i = 0; i < kStatCount; ++i) {
    const std::optional<double> value =
        list[i].is_null() ? kDefaultExpectedStat : number_of_value(list[i]);
    if (!value) throw value_error("expect_attribute holds a non-number");
    expected[i] = *value;
  }
  return expected;
}

// Case and outer spaces do not matter, so " Speed " matches "speed". Wit alone goes by several
// words.
bool names_stat(const DynValue& entry, Stat stat) {
  const std::string word = ascii_lower(str_trim(entry.text()));
  if (stat == Stat::Wit) return is_one_of(word, "wit", "wiz", "wisdom", "intelligence");
  return word == kStatKeys[stat_index(stat)];
}

// Ranks start at 0, and the first matching entry wins over later duplicates. Without a list, wit
// comes fourth and guts last. A stat that the list leaves out falls back to its own index, so
// ranks need not be distinct.
size_t priority_rank(const DynValue& stat_priority, Stat stat) {
  constexpr PerStat<size_t> kWitBeforeGuts = {0, 1, 2, 4, 3};
  if (!stat_priority.is_array()) return kWitBeforeGuts[stat_index(stat)];
  for (size_t rank = 0; rank < stat_priority.size(); ++rank) {
    if (names_stat(stat_priority[rank], stat)) return rank;
  }
  return stat_index(stat);
}

std::optional<EventStateView::TokenLevels> token_levels(const DynValue& live_data_set) {
  constexpr std::string_view kInfo = "live_performance_info";
  // No value here makes token gains worth nothing in the scorer, which is how careers without
  // these tokens come out.
  if (!live_data_set[kInfo].is_object()) return std::nullopt;
  EventStateView::TokenLevels levels;
  for (size_t i = 0; i < levels.size(); ++i) {
    levels[i].value = number_field_read(live_data_set, kInfo, kTokenKeys[i]).value_or(0);
    levels[i].ceiling =
        number_field_read(live_data_set, kInfo, fmt::format("max_{}", kTokenKeys[i]))
            .value_or(kDefaultLiveCeiling);
  }
  return levels;
}

}  // namespace

EventStateView event_state_view_build(const DynValue& state, const DynValue& preset,
                                      const DynValue& event) {
  // A whole reply is unwrapped; anything without a "data" object is taken to be the data itself.
  const DynValue& data = state["data"].is_object() ? state["data"] : state;
  const auto trainee = [&](std::string_view key) {
    return number_field_read(data, "chara_info", key);
  };

  EventStateView view;
  view.motivation = trainee("motivation").value_or(view.motivation);
  const double energy = trainee("vital").value_or(0);
  const double max_energy = trainee("max_vital").value_or(0);
  // Without a maximum the default of 100 percent stays, which also avoids dividing by zero. 45 of
  // 120 gives 37.5.
  if (max_energy > 0) view.energy_percent = energy / max_energy * 100;

  for (const Stat stat : kAllStats) {
    const size_t i = stat_index(stat);
    const size_t rank = priority_rank(preset[roster::kScoringBlock]["stat_priority"], stat);
    view.stats[i] = trainee(kStatKeys[i]).value_or(0);
    // Rank 2 gives 1.0 - 0.2 = 0.8. A long list can yield a rank above 10, and the floor keeps
    // such a weight from going negative and turning gains into losses.
    view.priority_weight[i] =
        std::max(0.0, kPriorityWeightBase - kPriorityWeightStep * static_cast<double>(rank));
  }
  view.expected = expected_stats(preset["expect_attribute"]);

  for (const DynValue& card : data["chara_info"]["support_card_array"].items()) {
    if (const auto id = int_of_value(card["support_card_id"])) view.support_card_ids.push_back(*id);
  }
  for (const DynValue& effect : data["chara_info"]["chara_effect_id_array"].items()) {
    if (const auto id = int_of_value(effect)) view.chara_effect_ids.push_back(*id);
  }
  view.chara_id = int_of_value(event["chara_id"]);
  view.live = token_levels(data["live_data_set"]);
  return view;
}

}  // namespace velmor::career
