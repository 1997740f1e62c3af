// Which deck cards will bring a skill hint on the coming turn's trainings: under the goddess's
// window 411 every hint-giving card does; otherwise each by its chance, raised by its own hint
// bonus and by the goddess of wisdom's level.
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kHintWindow = 411;
constexpr i64 kWisdomGoddess = 9041;
constexpr i64 kHintChanceEffect = 3;
constexpr double kBaseHintChance = 0.0709;

bool window_open(const SimSnapshot& s) {
  const std::vector<i64> groups = active_effect_groups_at_turn(s);
  return std::find(groups.begin(), groups.end(), kHintWindow) != groups.end();
}

// Null when the scenario tables are absent or the deck is shorter than the slot; callers skip such
// a slot.
const DeckCardRow* deck_row(const SimState& state, std::size_t slot) {
  if (!state.scenario_tables || slot >= state.scenario_tables->cards.size()) return nullptr;
  return &state.scenario_tables->cards[slot];
}

// Turns any value outside the five trainings into -1, so a card placed nowhere never indexes the
// trainings.
i64 training_of(const SimSnapshot& s, std::size_t slot) {
  const i64 t = s.card_training_slot[slot];
  return t >= 0 && t < static_cast<i64>(kStatCount) ? t : -1;
}

}  // namespace

// Acts only while window 411 is open and otherwise leaves the present lists as they are. It is
// also called on its own after the goddess's wisdom, when the training board has been worked out
// anew.
void rebuild_hint_partners(const SimWorld& world, SimState& state) {
  if (!world.plays(rule_bit::hints) || !world.gm().skill_book || !window_open(state.snapshot)) {
    return;
  }
  SimSnapshot& s = state.snapshot;
  // Clearing first keeps a card from being listed twice; partner ids are the deck slot plus one.
  for (SimTraining& training : s.trainings) training.tip_partner_ids.clear();
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    const DeckCardRow* row = deck_row(state, slot);
    const i64 t = training_of(s, slot);
    if (row == nullptr || row->hint_giving == 0 || t < 0) continue;
    s.trainings[static_cast<std::size_t>(t)].tip_partner_ids.push_back(static_cast<i64>(slot) + 1);
  }
}

// Draws the chances even while the window is open, then lets rebuild_hint_partners replace the
// result if it is.
void step_hint_appearances(StepContext& step) {
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  if (step.world.plays(rule_bit::hints) && step.world.gm().skill_book) {
    double goddess = 0;
    for (const SpiritEffect& effect :
         goddess_level_effects(step.world.gm(), kWisdomGoddess, s.venus_levels[1])) {
      if (effect.effect_type == kHintChanceEffect)
        goddess += static_cast<double>(effect.effect_value_2);
    }
    // Appearances and hints are tallied only outside the window, where the draw decides the
    // outcome.
    const bool counted = !window_open(s);
    for (SimTraining& training : s.trainings) training.tip_partner_ids.clear();
    for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
      const DeckCardRow* row = deck_row(state, slot);
      const i64 t = training_of(s, slot);
      if (row == nullptr || t < 0 || row->hint_giving == 0) continue;
      // A card bonus of 30 and a goddess bonus of 20 give 1.3 * 0.0709 * 1.2, about 0.111.
      const double p = std::clamp((static_cast<double>(row->hint_bonus_percent) / 100 + 1) *
                                      kBaseHintChance * (goddess / 100 + 1),
                                  0.0, 1.0);
      // The slot number selects the random stream, so one card's draw does not depend on which
      // other cards were skipped.
      SimRng rng = step_rng(state, site::hint_appearance, static_cast<u32>(slot));
      const bool hint = p > sim_rng_uniform(rng);
      if (hint) {
        s.trainings[static_cast<std::size_t>(t)].tip_partner_ids.push_back(static_cast<i64>(slot) +
                                                                           1);
      }
      if (counted) {
        state.hint_counts[static_cast<std::size_t>(HintCount::extra_appearances)] += 1;
        if (hint) state.hint_counts[static_cast<std::size_t>(HintCount::extra_hints)] += 1;
      }
    }
  }
  // Must come last: under the window it overwrites the drawn lists, and without it the drawn lists
  // stand.
  rebuild_hint_partners(step.world, state);
}

}  // namespace velmor::engines
