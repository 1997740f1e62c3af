/*
 * Turns a finished training into skill hint levels. training_hint_events chooses which deck cards
 * give a hint, pick_hint_option draws one of a card's groups that hint_still_open accepts, and
 * add_group raises the levels while the state's hint counters record the result. The random draws
 * use separate sub-numbers of one site: 0 for the tip partner, 1 for that partner's option, and 2
 * + k for the card in deck slot k. A new draw here needs a sub-number of its own.
 */
#include "engines/simulator/training_hints.h"

#include <algorithm>
#include <cmath>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/step_phases.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kMaxHintLevel = 5;
constexpr double kNoHintWeight = 1.4;
constexpr i64 kTipBond = 5;
constexpr i64 kCharmTipBond = 7;
constexpr i64 kCharmCondition = 8;

// The group's list holds indexes into book.skills, and the same index reads skills.learned. An
// index past the end of learned counts as not learned.
bool learned_at_rarity(const SkillBook& book, const SimSkills& skills, i64 group, i64 rarity) {
  const auto members = book.skills_by_group.find(group);
  if (members == book.skills_by_group.end()) return false;
  return std::any_of(members->second.begin(), members->second.end(), [&](i32 i) {
    const auto at = static_cast<std::size_t>(i);
    return i >= 0 && at < book.skills.size() && book.skills[at].rarity == rarity &&
           at < skills.learned.size() && skills.learned[at] != 0;
  });
}

i64 add_group(SimSkills& skills, const SkillBook& book, const HintGroup& group, i64 amount) {
  i64 raised = 0;
  for (const auto& [id, rarity] : group) raised += hint_add(skills, book, id, rarity, amount);
  return raised;
}

const DeckCardRow* deck_row(const SimState& state, std::size_t slot) {
  if (!state.scenario_tables || slot >= state.scenario_tables->cards.size()) return nullptr;
  return &state.scenario_tables->cards[slot];
}

i64& counter(SimState& state, HintCount place) {
  return state.hint_counts[static_cast<std::size_t>(place)];
}

}  // namespace

// The search needs group_rarities sorted by group, then rarity, and the position found there is
// also the pair's index in hint_levels. Pairs the book does not know are passed over, so an empty
// or wholly unknown group is closed.
bool hint_still_open(const SkillBook& book, const SimSkills& skills, const HintGroup& group) {
  for (const auto& pair : group) {
    const auto found =
        std::lower_bound(book.group_rarities.begin(), book.group_rarities.end(), pair);
    if (found == book.group_rarities.end() || *found != pair) continue;
    if (!book.skills_by_group.empty() && learned_at_rarity(book, skills, pair.first, pair.second)) {
      continue;
    }
    const auto at = static_cast<std::size_t>(found - book.group_rarities.begin());
    if (at < skills.hint_levels.size() && skills.hint_levels[at] < kMaxHintLevel) return true;
  }
  return false;
}

// With two open groups and none allowed, d is 3.4: u = 0.5 scales to 1.7 and takes the second
// group, while u = 0.7 scales to 2.38, index 2, which is past the list and means no hint.
std::optional<HintGroup> pick_hint_option(const SkillBook& book, const SimSkills& skills,
                                          const DeckCardRow& card, bool allow_none, double u) {
  std::vector<const HintGroup*> open;
  for (const HintGroup& group : card.hint_options) {
    if (hint_still_open(book, skills, group)) open.push_back(&group);
  }
  const auto k = static_cast<double>(open.size());
  const double d = allow_none && card.extra_weight != 0 ? k + kNoHintWeight : k;
  if (d <= 0) return std::nullopt;
  const double scaled = std::floor(u * d);
  // Casting NaN or a negative number to an unsigned index is undefined, so both fall to the first
  // group.
  const auto i =
      std::isnan(scaled) || scaled < 0 ? std::size_t{0} : static_cast<std::size_t>(scaled);
  if (i < open.size()) return *open[i];
  return std::nullopt;
}

void training_hint_events(StepContext& step, std::size_t slot) {
  const GmWorldModel& gm = step.world.gm();
  if (!step.world.plays(rule_bit::hints) || !gm.skill_book) return;
  const SkillBook& book = *gm.skill_book;
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  // Under the window each hint-giving card placed on this training draws for itself, and the
  // return below keeps the tip partner from acting as well.
  if (step.start.group_411_active) {
    for (std::size_t k = 0; k < kDeckSlots; ++k) {
      const DeckCardRow* row = deck_row(state, k);
      if (row == nullptr || row->hint_giving == 0) continue;
      if (s.card_training_slot[k] != static_cast<i64>(slot)) continue;
      SimRng rng = step_rng(state, site::training_hints, static_cast<u32>(2 + k));
      const auto group =
          pick_hint_option(book, state.skill_state, *row, false, sim_rng_uniform(rng));
      if (!group) continue;
      counter(state, HintCount::partner_hint_events) += 1;
      counter(state, HintCount::partner_hint_levels) +=
          add_group(state.skill_state, book, *group, std::max<i64>(1, row->hint_level + 1));
    }
    return;
  }
  const std::vector<i64>& tips = s.trainings[slot].tip_partner_ids;
  if (tips.empty()) return;
  SimRng pick = step_rng(state, site::training_hints, 0);
  const i64 partner = tips[sim_rng_below(pick, static_cast<u32>(tips.size()))];
  // Partner ids 1 to 6 stand for deck slots 0 to 5, and the clamp forces other ids to the nearest
  // end.
  const auto k = static_cast<std::size_t>(std::clamp<i64>(partner - 1, 0, 5));
  // The bond rises before an option is drawn, so it is gained even when the card brings no hint.
  raise_partner_bond(s, k, has_condition(s, kCharmCondition) ? kCharmTipBond : kTipBond);
  counter(state, HintCount::tips_events) += 1;
  const DeckCardRow* row = deck_row(state, k);
  if (row == nullptr) return;
  SimRng draw = step_rng(state, site::training_hints, 1);
  const auto group = pick_hint_option(book, state.skill_state, *row, true, sim_rng_uniform(draw));
  if (!group) {
    counter(state, HintCount::tips_without_hint) += 1;
    return;
  }
  counter(state, HintCount::tips_hint_levels) +=
      add_group(state.skill_state, book, *group, std::max<i64>(1, row->hint_level + 1));
}

}  // namespace velmor::engines
