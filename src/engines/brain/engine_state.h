// The Grand Live engine's picture of one moment of a career: the trainee, its deck and bonds, the
// turn's trainings with their announced gains, the live and the board, and three figures that the
// engine derives itself. Built afresh for every decision from the career reply; a plain value, of
// which only the deck-adjusted tables are shared.
//
// Orders used everywhere: the parameters speed, stamina, power, guts, wit (skill points sixth
// where present); the commands 101, 105, 102, 103, 106 (summer camp 601..605 map to the same
// index); deck positions 0..5 are the reply's "position" 1..6 minus 1. A list read past its end
// reads 0.
#pragma once

#include <memory>
#include <vector>

#include "engines/brain/numbers.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/state_encoder/encoder_fields.h"

namespace velmor::engines {

struct EngineState {
  // The trainee and its gains.
  Ints stats;         // 5; default 0
  Ints stat_caps;     // 5, "max_<stat>"; default 1200
  Ints default_caps;  // 5, "default_max_<stat>"; default 1200
  Ints chara_effect_ids;
  Ints style_aptitudes;     // 4: nige, senko, sashi, oikomi
  Ints distance_aptitudes;  // 4: short, mile, middle, long
  i64 best_distance = 0;    // the first largest distance aptitude
  Ints ground_aptitudes;    // 2: turf, dirt
  Ints skill_levels;        // by position in the engine's skills section; 0 when not owned
  Ints skill_hints;         // hint levels by the encoder's hint groups
  i64 turn = 0;
  i64 card_id = 0;
  i64 chara_id = 0;  // card_id / 100
  i64 rarity = 3;
  i64 talent_level = 1;
  i64 skill_point = 0;
  i64 vital = 100;
  i64 max_vital = 100;
  i64 motivation = 3;
  i64 fans = 1;
  i64 state = 0;
  i64 playing_state = 1;
  i64 scenario_id = 3;
  i64 route_id = 0;
  i64 running_style = 0;
  i64 career_style = 0;
  i64 career_seed = 0;

  // The support deck and the bonds.
  Ints card_ids;           // 6; 0 for an empty position
  Ints card_exp;           // 6
  Ints card_limit_breaks;  // 6
  Ints bond_targets;       // evaluation_info_array target_id (deck cards are position + 1)
  Ints bonds;              // their evaluation, parallel to bond_targets
  Ints friendship_stacks;
  Ints card_command;  // 6: the command index the card stands on this turn, 5 for none

  // The turn's training commands.
  Ints failure_rates;          // 5
  Ints command_hint_partners;  // 5: entries of tips_event_partner_array
  Ints partner_commands;       // 3: where partners 105, 102 and 103 stand, 5 when absent
  Ints other_partners;         // 5: partners whose id is above 999
  Ints command_gains;          // 35: command x 7 targets (five stats, skill points, energy)
  Ints preview_gains;          // 30: command x 6 targets (five stats, skill points)
  Ints training_levels;        // 5: facility levels
  Ints facility_trains;        // 5
  Ints training_bonus;         // 6: the live's bonus per target
  i64 song_friendship_bonus = 0;
  i64 song_effect_b = 0;

  // The race history, one entry per race run.
  Ints race_turns, race_programs, race_ranks, race_fans;

  // The live and the board.
  Ints performance;  // 5: dance, passion, vocal, visual, mental
  i64 performance_cap = 200;
  Flags songs;          // per song position of the engine's song table
  Flags pending_songs;  // the same layout
  Flags active_songs;   // the same layout
  i64 lives_done = 0;
  i64 segment_songs = 0;
  i64 techniques_since_song = 0;
  i64 carried_song = 0;
  Ints next_squares;         // offered squares as positions in the engine's square table
  i64 reserved_square = -1;  // a position, -1 for none
  // Whether the board's lesson squares may be bought or reserved at all. Only the lesson
  // evaluation opens them: a turn with an affordable square would otherwise offer nothing but
  // purchases, and the training would go to the rules.
  bool squares_open = false;
  bool buying_open = true;
  bool reserve_open = true;
  Ints route_race_ids;

  // The pal cards, by deck position.
  Flags pal_met;            // 6
  Flags pal_unlocked;       // 6
  Ints pal_step;            // 6
  Ints pal_steps;           // 36: position x 6 steps
  Ints pal_new_year_fired;  // 6
  i64 pal_partner = 0;      // the partner a pal outing sends to, 0 for none

  // Figures derived by the state build, 0 as the encoder leaves them.
  i64 shop_gain = 0;    // rank points the skill shop plan gains
  i64 shop_points = 0;  // the rank score held
  double end_bonus = 0;
  std::shared_ptr<const PolicyTables> deck_tables;

  // What the encoder fills besides; none of the engine's own steps reads it.
  EncoderFields encoder;
};

// The engine's own names for the encoder's vocabulary of the same record.
using BrainState = EngineState;

}  // namespace velmor::engines
