// The decoded input tables of the learned Grand Live player: what an array map (the tables built
// from master.mdb with a model pack merged over them) becomes once every section is read into
// typed lists. The record is made once per table build and shared read-only for the career.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/pack/refpack.h"
#include "platform/types.h"

namespace velmor::engines {

using Ints = std::vector<i64>;
using Flags = std::vector<u8>;  // one byte each, 1 where the stored element was not 0
using Reals = std::vector<double>;

// Programs, the turn calendar, route races, race groups, cards, squares and songs ("t.act").
struct ActTables {
  Ints p_fan1, p_need, p_ground, p_dist;
  Flags p_maiden;
  Ints t_period, cal, m_slot, m_all;
  Flags r_ok;
  Ints r_turn, r_sort, r_ctype, r_cid, r_cv1, r_target;
  Flags r_det;
  Ints r_gen, r_kind, r_group, r_need, g_members, g_pick, chara_index;
  Reals c_fan;
  Ints c_kind, c_rarity, sq_id, sq_cost, sq_typ;
  Flags sq_song;
  Reals sq_feat;
  Ints song_bonus;
  Flags song_legend;
  Ints before_song, p_grade, r_cv2;
  // Left empty by the decoding; theirs who use them.
  Ints spare_list_1, spare_list_2;
  u64 g_members_width = 0;
  u64 g_pick_width = 0;
  bool spare_flag_1 = false;
  bool spare_flag_2 = true;
};

// The five trainings of a turn, in the tables' command order (speed, stamina, power, guts, wit).
inline constexpr std::size_t kTrainingCommands = 5;

// Support cards and trainings ("t.tr"). Per-card lists have one row per card, row 0 a placeholder.
struct TrainingTable {
  Ints card_index, level_exp, rarity, chara, uq_lv, ctype, passion;
  Reals fb, train, mood, statb, spb, energy_cut, wit_rec, fail_cut;
  std::vector<Reals> u;  // by kUniqueFloatEffects
  std::vector<Ints> p;   // by kUniqueIntEffects
  Ints aux_triples;      // nothing fills these two
  Ints aux_values;
  Reals t108, t114;
  Ints growth, fail_base, base_stats, base_sp, base_energy;
  Reals spec;
  Ints npc_pick, badge;
  u64 level_cols = 0;   // the row length of level_exp
  u64 growth_rows = 0;  // the number of growth blocks
};

// Unique-effect types with one value per card row (t.tr.u.<type>), and those with five (t.tr.p).
inline constexpr int kUniqueFloatEffects[] = {1, 2, 3, 4, 5, 6, 7, 8, 19, 27, 28, 30, 112, 113};
inline constexpr int kUniqueIntEffects[] = {101, 102, 103, 104, 106, 107, 108, 109, 110, 111, 114};

// Grand Live squares, songs and hints ("t.gl").
struct GrandLiveTable {
  Ints sq_cat, sq_tier, sq_cost, sq_stat, sq_energy, sq_tag, sq_hint_lv, sq_tbonus, sq_song;
  Reals sq_weight;
  Ints song_live, song_bonus, song_unlock, hint_k, hint_h, live_great, live_hint_h, before_song;
  u64 hint_k_width = 0;
};

// Program grades, fans and rounds, card race bonuses, skill pools and goal stories ("t.goals").
struct GoalsTable {
  Ints p_grade, p_fan, p_round;
  Reals c_race, u_race;
  Ints pool, pool_k, goal_n, has_fatigue, r_cv2;
  u64 pool_width = 0;
};

// Race facts per program, rivals, card running styles ("t.rt").
struct RaceTable {
  Ints grade, course, entry, distance, dtype, dirt, rivals, chara_lookup, card_style_ids,
      card_style_vals;
  Flags unique;
  u64 n_courses = 0;
};

// One layer of a race model: `rows` inputs, `cols` outputs, weights row-major by input.
struct RaceModelLayer {
  std::vector<float> weights;  // rows × cols, row-major
  std::vector<float> biases;   // cols
  u64 rows = 0;
  u64 cols = 0;
};
using RaceModel = std::vector<RaceModelLayer>;

// Event rows, and for "t.ev" the event families and the trainee and card event arrays.
struct EventTable {
  Ints fam, n_choice, owner_card;
  Flags owner_tr, serve_ci;
  Ints sup_slot, n_seg, seg_prior, seg_n;
  Flags seg_when;
  Ints seg_guard, seg_static;
  Reals prob;
  Ints kind, tgt, amt, best, hint_or, card_index, card_chara, card_kind;
  Flags servable;
  Ints chain, rand, pal_meet, pal_rep, pal_unlock;
  Reals pal_odds;
  Ints tr_index, tr_personal, tr_outing, tr_secret, tr_lock, tr_new_year, tr_acu_slot;
  Flags tr_story;
  Ints tr_unique, month;
  Flags director_ok;
  Ints fam_rows_extra, fam_rows_acupuncture, fam_rows_new_year_2, fam_rows_summer_camp,
      fam_rows_raffle, fam_rows_director, fam_rows_unique, fam_rows_proc, fam_rows_appraisal,
      fam_rows_camp_end, fam_rows_gl_story, fam_rows_slip, fam_rows_crane;
  u64 prob_width = 0, kind_width = 0;
  u64 n_cards = 0, chain_width = 0, rand_width = 0, tr_personal_width = 0, tr_secret_width = 0,
      n_sup_sids = 0, tr_sids_width = 0, tr_story_width = 0;
};

// The pal support stories ("t.pal") and their own event rows ("t.pal.ev").
struct PalTable {
  Ints kind, npart, part, clen, crow, ny_row, fin_row, end_row, passion, pend_row;
  Reals chance;
  Ints level, gkind, ghint, gskill, ggain, fallback, tip_index;
  Reals tip_u;
  Flags has_ny;
  Ints fam, ev_owner, pal_meet;
  EventTable ev;
  u64 crow_width = 0;
  u64 gkind_width = 0;
};

// Skill options ("t.sk": opt to krar, cap, gmax).
struct SkillOptionTable {
  Ints opt, rar, chain, price, hint, cards, avail, krar;
  u64 cap = 0, gmax = 0, opt_rows = 0, opt_cols = 0;
};

// Per-skill facts ("t.sk": stat to unique).
struct SkillTable {
  Ints stat;
  i64 tail = 0;
  Ints style, dist;
  Flags has;
  Ints value, plain;
  Flags unique;
};

// The career's knobs and skill chains ("t.car").
struct CareerKnobs {
  Ints inf, khint, sq_kind;
  i64 gold_h_0 = -1, gold_h_1 = -1;
  double knob_0 = 1.0, knob_1 = 0.0, knob_2 = 1.0;
  // The floors and per-unit costs of a five-part shortfall penalty; no array sets them.
  std::array<i64, 5> short_floor{}, short_cost{};
  bool knob_3_on = false;
};

struct CareerTables {
  ActTables act;
  TrainingTable training;
  GrandLiveTable grand_live;
  GoalsTable goals;
  RaceTable races;
  std::vector<RaceModel> race_models;
  EventTable events;
  PalTable pal;
  SkillOptionTable skill_options;
  SkillTable skills;
  CareerKnobs knobs;
};
// The engine's own name for the same record.
using PolicyTables = CareerTables;

// Decodes every section of a merged array map; the text names the first array that failed.
Outcome<CareerTables> refpack_encode(const PackArrays& arrays);
Outcome<std::vector<RaceModel>> refpack_race_models(const PackArrays& arrays);

Outcome<ActTables> planner_tables_build(const PackArrays& arrays);
Outcome<TrainingTable> refpack_decode_training(const PackArrays& arrays);
Outcome<GrandLiveTable> refpack_decode_grand_live(const PackArrays& arrays);
Outcome<RaceTable> refpack_decode_races(const PackArrays& arrays);
Outcome<EventTable> refpack_decode_event_rows(const PackArrays& arrays, std::string_view prefix);
Outcome<EventTable> refpack_decode_events(const PackArrays& arrays);
Outcome<PalTable> refpack_decode_pal(const PackArrays& arrays);
Outcome<SkillOptionTable> refpack_decode_skill_options(const PackArrays& arrays);
Outcome<SkillTable> refpack_decode_skills(const PackArrays& arrays);

}  // namespace velmor::engines
