// Everything the career simulator knows about one Grand Masters career branch: the snapshot read
// from a reply, the targets and race schedule, the simulator's own bookkeeping, its random seed and
// stream, and three read-only tables shared by every clone. A state is a plain value: copying it is
// cloning, and only the shared tables are not copied.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engines/simulator/sim_snapshot.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {

// Hint levels and flags per hint group; learned and blocked flags per skill-book position.
struct SimSkills {
  std::vector<u8> hint_levels;
  std::vector<u8> slot_bought;  // while set, no hint raises the group's level
  std::vector<u8> learned;
  std::vector<u8> disabled;
  std::array<u8, 16> book_key{};
  i64 book_value = 0;
  std::array<u8, 32> book_bits_a{};
  std::array<u8, 32> book_bits_b{};
  bool discount = false;  // skill prices are 90 instead of 100 per cent

  bool operator==(const SimSkills&) const = default;
};

struct TargetRaceEntry {
  i64 turn = 0;
  i64 need_place = 0;  // 0 or less: any result passes
  i64 extra = 0;
  i64 distance = 0;
  i64 grade = 0;
  u8 ground = 0;  // 0 turf, 1 dirt
  bool operator==(const TargetRaceEntry&) const = default;
};

struct FanTarget {
  i64 turn = 0;
  i64 fans = 0;
  bool operator==(const FanTarget&) const = default;
};

struct ScheduledPair {
  i64 turn = 0;
  i64 program_id = 0;
  bool operator==(const ScheduledPair&) const = default;
};

struct RaceRun {
  i64 turn = 0;
  i64 program_id = 0;
  i64 place = 0;  // 1 is a win
  bool operator==(const RaceRun&) const = default;
};

// One race choice on offer; target_flag 2 marks an empty slot.
struct RaceSlot {
  i64 program_id = 0;
  i64 grade = 0;
  i64 distance_band = 0;
  i64 distance_aptitude = 0;
  i64 ground_aptitude = 0;
  double win_chance = 0;
  i64 stat_value = 0;
  i64 sp_value = 0;
  double expected_fans = 0;
  double score = 0;
  u8 is_dirt = 0;
  u8 target_flag = kEmptyRaceSlot;

  static constexpr u8 kEmptyRaceSlot = 2;
  bool operator==(const RaceSlot&) const = default;
};

// A race run in the current step; empty holds no race.
struct RaceRecord {
  bool empty = true;
  i64 turn = 0;
  i64 program_id = 0;
  i64 field_size = 0;
  double predicted = 0;
  i64 first_place = 0;
  i64 final_place = 0;
  i64 clocks_used = 0;
  i64 fans_gained = 0;
  std::array<i64, kStatCount> stat_gains{};
  i64 skill_points = 0;
  i64 penalty_event_id = 0;  // 7003, 7004 or 0
  i64 context = 0;           // 0 target, 1 slot, 2 goddess, 3 final race
  i64 required_place = 0;
  std::array<i64, 2> grades{};
  bool operator==(const RaceRecord&) const = default;
};

// The choice context of an event that offered options.
struct ChoicePoint {
  i64 story_id = 0;
  i64 choice_count = 0;
  i64 default_choice = 0;
  i64 event_class = 0;
  bool operator==(const ChoicePoint&) const = default;
};

struct ChoiceLogEntry {
  i64 default_valid = 0;
  i64 default_index = 0;
  ChoicePoint context;
  i64 chosen_index = -1;
  u8 pick_mode = 0;
  u8 pick_index = 0;
  bool operator==(const ChoiceLogEntry&) const = default;
};

// The places of the race statistics.
enum class RaceStat : std::size_t {
  slot_races,
  slot_wins,
  target_races,
  clock_saves,  // target races whose first run missed the required place
  clocks_used,
  goddess_races,
  goddess_wins,
  racing_fans,
  penalties,
  severe_penalties,
  post_race_events,  // five sums from here
};

struct RaceStats {
  std::array<i64, 15> counts{};
  bool final_race_won = false;
  bool operator==(const RaceStats&) const = default;

  i64& at(RaceStat place) { return counts[static_cast<std::size_t>(place)]; }
};

struct SkillMarker {
  i64 hint_level_sum = 0;
  i64 learned_signature = 0;
  i64 skill_points_then = 0;
  bool valid = false;
  bool operator==(const SkillMarker&) const = default;
};

// The places of action_counts.
enum class ActionCount : std::size_t {
  trainings,
  training_failures,
  rests,
  outings,
  races,
  target_turn_races,
  goddess_uses,
  slot_trainings,  // five places, one per training slot
  infirmary = slot_trainings + kStatCount,
  kind_four_races,
  missed_targets,
  pal_outings,
};
constexpr std::size_t kActionCountPlaces = 16;

// The places of hint_counts.
enum class HintCount : std::size_t {
  extra_appearances,
  extra_hints,
  partner_hint_events,
  partner_hint_levels,
  tips_events,
  tips_hint_levels,
  tips_without_hint,
  purchase_points,  // skill points spent on bought skills
  purchases,
};
constexpr std::size_t kMaxStepEvents = 8;
constexpr u8 kNoStepResult = 255;

struct SimState {
  SimSnapshot snapshot;

  std::vector<i64> no_placement_turns;  // open target-race turns: only a race is legal
  std::vector<TargetRaceEntry> target_races;
  std::vector<FanTarget> fan_targets;
  SimSkills skill_state;
  std::vector<UpgradeCount> upgrade_progress;
  std::vector<ScheduledPair> scheduled_pairs;
  std::vector<RouteTarget> targets;
  std::vector<RaceRun> race_history;

  RaceStats race_stats;
  std::array<RaceSlot, 5> race_slots{};
  RaceRecord last_race;
  RaceRecord last_goddess_race;
  i64 race_wins = 0;
  i64 retries_left = 0;
  i64 race_streak = 0;
  i64 fan_bonus = 0;
  std::array<i64, 3> goddess_race_results{};
  std::array<u8, 3> retry_allowed{};  // target race, final race, slot race

  std::vector<ChoiceLogEntry> step_events;
  std::array<u16, kMaxStepEvents> step_options{};
  u32 events_over_limit = 0;
  u32 invalid_picks = 0;
  u32 choiceless_events = 0;
  std::vector<u8> derived_key;
  i64 pool_event_count = 0;
  u8 pool_event_bits = 0;
  u8 scenario_event_flag = 0;
  SkillMarker skill_marker;
  i64 last_event = 0;
  u8 last_result = kNoStepResult;

  std::shared_ptr<const SuccessionRows> succession_rows;
  std::shared_ptr<const SimDeckTable> scenario_tables;
  std::shared_ptr<const SimCardTable> support_tables;

  std::array<i64, kStatCount> facility_levels{1, 1, 1, 1, 1};
  std::array<i64, kStatCount> facility_points{};
  i64 skill_points_earned = 0;
  std::array<i64, kActionCountPlaces> action_counts{};
  i64 condition_102_turns = 0;
  std::array<i64, kDeckSlots> card_effect_turns{};
  std::vector<i64> friendship_counts;  // friendship trainings per deck position
  std::array<i64, kDeckSlots> pal_outings_left{};
  i64 skill_bonus_total = 0;
  std::array<i64, 9> hint_counts{};  // see HintCount
  std::array<i64, 12> scenario_counters{};
  // What the career's seen events tell of the deck's chains and the trainee's stories: the chain
  // steps done per slot, the character events seen per slot and the story events seen, by bit.
  std::array<i64, kDeckSlots> chain_progress{};
  std::array<u64, kDeckSlots> chara_event_bits{};
  u64 story_event_bits = 0;
  u64 scenario_event_bits = 0;
  std::array<std::array<i64, 8>, 6> event_stats{};
  i64 running_style = 2;

  u64 rng_seed = 0;
  u32 rng_stream = 0;
  std::array<u8, kDeckSlots> card_unlocked{};
  std::array<u8, kDeckSlots> card_stage{};
  u8 finished = 0;
  u8 failed = 0;
  u8 forced_training = 0;  // 1 to 5: outside summer camp only that training, less one
  u8 goddess_race_wins = 0;

  // Field for field; the shared tables compare by identity.
  bool operator==(const SimState&) const = default;

  i64& count(ActionCount place) { return action_counts[static_cast<std::size_t>(place)]; }
};

// A new, independent branch; only the three tables are shared.
SimState clone_sim_state(const SimState& state);

}  // namespace velmor::engines
