// The parts of the engine state that only the career-state encoder fills: the remaining evaluation
// columns, the Grand Live members beyond the board and the tokens, the event and chain memory, the
// partner-card progress and the lineage's inspiration table. The policy receives them with the
// rest of the record; the fields named fixed_* hold the values the record is defined with.
#pragma once

#include "engines/policy_tables/career_tables.h"

namespace velmor::engines {

// What the lineage can pass on at an inspiration: one slot per succession factor of the two
// parents and their parents.
struct InspirationTable {
  static constexpr size_t kSlots = 96;
  static constexpr size_t kEffects = 5;  // succession effect target types 61 to 65

  Reals factor_weight = Reals(kSlots, 0.0);
  Ints factor_kind = Ints(kSlots, 0);  // 0 no effect, 1 stat, 2 aptitude, 3 skill
  Ints factor_target = Ints(kSlots, -1);
  Ints factor_group_slot = Ints(kSlots, -1);
  Ints factor_amount = Ints(kSlots, 0);
  Ints factor_effects = Ints(kSlots * kEffects, 0);
  bool turn31_fired = false;
  bool turn55_fired = false;
};

// How far each partner card of the deck has come; per-part lists go position by position.
struct PalProgress {
  Ints step = Ints(6, 0);
  Ints part_steps = Ints(36, 0);
  Flags part_outed = Flags(36, 0);
  Flags new_year_fired = Flags(6, 0);
  Flags finale = Flags(6, 0);
  Ints finale_pending = Ints(6, 0);
  Flags unlocked = Flags(6, 0);
  Ints pure_passion_until = Ints(2, 0);  // chara effects 100 and 101
  Flags pure_passion_active = Flags(2, 0);
  bool pal_progress_flag = false;
};

struct LiveFields {
  Ints summed_training_bonus = Ints(6, 0);  // per target 1 to 6
  Ints lives_by_type = Ints(5, 0);          // live types 1, 2, 3, 4 and 10
  i64 segment_techniques = 0;
  bool unlocked = false;
  i64 unlocked_turn = 0;
  Ints supporters = Ints(24, 0);
  Ints perf_types = Ints(10, 0);  // two per training
  Ints perf_values = Ints(5, 0);
};

struct EventFlags {
  Flags sup_event_fired;      // one per support story of the event tables
  Flags trainee_event_fired;  // one per column of the trainee's story row
  Flags support_chain_ended;  // one per support card of the event tables
  Flags director_fan_fired = Flags(4, 0);
  Flags unique_skill_event_fired = Flags(3, 0);
  Flags pal_met = Flags(6, 0);
  Flags pal_unlocked = Flags(6, 0);
  bool trainee_chain_ended = false;
  bool crane_game_played = false;
};

struct EncoderFields {
  Ints succession_chara_ids = Ints(2, 0);
  Ints eval_partner_ids = Ints(32, 0);
  Ints eval_is_outing = Ints(32, 0);
  Ints eval_story_steps = Ints(32, 0);
  Ints eval_is_appear = Ints(32, 0);
  Flags npc_unlocked = Flags(3, 0);  // 105, 102, 103
  i64 supporters_outside_deck = 0;
  LiveFields live;
  EventFlags events;
  PalProgress pal_progress;
  InspirationTable inspiration;

  Flags fixed_flags_16 = Flags(16, 0);
  Ints fixed_zeros_5 = Ints(5, 0);
  Ints fixed_zeros_10 = Ints(10, 0);
  Ints fixed_minus_ones_8 = Ints(8, -1);
  Ints fixed_zeros_40 = Ints(40, 0);
  i64 fixed_zero_7 = 0;
  i64 fixed_zero_1 = 0, fixed_zero_2 = 0, fixed_zero_3 = 0, fixed_zero_4 = 0, fixed_zero_5 = 0,
      fixed_zero_6 = 0;
};

}  // namespace velmor::engines
