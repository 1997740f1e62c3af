/*
 * Two names match when their keys are equal and not empty, so that "Rice (Summer)" matches "rice".
 */
#include "roster/presets/chara_name.h"

#include "roster/skills/skill_names.h"

namespace velmor::roster {

std::string chara_name_key(std::string_view name) {
  std::string outside;
  while (true) {
    const size_t open = name.find('(');
    // Without a "(" this search starts at npos and finds nothing, so a stray ")" ends the loop
    // too.
    const size_t close = name.find(')', open);
    if (close == std::string_view::npos) break;
    outside += name.substr(0, open);
    name.remove_prefix(close + 1);
  }
  outside += name;
  return profile_name_key(outside);
}

bool trainee_card_name_match(std::string_view trainee_name, std::string_view card_name) {
  const std::string key = chara_name_key(trainee_name);
  return !key.empty() && key == chara_name_key(card_name);
}

}  // namespace velmor::roster
