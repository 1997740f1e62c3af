/*
 * Builds the simulator state for one turn of a running career. The general build from the snapshot
 * comes first, then a fixed order of overrides taken from the turn number, the held effects and
 * the career record. Effect lengths are drawn from a hash of a counter and a weight table chosen
 * by turn, so the same turn gives the same length again. Later steps overwrite earlier ones, and
 * the final race slots read the finished state, so the order in gm_start_state matters.
 */
#include "engines/gm_state/start_state.h"

#include <algorithm>
#include <span>

#include "engines/gm_career_record/gm_career_memory.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/sim_data/event_pool_queries.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/sim_state_build.h"

namespace velmor::engines {
namespace {

constexpr u32 kBracketedDraws = 0x80;
constexpr u32 kEventProgressFromRecord = 0x1000;
constexpr i64 kPalCondition = 102;
constexpr u64 kCondition102Counter = 0x6a09e667f3c3c989ULL;
constexpr u64 kCardConditionCounter = 0x6a09e667f3bcc909ULL;
constexpr i64 kMostReruns = 3;

// How long the drawn effects last, by the turn's bracket; without the brackets one row serves.
constexpr std::array<i64, 8> kDrawsTo12{5, 68, 30, 15, 13, 0, 0, 0};
constexpr std::array<i64, 8> kDrawsTo24{74, 115, 63, 42, 29, 0, 0, 0};
constexpr std::array<i64, 8> kDrawsTo48{342, 213, 117, 87, 21, 4, 1, 2};
constexpr std::array<i64, 8> kDrawsLate{504, 279, 143, 107, 5, 7, 3, 1};
constexpr std::array<i64, 5> kDrawsPlain{48, 78, 37, 26, 11};

// The first i (1 to n + 1) whose running share of the tail sums passes u.
i64 weighted_draw(std::span<const i64> weights, double u) {
  // Tail sums turn the weights into shares for results 1 to n + 1. For kDrawsPlain the sum is 200,
  // the tails are 200, 200, 152, 74, 37 and 11, and their total is 674. A u of 0.5 fails 200/674
  // (0.297) but passes 400/674 (0.593), so the result is 2.
  const std::size_t n = weights.size();
  std::vector<double> tails(n + 1, 0.0);  // tails[k] = s_k: s_0 all, s_k from position k - 1
  double all = 0;
  for (i64 w : weights) all += static_cast<double>(w);
  tails[0] = all;
  for (std::size_t k = 1; k <= n; ++k) {
    // The first pass, k = 1, sums from position 0 and so repeats tails[0]; results 1 and 2 are
    // therefore equally likely. Trailing zero weights give zero tails, which add no share.
    double tail = 0;
    for (std::size_t m = k - 1; m < n; ++m) tail += static_cast<double>(weights[m]);
    tails[k] = tail;
  }
  double total = 0;
  for (double t : tails) total += t;
  double running = 0;
  for (std::size_t i = 1; i <= n + 1; ++i) {
    running += tails[i - 1];
    if (u < running / total) return static_cast<i64>(i);
  }
  // Weights that are all zero end here, since 0/0 is NaN and no comparison with it holds.
  return static_cast<i64>(n) + 1;
}

bool holds(const std::vector<i64>& list, i64 v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Writes a slot only when its card is one of the two ids and the matching condition is held; other
// slots keep what the build gave them.
void card_conditions(u32 flags, i64 turn, SimState& state) {
  const i64 t = std::clamp<i64>(turn, 0, 99);
  for (std::size_t s = 0; s < kDeckSlots; ++s) {
    const i64 card = state.snapshot.support_card_ids[s];
    const i64 condition = card == 30067 ? 101 : card == 30081 ? 100 : 0;
    if (condition == 0 || !holds(state.snapshot.chara_effect_ids, condition)) continue;
    // Each turn gets its own block of 256 counters and the slot is added inside it, so two slots
    // or two turns do not share a draw. Turn 10, slot 2 adds 2560 + 0x70081 + 2. The clamp applies
    // to the counter alone; the weight table is chosen by the unclamped turn.
    const auto low = static_cast<u32>(t * 256 + 0x70081 + static_cast<i64>(s));
    state.card_effect_turns[s] = gm_turn_weighted_draw(flags, turn, kCardConditionCounter + low);
  }
}

// Clears the progress fields and rebuilds them from the answered stories, so nothing from the
// build survives. The maximum and the bit sets make the result independent of the order of the
// stories and of duplicates.
void event_progress(const GmWorldModel& world, const GmCareerMemory& record, SimState& state) {
  const EventPoolModel& pool = *world.events;
  const SimSnapshot& s = state.snapshot;
  const auto deck = deck_event_lists(pool, {s.support_card_ids.begin(), s.support_card_ids.end()});
  const auto trainee = trainee_event_pool(pool, s.card_id);
  state.chain_progress = {};
  state.chara_event_bits = {};
  state.story_event_bits = 0;
  for (i64 id : record.answered_event_stories) {
    const auto place = event_classify(pool, id, deck, trainee);
    if (!place || place->slot < 0 || place->slot >= static_cast<i64>(kDeckSlots)) continue;
    const auto slot = static_cast<std::size_t>(place->slot);
    switch (place->list) {
      case EventListClass::chain:
        // Progress is the furthest answered index plus one: a chain event at index 2 gives 3 even
        // if the earlier ones are not in the record.
        state.chain_progress[slot] = std::max(state.chain_progress[slot], place->index + 1);
        break;
      case EventListClass::chara:
        // The index is checked before it becomes a shift count, because a shift by 64 or more is
        // undefined; an index outside the range sets no bit.
        if (place->index >= 0 && place->index < 63)
          state.chara_event_bits[slot] |= 1ULL << place->index;
        break;
      case EventListClass::scheduled:
        if (place->index >= 0 && place->index < 64) state.story_event_bits |= 1ULL << place->index;
        break;
      default: break;
    }
  }
}

void race_record(const GmCareerMemory& record, i64 turn, SimState& state) {
  // An empty schedule in the record leaves the pairs of the build in place.
  if (!record.race_random_programs.empty()) {
    state.scheduled_pairs.clear();
    for (const auto& [t, program] : record.race_random_programs)
      state.scheduled_pairs.push_back({t, program});
  }
  state.race_history.clear();
  // Races of the current turn or later are left out, so wins and streak describe the career before
  // this turn.
  for (const GmRaceRow& row : record.races_before)
    if (row.turn < turn) state.race_history.push_back({row.turn, row.program_id, row.result_rank});
  state.race_wins = std::count_if(state.race_history.begin(), state.race_history.end(),
                                  [](const RaceRun& run) { return run.place == 1; });
  // Counts back from the previous turn until a turn without a race: at turn 20, races on 19, 18
  // and 16 give a streak of 2.
  i64 streak = 0;
  const auto ran_at = [&](i64 t) {
    return std::any_of(state.race_history.begin(), state.race_history.end(),
                       [t](const RaceRun& run) { return run.turn == t; });
  };
  while (ran_at(turn - 1 - streak)) ++streak;
  state.race_streak = streak;
  // The smaller of the reruns still allowed and the item number, not below zero. With one retry
  // used and five items it is min(3 - 1, 5) = 2; without an item number it is 0.
  state.retries_left = record.item95_number
                           ? std::max<i64>(0, std::min(kMostReruns - record.race_retries_before,
                                                       *record.item95_number))
                           : 0;
  // A year's result counts only once its last turn has passed: the first is still 0 at turn 24 and
  // is copied from turn 25 on.
  for (std::size_t y = 0; y < 3; ++y)
    state.goddess_race_results[y] =
        turn > static_cast<i64>(24 * (y + 1)) ? record.year_goddess_races[y] : 0;
}

}  // namespace

// Mixes the counter by xor-shifts and multiplications, where unsigned overflow wraps as intended.
// Changing a constant or the order of steps changes the drawn lengths.
double gm_turn_draw(u64 counter) {
  constexpr u64 kK2 = 0x1a827999fULL, kM1 = 0xbf58476d1ce4e5b9ULL, kM2 = 0x94d049bb133111ebULL,
                kK3 = 0xcebb4678ab932cd2ULL;
  u64 z = counter ^ kK2;
  z *= kM1;
  z ^= z >> 27;
  z *= kM2;
  z = z ^ (z >> 31) ^ kK3;
  z ^= z >> 30;
  z *= kM1;
  z ^= z >> 27;
  z *= kM2;
  // Both shifted values fit in 53 bits, so the scaled result is exact and stays below 1.
  return static_cast<double>((z >> 11) ^ (z >> 42)) * 0x1.0p-53;
}

i64 gm_turn_weighted_draw(u32 rule_flags, i64 turn, u64 counter) {
  const double u = gm_turn_draw(counter);
  if ((rule_flags & kBracketedDraws) == 0) return weighted_draw(kDrawsPlain, u);
  // Bracket ends are inclusive: turn 12 uses the first table, turn 13 the second.
  if (turn <= 12) return weighted_draw(kDrawsTo12, u);
  if (turn <= 24) return weighted_draw(kDrawsTo24, u);
  if (turn <= 48) return weighted_draw(kDrawsTo48, u);
  return weighted_draw(kDrawsLate, u);
}

SimState gm_start_state(const SimWorld& world, const CareerSetup& setup,
                        const SimSnapshot& snapshot, const GmCareerMemory& record) {
  SimBuildContext context;
  context.running_style = setup.running_style;
  if (setup.cards) {
    context.deck_tables = setup.cards->trainee_tables;
    context.support_tables = setup.cards->simulator_cards;
  }
  SimState state = sim_state_build(world, context, snapshot);
  if (setup.succession) state.succession_rows = setup.succession->rows;
  const i64 turn = state.snapshot.turn;
  const i64 t = std::clamp<i64>(turn, 0, 99);
  // Overrides the levels of the build during these two spans of four turns.
  if ((turn >= 37 && turn <= 40) || (turn >= 61 && turn <= 64)) state.facility_levels.fill(5);
  const bool pal_condition = holds(state.snapshot.chara_effect_ids, kPalCondition);
  if (pal_condition) {
    state.condition_102_turns = gm_turn_weighted_draw(
        world.modelled, turn, kCondition102Counter + static_cast<u64>(t) * 256);
  }
  card_conditions(world.modelled, turn, state);
  const bool races = world.plays(rule_bit::races);
  if (races) state.race_slots = race_slots_compute(world.race_tables(), state);
  if ((world.modelled & kEventProgressFromRecord) != 0 && world.gm().events)
    event_progress(world.gm(), record, state);
  // A value outside 1 to 4 leaves the style of the build in place.
  if (record.running_style >= 1 && record.running_style <= 4)
    state.running_style = record.running_style;
  race_record(record, snapshot.turn, state);
  // A recorded value replaces the drawn one, but only while the condition is held.
  if (record.condition_102_value && pal_condition)
    state.condition_102_turns = *record.condition_102_value;
  // Computed again because the steps above may have changed the race history, the schedule and the
  // running style.
  if (races) state.race_slots = race_slots_compute(world.race_tables(), state);
  return state;
}

}  // namespace velmor::engines
