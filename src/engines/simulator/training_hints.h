// The hints a simulated training brings: the cards that give hints under the goddess's window 411,
// or else the one tip partner the training's hint draw picks, each naming one of its open hint
// groups.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engines/simulator/sim_state.h"

namespace velmor::engines {

struct SkillBook;
using HintGroup = std::vector<std::pair<i64, i64>>;  // (skill group, rarity)

// Whether some pair of the group can still take a hint level.
bool hint_still_open(const SkillBook& book, const SimSkills& skills, const HintGroup& group);
// One of the card's open hint groups by u; with extra weight allowed a card that may bring none
// does so with weight 1.4.
std::optional<HintGroup> pick_hint_option(const SkillBook& book, const SimSkills& skills,
                                          const DeckCardRow& card, bool allow_none, double u);

}  // namespace velmor::engines
