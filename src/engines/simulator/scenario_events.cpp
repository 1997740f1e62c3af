// The random events between turns: a deck card's next chain event or one of its character
// events, a support card's "off" event, or one of the trainee's own random events, at most one a
// turn by the event pool's yearly rates; before them, now and then, a rare one-time event.
#include <algorithm>
#include <cmath>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/event_picks.h"
#include "engines/simulator/goddess_effects.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

namespace draw {
constexpr u32 scenario_event = 0x1b;
constexpr u32 one_time_event = 0x2c;
}  // namespace draw

constexpr i64 kFirstTurn = 2;
constexpr i64 kLastTurn = 72;
constexpr i64 kTurnsPerYear = 24;
// Fired character events are kept as bits of one 64-bit counter per slot, so events 64 places
// apart in a list share a bit.
constexpr std::size_t kCharaBits = 64;
// Fewer events come on the turn after a target race, a few more otherwise.
constexpr double kAfterTargetScale = 1.0800302408467437;
constexpr double kOtherTurnScale = 0.9928514694201747;
constexpr double kOneTimeChance = 0.0019725634358468574;
constexpr i64 kOneTimeStory = 500000720;
constexpr i64 kOneTimeTurnsAfterStart = 6;
constexpr i64 kOneTimeLastTurn = 66;  // counted from the sixth turn
// Events that send the trainee to one training on the next turn.
constexpr std::array<i64, 2> kForcingEvents{501007525, 501040525};
constexpr i64 kForcingOnFirstOption = 501037524;

enum class Category : u8 { none, chain, chara, off, trainee };
// The source records of the events' totals, one per category.
constexpr std::array<std::size_t, 5> kTotalsRecord{0, 0, 1, 2, 3};
// Indexed by Category, like kTotalsRecord, so a new or reordered category needs both arrays
// changed.
constexpr std::array<i64, 5> kEventClass{0, 0, 1, 2, 3};

struct Drawn {
  Category category = Category::none;
  std::size_t slot = 0;
};

// The counters hold two blocks: the first kDeckSlots are chain positions, the next kDeckSlots the
// masks of fired character events. An empty list is never open.
bool chara_open(const SimState& state, std::size_t slot, std::size_t count) {
  const auto fired = static_cast<u64>(state.scenario_counters[kDeckSlots + slot]);
  for (std::size_t i = 0; i < count; ++i) {
    if (((fired >> (i % kCharaBits)) & 1) == 0) return true;
  }
  return false;
}

bool trainee_open(const SimWorld& world, const SimState& state, const SimDeckTable& deck) {
  if (!world.plays(rule_bit::trainee_random_events)) return false;
  // The pick at 0.0 only asks whether anything can be picked; take_row repeats it with the real
  // draw.
  return pick_weighted_unmasked(deck.random_events, state.scenario_event_bits, state.snapshot.turn,
                                0.0)
      .has_value();
}

// Walks the rates of what is available: chain then character events slot by slot, then the off
// events; past them, the trainee's own by the open rate of what is left.
Drawn draw_category(const StepContext& step, const SimDeckTable& deck, std::size_t year) {
  const SimState& state = step.state;
  const EventPoolModel& pool = *step.world.gm().events;
  SimRng rng = step_rng(state, draw::scenario_event, 0);
  // One draw is compared with a growing sum of rates, so at most one category can win in a turn.
  double u = sim_rng_uniform(rng);
  if (step.world.plays(rule_bit::after_target_events)) {
    const i64 step_turn = state.snapshot.turn - 1;
    const bool after_target =
        std::ranges::find(state.no_placement_turns, step_turn) != state.no_placement_turns.end();
    // Scaling the draw rather than the rates turns the effect round: a larger draw passes fewer
    // thresholds. With rates adding up to 0.5, the chance of an event is about 0.463 after a
    // target race and 0.504 otherwise.
    u *= after_target ? kAfterTargetScale : kOtherTurnScale;
  }
  double sum = 0;
  for (std::size_t slot = 0; slot < kDeckSlots; ++slot) {
    const DeckEventLists* lists =
        slot < deck.deck_events.size() ? &deck.deck_events[slot] : nullptr;
    const bool chain =
        lists != nullptr && state.scenario_counters[slot] < static_cast<i64>(lists->chain.size());
    const bool chara = lists != nullptr && chara_open(state, slot, lists->chara.size());
    // Something used up adds nothing, which moves the later thresholds down. With a chain rate of
    // 0.05 and a character rate of 0.03, a draw of 0.06 gives the first slot's character event,
    // but passes that slot if its chain is finished.
    sum += chain ? pool.chain_rates[year] : 0;
    if (sum > u) return {Category::chain, slot};
    sum += chara ? pool.chara_rates[year] : 0;
    if (sum > u) return {Category::chara, slot};
  }
  sum += pool.off_list.empty() ? 0 : pool.off_rates[year];
  if (sum > u) return {Category::off, 0};
  // The open rate applies to the share the earlier categories leave. With a sum of 0.3 and a rate
  // of 0.2 the threshold is 0.2 * 0.7 + 0.3 = 0.44, so draws from 0.3 up to 0.44 give a trainee
  // event.
  const double open = pool.open_rates[year] * std::max(1 - sum, 0.0) + sum;
  if (trainee_open(step.world, state, deck) && open > u) return {Category::trainee, 0};
  return {};
}

// Maps a draw to an index: 0.6 of 4 gives 2, and a draw of 1 is held at 3. n must be at least 1,
// as n - 1 would wrap; draw_category sees to that by choosing a category only when its list has
// something to offer.
std::size_t scaled_index(double z, std::size_t n) {
  const double at = std::floor(z * static_cast<double>(n));
  return std::min(at > 0 ? static_cast<std::size_t>(at) : 0, n - 1);
}

void land(StepContext& step, const EventOutcome& outcome, const OutcomeBonus& bonus,
          std::size_t record) {
  SimState& state = step.state;
  const OutcomeDeltas d =
      apply_event_outcome(state, step.world.gm().skill_book.get(), outcome, bonus);
  accumulate_outcome_totals(state.event_stats, record, d);
  state.skill_points_earned += d.skill_points;
  // Newly learned skills call for the velocity skills to be counted again, so outcomes should be
  // applied through here rather than directly.
  if (d.skills_learned > 0) velocity_skill_recount(step.world, state);
}

// The trainee's rare one-time event, tried once a turn until it has come.
void one_time_event(StepContext& step) {
  SimState& state = step.state;
  const SimWorld& world = step.world;
  const bool rules = world.plays(rule_bit::one_time_event) &&
                     world.plays(rule_bit::support_cards) &&
                     world.plays(rule_bit::trainee_random_events);
  // The subtraction makes turn 72 the last one on which the event can come.
  if (!rules || state.snapshot.turn - kOneTimeTurnsAfterStart > kOneTimeLastTurn ||
      state.scenario_event_flag != 0)
    return;
  SimRng chance = step_rng(state, draw::one_time_event, 0);
  if (!sim_rng_chance(chance, kOneTimeChance)) return;
  // The last two digits of the card id drop out: card 100101 gives 1001 * 1000 + 500000720 =
  // 501001720.
  const i64 id = state.snapshot.card_id / 100 * 1000 + kOneTimeStory;
  const std::optional<EventOptionStats> story = story_lookup(*world.gm().events, id);
  if (!story) return;
  // Set once the story is found, before an outcome is picked: a trainee without the story is tried
  // again on later turns, while a story that yields no outcome still counts as having come.
  state.scenario_event_flag = 1;
  const i64 fallback = state.snapshot.motivation > 4 ? 5 : 4;
  const ChoicePoint point{id, std::clamp<i64>(story->choices, 0, 5), fallback, 3};
  const i64 chosen = record_event_choice(state, point, options_with_outcomes(*story));
  SimRng pick = step_rng(state, draw::one_time_event, 1);
  const double u = sim_rng_uniform(pick);
  const EventOption* option = story->option(chosen >= 0 ? chosen + 1 : fallback);
  if (option == nullptr || option->outcomes.empty()) return;
  if (const EventOutcome* outcome = pick_event_outcome(*option, outcome_context(state), u)) {
    land(step, *outcome, {}, kTotalsRecord[static_cast<std::size_t>(Category::trainee)]);
  }
}

struct EventRow {
  const EventOptionStats* story = nullptr;
  std::optional<i64> fixed_option;  // an off event's
};

// Turns the drawn category into a story and marks it as used in the same step, before any option
// is settled. A chain or character event that later ends without an outcome is therefore not
// offered again.
EventRow take_row(StepContext& step, const SimDeckTable& deck, const Drawn& drawn, double z) {
  SimState& state = step.state;
  switch (drawn.category) {
    case Category::chain: {
      // The counter is the index of the next chain event; draw_category has checked that it lies
      // inside the list.
      i64& next = state.scenario_counters[drawn.slot];
      return {&deck.deck_events[drawn.slot].chain[static_cast<std::size_t>(next++)], {}};
    }
    case Category::chara: {
      const auto& chara = deck.deck_events[drawn.slot].chara;
      i64& fired = state.scenario_counters[kDeckSlots + drawn.slot];
      std::vector<std::size_t> open;
      for (std::size_t i = 0; i < chara.size(); ++i) {
        if (((static_cast<u64>(fired) >> (i % kCharaBits)) & 1) == 0) open.push_back(i);
      }
      // The draw is spread over the unfired events alone. With three events and mask 0b010, 0 and
      // 2 are open; a draw of 0.7 takes event 2 and the mask becomes 0b110.
      const std::size_t at = open[scaled_index(z, open.size())];
      fired = static_cast<i64>(static_cast<u64>(fired) | (u64{1} << (at % kCharaBits)));
      return {&chara[at], {}};
    }
    case Category::off: {
      const auto& off = step.world.gm().events->off_list;
      const auto& [story, option] = off[scaled_index(z, off.size())];
      return {&story, option};
    }
    case Category::trainee: {
      const auto at = pick_weighted_unmasked(deck.random_events, state.scenario_event_bits,
                                             state.snapshot.turn, z);
      if (!at) return {};
      state.scenario_event_bits |= u64{1} << *at;
      return {&deck.random_events[*at], {}};
    }
    case Category::none: break;
  }
  return {};
}

// The two listed events force a training whichever option was taken, the third just on option 1.
bool sends_to_training(const EventOptionStats& story, i64 option) {
  return std::ranges::find(kForcingEvents, story.event_id) != kForcingEvents.end() ||
         (story.event_id == kForcingOnFirstOption && option == 1);
}

OutcomeBonus card_bonus(const StepContext& step, const SimDeckTable& deck, std::size_t slot) {
  OutcomeBonus bonus;
  // A slot without a bonus entry keeps the default percentages but still gets the goddess bonus
  // and its deck position.
  if (slot < deck.event_bonus.size()) {
    bonus.vital_percent = deck.event_bonus[slot].first;
    bonus.effect_percent = deck.event_bonus[slot].second;
  }
  bonus.extra_percent = goddess_event_bonus(*step.world.model, step.state);
  bonus.bond = true;
  bonus.position = slot;
  return bonus;
}

}  // namespace

// Draws the category first, then runs the one-time event, then resolves the drawn event through
// its row, option and outcome. Each random decision has its own sub-index at the draw site, so
// leaving one out does not shift the others.
void step_scenario_events(StepContext& step) {
  SimState& state = step.state;
  const SimWorld& world = step.world;
  const i64 turn = state.snapshot.turn;
  // The order of the tests matters: the model is checked before it is used, and the turn range
  // before the turn indexes closed_turns.
  if (!world.model || !world.gm().events || !world.plays(rule_bit::support_cards) ||
      !state.scenario_tables || turn < kFirstTurn || turn > kLastTurn ||
      world.gm().events->closed_turns[static_cast<std::size_t>(turn)]) {
    return;
  }
  const SimDeckTable& deck = *state.scenario_tables;
  // Turns 2 to 24 give year 0, 25 to 48 year 1 and 49 to 72 year 2.
  const auto year = static_cast<std::size_t>((turn - 1) / kTurnsPerYear);
  const Drawn drawn = draw_category(step, deck, year);
  // Held back when the trainee's own event was drawn, so she does not get both in one turn. It
  // still runs when nothing was drawn, which is why the return for an empty draw comes later.
  if (drawn.category != Category::trainee) one_time_event(step);
  SimRng choose = step_rng(state, draw::scenario_event, 1);
  const double z = sim_rng_uniform(choose);
  SimRng outcome_draw = step_rng(state, draw::scenario_event, 2);
  const double w = sim_rng_uniform(outcome_draw);
  if (drawn.category == Category::none) return;

  const EventRow row = take_row(step, deck, drawn, z);
  if (row.story == nullptr) return;
  const EventOptionStats& story = *row.story;
  const auto category = static_cast<std::size_t>(drawn.category);
  const EventOption* usual = story.option(story.default_option);
  // Without its default option a story falls back to the first one listed; with no options at all
  // the number stays 0.
  if (usual == nullptr && !story.options.empty()) usual = &story.options.front();
  const i64 usual_number = usual != nullptr ? usual->option : 0;
  const ChoicePoint point{story.event_id, std::clamp<i64>(story.choices, 0, 5), usual_number,
                          kEventClass[category]};
  const u32 unusable_before = state.invalid_picks;
  const i64 chosen = record_event_choice(state, point, options_with_outcomes(story));
  // A pick the caller forced on an option without outcomes lets the event pass.
  if (state.invalid_picks != unusable_before) return;
  // A choice counts as forced only when it differs from the usual option. With usual option 1 and
  // an off event fixed on 2, a choice of index 0 still plays option 2, while index 2 plays option
  // 3.
  const bool forced = chosen >= 0 && chosen != usual_number - 1;
  const i64 number = forced ? chosen + 1 : row.fixed_option.value_or(usual_number);
  const EventOption* option = story.option(number);
  if (option == nullptr || option->outcomes.empty()) return;
  const EventOutcome* outcome = pick_event_outcome(*option, outcome_context(state), w);
  if (outcome == nullptr) return;
  if (drawn.category == Category::trainee && sends_to_training(story, number)) {
    SimRng training = step_rng(state, draw::scenario_event, 3);
    // Stores the training as 1 to 5, one above the drawn index, and only once an outcome is
    // certain to land.
    state.forced_training = static_cast<u8>(sim_rng_below(training, 5) + 1);
  }
  // Only events from a deck card carry that card's bonus and bond; off and trainee events land
  // with the default one.
  const bool from_card = drawn.category == Category::chain || drawn.category == Category::chara;
  land(step, *outcome, from_card ? card_bonus(step, deck, drawn.slot) : OutcomeBonus{},
       kTotalsRecord[category]);
}

}  // namespace velmor::engines
