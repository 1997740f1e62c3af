// Everything the Grand Masters look-ahead knows of the game world that does not change during a
// career: rows of this game's master.mdb, the fitted tables that ship with the program, and the
// residual outcomes. Built once per loaded model and read by every simulated branch; the large
// parts are shared, so that a clone of a simulated career holds them for a count increment.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/gm_world/place_bands.h"
#include "engines/policy_tables/card_effects_at_level.h"
#include "engines/policy_tables/career_tables.h"
#include "engines/policy_tables/master_db.h"
#include "engines/sim_data/event_option_stats.h"
#include "engines/sim_data/event_pool_model.h"
#include "engines/sim_data/race_track_index.h"
#include "engines/sim_data/risk_model.h"
#include "engines/sim_data/succession_rows.h"
#include "engines/simulator/gm_residuals.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {

struct SpiritEffect {
  i64 effect_value_1 = 0;
  i64 effect_value_2 = 0;
  i64 effect_value_3 = 0;
  i64 effect_value_4 = 0;
  i64 effect_type = 0;
  bool operator==(const SpiritEffect&) const = default;
};

struct SpiritGroup {
  i64 chara_id = 0;
  i64 bonus_group = 0;
  std::array<i64, 5> effect_group_ids{};
  bool operator==(const SpiritGroup&) const = default;
};

struct CrystalGroup {
  i64 passive_effect_group_id = 0;
  i64 active_effect_group_id = 0;
  i64 active_effect_turn = 0;
  bool operator==(const CrystalGroup&) const = default;
};

// A route race of the master data with the facts of the race it names.
struct RouteRaceGoal {
  i64 turn = 0;
  i64 condition_value_1 = 0;  // 0 when it was below 1
  i64 condition_id = 0;       // the program
  i64 distance = 0;
  i64 grade = 0;
  bool dirt = false;
  bool operator==(const RouteRaceGoal&) const = default;
};

struct SuccessionTables {
  std::vector<i64> g1_saddle_ids;  // ascending, distinct
  FactorTable factors;
  RelationTables relations;
};

using Lineage = std::vector<LineageMember>;
using Lineages = std::vector<std::shared_ptr<const Lineage>>;

// Per running style 1 to 4, the (group, distance type) of the normal skills that need it.
using StyleSkillGroups = std::vector<std::vector<std::pair<i64, i64>>>;

struct PostRaceEventModel {
  std::vector<PlaceBandStory> pre_race_list;
  std::vector<PlaceBandStory> reporter_list;
  std::vector<PlaceBandStory> default_list;
  std::vector<std::pair<i64, std::string>> neg_skill_conditions;  // by id, then text
  std::unordered_map<i64, EventOptionStats> stories;
  std::map<std::pair<i64, i64>, std::pair<double, double>> hint_odds;  // (p_hint, p_neg_skill)
  std::map<std::pair<i64, i64>, std::pair<i64, i64>> staff_pairs;
};

// The per-level training tables are indexed by command index * 11 + level slot: slot 0 stays
// zero, 1-5 are training levels 1-5 and 6-10 the summer camp.
constexpr std::size_t kLevelSlots = 11;
constexpr std::size_t kTrainingSlots = kTrainingCommands * kLevelSlots;
// Speed, stamina, power, guts, wit; the camp commands are 601 + index.
constexpr std::array<i64, kTrainingCommands> kCommandOrder = {101, 105, 102, 103, 106};

struct GmWorldModel {
  TrainingTable training;
  std::vector<std::array<i64, 3>> unique_effect_101;  // per card row: value_1, value_1_1, value_1_2
  // Every card's effect values by level, which the training rows above hold only once a deck's
  // levels are written into a copy of them.
  CardEffectRows card_effects;
  std::vector<std::pair<i64, i64>> sprace_turns;  // (race group, turn), in id order
  std::unordered_map<i64, std::vector<SpiritEffect>> spirit_effects;
  std::unordered_map<i64, SpiritGroup> spirit_groups;
  std::map<std::pair<i64, i64>, CrystalGroup> crystal_groups;  // (chara, goddess level)
  std::unordered_map<i64, i64> route_race_turns;
  std::unordered_map<i64, RouteRaceGoal> route_races;
  std::unordered_map<i64, std::pair<i64, i64>> route_type3_goals;  // (turn, fan count)
  std::array<i64, 5> stat_caps{1200, 1200, 1200, 1200, 1200};
  std::shared_ptr<const GmResiduals> residuals;
  RaceOutcomeModel race_model;
  std::shared_ptr<const std::unordered_map<i64, u16>> skill_traits;
  std::shared_ptr<const RaceTrackIndex> race_tracks;
  std::shared_ptr<const SuccessionTables> succession;
  std::shared_ptr<const Lineages> lineages;
  std::shared_ptr<const StyleSkillGroups> style_skill_groups;
  u8 sim_mode = 1;
  std::shared_ptr<const SkillBook> skill_book;
  std::shared_ptr<const EventPoolModel> events;
  std::shared_ptr<const PostRaceEventModel> post_race;
  bool rule_switch = false;
};

// The world of this game's master.mdb, or the one text that says why there is none.
Outcome<GmWorldModel> gm_model_build(const MasterDb& db);

// Whether master.mdb is the edition the built-in fitted tables were made for: its text 1001 of
// category 6 is plain printable ASCII. A failed query counts as not.
bool gm_global_edition(const MasterDb& db);

}  // namespace velmor::engines
