// The section builders of the learned Grand Live player's input tables. Each reads master.mdb
// (and some the engine data's files) through the master-data handle and returns its named arrays,
// or the text of the first failure; a later section is handed what an earlier one found.
#pragma once

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/pack/refpack.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/master_db.h"

namespace velmor::engines {

struct I64PairHash {
  size_t operator()(const std::pair<i64, i64>& pair) const noexcept {
    return std::hash<i64>()(pair.first) * 1'000'003u ^ std::hash<i64>()(pair.second);
  }
};

// The skill vocabulary: every skill id and every (group_id, rarity) pair gets a position. Pairs
// of skills that only the event files name are numbered too, so that a hint always has one.
struct SkillsSection {
  Ints ids;                                 // ascending
  std::vector<std::pair<i64, i64>> groups;  // distinct, ascending
  std::unordered_map<i64, i64> id_index;
  std::unordered_map<std::pair<i64, i64>, i64, I64PairHash> group_index;

  std::optional<i64> group_position(i64 group_id, i64 rarity) const;
};
using SkillCatalogue = SkillsSection;

Outcome<SkillsSection> refpack_skills_section(const MasterDbContext& handle);

// The Grand Live squares and songs, with the section's arrays ("t.gl.*").
struct GrandLiveSection {
  Ints sq_id;
  Ints sq_cost;  // five per square
  Ints sq_cat;
  Ints song_live;
  Ints song_bonus;  // three per song
  Ints before_song;
  PackArrays arrays;
};
using GrandLiveSectionResult = GrandLiveSection;

Outcome<GrandLiveSection> refpack_grand_live_section(const MasterDbContext& handle,
                                                     const SkillsSection& skills);

// Programs, the turn calendar, cards, route races and the Grand Live squares ("t.act.*"); reads
// data/training_ref/cards.json of the server folder.
Outcome<PackArrays> refpack_programs_section(const MasterDbContext& handle,
                                             const GrandLiveSection& grand_live);

// Program grades, fans and finale rounds, card race bonuses, skill pools, goal stories and route
// race values ("t.goals.*"); `card_ids` are the training tables' card rows, placeholder first.
Outcome<PackArrays> refpack_goals_section(const MasterDbContext& handle,
                                          const SkillsSection& skills, const Ints& card_ids);

// The support card rows of the training tables, with the effect columns that later sections read.
struct TrainingSection {
  Ints card_ids;  // row 0 is a placeholder
  Ints ctype;
  Ints rarity;
  PackArrays arrays;
  std::map<std::string, Reals>
      columns;  // mood, train, fb, spb, spec, fail_cut, energy_cut, wit_rec
};

// Support cards and trainings ("t.tr.*") from data/training_ref/cards.json and master.mdb.
Outcome<TrainingSection> refpack_training_section(const MasterDbContext& handle);

// The card feature rows and trainee running styles ("t.obs.*") and the race requirement plans of
// the engine folder's race_req.json ("t.req.*").
Outcome<PackArrays> refpack_obs_section(const MasterDbContext& handle,
                                        const TrainingSection& training);

// Races per program, rivals, card running styles and unique skills ("t.rt.*").
Outcome<PackArrays> refpack_races_section(const MasterDbContext& handle);

// The stat score table and per skill its rating, condition slots and skill options ("t.sk.*").
Outcome<PackArrays> refpack_skill_section(const MasterDbContext& handle,
                                          const SkillsSection& skills);

// Skill rate chains, group positions, square kinds and the knobs ("t.car.*").
Outcome<PackArrays> refpack_career_section(const MasterDbContext& handle,
                                           const SkillsSection& skills, const Ints& sq_cat,
                                           const Ints& gold_h);

// The group position of a skill id: the (group_id, rarity) of its skill_data row in `groups`.
Outcome<std::optional<i64>> skill_position_of(const MasterDbContext& handle,
                                              const SkillsSection& skills, i64 skill_id);

}  // namespace velmor::engines
