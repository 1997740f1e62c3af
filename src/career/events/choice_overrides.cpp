/*
 * Lets a few scenario rules replace the answer that was picked for an event.
 * choice_overrides_apply runs them in a fixed order, the learned player, then the blessing, then
 * bond and the pal outing, each behind its own condition on the strategy and the pick's source. A
 * rule returns the new answer with its reason, or nothing to leave the answer alone. Answers are
 * the keys that are sent for an option, while positions count from 1 and are turned into keys by
 * option_send_key.
 */
#include "career/events/choice_overrides.h"

#include <algorithm>
#include <set>

#include "career/decision/learned_player.h"
#include "career/decision/strategy_context.h"
#include "career/events/event_options.h"
#include "career/events/outcome_table.h"
#include "career/events/pending_events.h"
#include "career/grand_masters/venus.h"
#include "career/runner/runner_log.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"

namespace velmor::career {
namespace {

struct Override {
  i64 answer = 0;
  std::string reason;
};

const DynArray& options_of(const OpenEvent& open) {
  return open.event["event_contents_info"]["choice_array"].items();
}

// The data object of the state when that holds the member; a state may also be the bare data.
const DynValue& data_holding(const DynValue& state, std::string_view member) {
  return state["data"].contains(member) ? state["data"] : state;
}

// ---- Grand Live: the learned player

// What a race or an item is worth does not show in the reward rows.
bool choice_has_race_or_item(const DynValue& option) {
  return option["target_race_id"].as_int().value_or(0) != 0 ||
         option["receive_item_id"].as_int().value_or(0) != 0;
}

// Asks the player to choose among the reward rows of options that may be sent and aren't listed as
// bad. With keys 1, 2 and 3 and 3 bad, rows for 1, 1 and 2 leave two offered answers and the
// player is asked; rows for 1 alone leave one, and the pick stands.
std::optional<Override> learned_choice(LearnedPlayer& player, const EventBook& book,
                                       const OpenEvent& open, const EventPickResult& pick,
                                       std::optional<i64> last_training_command) {
  const DynArray& options = options_of(open);
  if (std::ranges::any_of(options, choice_has_race_or_item)) return std::nullopt;

  std::set<i64> allowed;
  for (size_t position = 1; position <= options.size(); ++position) {
    allowed.insert(option_send_key(options, position));
  }
  for (const i64 bad : bad_options_of(book, open.event)) allowed.erase(bad);

  DynArray rows;
  std::set<i64> offered;
  for (const DynValue& row : open.reward_rows) {
    const std::optional<i64> answer = row["select_index"].as_int();
    if (!answer || !allowed.contains(*answer)) continue;
    rows.push_back(row);
    offered.insert(*answer);
  }
  if (offered.size() < 2) return std::nullopt;

  const std::optional<EnginePick> choice = player.choose_event_option(
      data_holding(open.state, "chara_info"), std::move(rows), last_training_command);
  // An answer outside the offered ones is dropped, which keeps a bad option from coming back in.
  if (!choice || !offered.contains(choice->id)) return std::nullopt;
  return Override{choice->id, fmt::format("{} (Velmor's {}: {})", choice->reason,
                                          pick_source_name(pick.source), pick.answer)};
}

// ---- Grand Masters: the blessing

constexpr i64 kBlessingEvent = 205023;

struct Blessing {
  i64 goddess_id;
  size_t position;  // Of her option.
  std::string_view name;
};

// Among goddesses of one level, the earlier here is preferred.
constexpr Blessing kBlessings[] = {{9042, 3, "Earth's Blessing (yellow)"},
                                   {9040, 1, "Sun's Blessing (red)"},
                                   {9041, 2, "Sea's Blessing (blue)"}};

std::optional<Override> blessing_choice(const OpenEvent& open) {
  const DynArray& options = options_of(open);
  const DynValue& venus = data_holding(open.state, "venus_data_set")["venus_data_set"];
  if (event_id_of(open.event) != kBlessingEvent || options.size() != std::size(kBlessings) ||
      !venus.is_object()) {
    return std::nullopt;
  }
  const auto levels = venus_levels(venus);
  const auto level_of = [&](const Blessing& blessing) { return levels.at(blessing.goddess_id); };
  // max_element returns the first of equals, so the order of the table breaks ties: with level 3
  // for 9040 and 9041 and level 2 for 9042, the result is 9040.
  const Blessing& best = *std::ranges::max_element(kBlessings, {}, level_of);
  const auto choose = [&](size_t position, std::string_view what) {
    return Override{option_send_key(options, position),
                    fmt::format("{}: her knowledge level {} is the highest", what, level_of(best))};
  };

  // Each goddess has two codes, in the order of the options: her gift, then her hint.
  std::vector<i64> codes;
  for (const DynValue& option : options) codes.push_back(quiet_int(option["gain_select_id_index"]));
  const auto is_code = [](i64 code) { return code >= 1 && code <= 2 * std::ssize(kBlessings); };
  // If a single code lies outside 1 to 6, no code is used and the goddess's position in the table
  // decides.
  if (!std::ranges::all_of(codes, is_code)) return choose(best.position, best.name);

  // For position 3 the hint is code 6 and the gift code 5. Codes 5, 2, 3 have the gift at index 0,
  // so the option at position 1 is chosen. The hint is taken only when the gift isn't offered.
  const i64 hint = 2 * static_cast<i64>(best.position);
  for (const auto& [code, offer] :
       {std::pair(hint - 1, "take: +10 all stats, +40 SP"), std::pair(hint, "hint")}) {
    if (const auto found = std::ranges::find(codes, code); found != codes.end()) {
      return choose(static_cast<size_t>(found - codes.begin()) + 1,
                    fmt::format("{} ({})", best.name, offer));
    }
  }
  return std::nullopt;
}

// ---- Bond and the pal outing

struct BondEffects {
  i64 answer = 0;
  bool costs_bond = false;
  bool unlocks_outing = false;
};

// Collects the flags over the rows of one option, where a single row with a loss or an unlock is
// enough. The key finds the rows; the answer is what would be sent.
BondEffects bond_effects(const DynArray& reward_rows, i64 key, i64 answer) {
  BondEffects effects{.answer = answer};
  for (const DynValue* row : option_rows_select(reward_rows, key)) {
    for (const DynValue& gain : (*row)["gain_param_array"].items()) {
      const auto kind = static_cast<GainKind>(whole_number_of(gain["display_id"]).value_or(0));
      const bool falls = whole_number_of(gain["effect_value_1"]).value_or(0) < 0;
      // A BondLoss counts whatever its value; the other two kinds count only when negative, so -5
      // costs bond and +5 doesn't.
      effects.costs_bond |= kind == GainKind::BondLoss ||
                            (is_one_of(kind, GainKind::Bond, GainKind::OtherBond) && falls);
      effects.unlocks_outing |= kind == GainKind::UnlockOuting;
    }
  }
  return effects;
}

std::optional<Override> pal_outing_choice(std::vector<BondEffects> options, i64 answer) {
  std::erase_if(options, [](const BondEffects& option) { return !option.unlocks_outing; });
  // Options that cost bond are dropped only if another unlocking one remains, so the list can't
  // become empty here. When 1 and 2 both unlock the outing and 1 costs bond, an answer of 1
  // becomes 2.
  if (!std::ranges::all_of(options, &BondEffects::costs_bond)) {
    std::erase_if(options, [](const BondEffects& option) { return option.costs_bond; });
  }
  if (std::ranges::find(options, answer, &BondEffects::answer) != options.end())
    return std::nullopt;
  return Override{options.front().answer,
                  fmt::format("unlocks the pal outing (rule: always; was {})", answer)};
}

std::optional<Override> no_bond_loss_choice(std::vector<BondEffects> options, i64 answer,
                                            const std::vector<i64>& bad_answers) {
  const auto current = std::ranges::find(options, answer, &BondEffects::answer);
  if (current == options.end() || !current->costs_bond) return std::nullopt;
  std::erase_if(options, [](const BondEffects& option) { return option.costs_bond; });
  if (options.empty()) return std::nullopt;
  // false sorts before true, so the first option that isn't bad wins; if the rest are all bad, the
  // first of them is still preferred to losing bond.
  const BondEffects& best = *std::ranges::min_element(
      options, {}, [&](const BondEffects& option) { return contains(bad_answers, option.answer); });
  return Override{best.answer,
                  fmt::format("no bond loss (rule: never lose bond; {} costs bond)", answer)};
}

std::optional<Override> bond_choice(const EventBook& book, const OpenEvent& open, i64 answer) {
  const std::vector<i64> keys = option_keys(options_of(open));
  // Two options with the same key would share their reward rows, so their effects couldn't be told
  // apart.
  if (keys.size() < 2 || std::set(keys.begin(), keys.end()).size() < keys.size())
    return std::nullopt;

  std::vector<BondEffects> options;
  for (size_t i = 0; i < keys.size(); ++i) {
    options.push_back(
        bond_effects(open.reward_rows, keys[i], option_send_key(options_of(open), i + 1)));
  }
  // An option that unlocks the outing keeps the bond rule from running, even where the outing
  // costs bond.
  if (std::ranges::any_of(options, &BondEffects::unlocks_outing)) {
    return pal_outing_choice(std::move(options), answer);
  }
  return no_bond_loss_choice(std::move(options), answer, bad_options_of(book, open.event));
}

}  // namespace

i64 choice_overrides_apply(const StrategyContext& strategy, const EventBook& book,
                           const OpenEvent& open, const EventPickResult& pick,
                           std::optional<i64> last_training_command) {
  i64 answer = pick.answer;
  // A rule that gives nothing leaves the answer as it was. The rules' lambdas capture by
  // reference, so bond_choice weighs the answer that the earlier rules left, not the original
  // pick.
  const auto apply = [&](auto rule) {
    if (const std::optional<Override> change = attempt(rule).value_or(std::nullopt)) {
      answer = change->answer;
      kRunnerLog.info("Event choice {}: {}", answer, change->reason);
    }
  };
  const bool is_own_pick = is_one_of(pick.source, PickSource::Scorer, PickSource::Table);

  if (strategy.scenario_kind == ScenarioKind::GrandLive && is_own_pick && strategy.learned_player &&
      strategy.learned_event_choice) {
    apply([&] {
      return learned_choice(*strategy.learned_player, book, open, pick, last_training_command);
    });
  }
  if (strategy.scenario_kind == ScenarioKind::GrandMasters &&
      (is_own_pick || pick.source == PickSource::None)) {
    apply([&] { return blessing_choice(open); });
  }
  if (strategy.pal_outing_rule && pick.source != PickSource::Override) {
    apply([&] { return bond_choice(book, open, answer); });
  }
  return answer;
}

}  // namespace velmor::career
