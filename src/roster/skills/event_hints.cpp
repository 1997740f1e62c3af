/*
 * Scans outcome texts line by line for skill hints and files the names under the owner of the
 * story. The ids listed for the story choose the owner; the scenario number in its key is tried
 * only when they give none, and a story with neither is passed over.
 */
#include "roster/skills/event_hints.h"

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

std::string_view hinted_skill(std::string_view line) {
  constexpr std::string_view kRandom = "(random)";
  constexpr std::string_view kHint = " hint +";
  line = str_trim(line);
  if (line.starts_with(kRandom)) line = str_trim(line.substr(kRandom.size()));
  const size_t at = line.find(kHint);
  if (at == std::string_view::npos) return {};
  // The rest of the line must be levels alone: "Focus hint +1/+3" leaves "1/+3" and gives "Focus",
  // while a word after the number rejects the line.
  const std::string_view levels = line.substr(at + kHint.size());
  if (levels.empty() || levels.find_first_not_of("+/0123456789") != std::string_view::npos) {
    return {};
  }
  return str_trim(line.substr(0, at));
}

// The list of the story's most specific owner.
std::vector<std::string>* owner_list(EventHints& hints, const DynValue& story) {
  if (story.items().size() != 4) return nullptr;
  // The order here is the preference, not that of the columns: without a card, a story with both a
  // character and a support card goes to the support card alone.
  const std::pair<size_t, SkillNamesById*> owners[] = {{0, &hints.by_card},
                                                       {2, &hints.by_support_card},
                                                       {1, &hints.by_chara},
                                                       {3, &hints.by_support_chara}};
  for (const auto& [column, lists] : owners) {
    if (const i64 id = story[column].as_int().value_or(0); id > 0) return &(*lists)[id];
  }
  return nullptr;
}

// A scenario's story is numbered 4000SSNNN, with the scenario as SS.
std::vector<std::string>* scenario_list(EventHints& hints, std::string_view key) {
  if (key.size() != 9 || !key.starts_with("4000") || !is_ascii_digits(key)) return nullptr;
  // The parsed number is used without a test, which is why the digits are checked first. The key
  // 400012345 belongs to scenario 12.
  return &hints.by_scenario[*parse_plain_int(key.substr(4, 2))];
}

}  // namespace

std::vector<std::string> event_hint_names(const DynValue& outcome_texts) {
  std::vector<std::string> names;
  for (const DynValue& outcome : outcome_texts.items()) {
    for (const std::string_view line : split(outcome.text(), "\n")) {
      if (const std::string_view name = hinted_skill(line); !name.empty()) names.emplace_back(name);
    }
  }
  return names;
}

EventHints event_hints_read(const DynValue& stories, const DynValue& events) {
  EventHints hints;
  for (const auto& [key, outcome_texts] : events.members()) {
    const std::vector<std::string> names = event_hint_names(outcome_texts);
    // Looking up an owner creates its list, so a story without hints has to leave before that.
    if (names.empty()) continue;
    auto* list = owner_list(hints, stories[key]);
    if (!list) list = scenario_list(hints, key);
    if (!list) continue;
    for (const std::string& name : names) push_unique(*list, name);
  }
  return hints;
}

}  // namespace velmor::roster
