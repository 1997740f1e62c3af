// Everything that skill decisions look up, built from the data folder. A SkillData never changes:
// a reload builds a new one, and any thread may read one without a lock.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/sync/guarded.h"
#include "core/value/dyn_value.h"
#include "platform/files.h"
#include "roster/skills/skill_table.h"

namespace velmor::data {
class GameDataHolder;
struct GameDataSnapshot;
}  // namespace velmor::data

namespace velmor::roster {

// When a skill works and what it does.
struct SkillTraits {
  std::vector<std::string> styles;
  std::vector<std::string> distances;
  std::vector<std::string> surfaces;
  std::vector<std::string> effects;
  i64 icon_id = 0;
};

// Skill id -> the potential level from which a trainee card's own shop sells it.
using CardSkills = std::map<i64, i64>;
using SkillNamesById = std::unordered_map<i64, std::vector<std::string>>;

// The skills that events hint, by whose event it is.
struct EventHints {
  SkillNamesById by_card;
  SkillNamesById by_chara;
  SkillNamesById by_support_card;
  SkillNamesById by_support_chara;
  SkillNamesById by_scenario;  // Under 0, the events of every scenario.
};

struct SkillData {
  SkillTable table;
  // skill_data.json as read.
  DynObject skill_rows;
  // By profile_name_key; the first row of a name counts.
  std::unordered_map<std::string, SkillTraits> traits_by_key;
  // By skill_name_key, in the order of the table.
  std::unordered_map<std::string, std::vector<i64>> skill_ids_by_name_key;
  // See "roster/skills/skill_kinds.h".
  std::map<std::string, std::set<std::string>> kinds_by_name;

  // Always holds "__fallback__".
  DynObject trainee_profiles;
  // Scenario id -> the skills worth buying there, best first.
  DynObject priority_defaults;
  std::unordered_map<i64, CardSkills> shop_sets;
  SkillNamesById support_hints;
  EventHints event_hints;
  // Support card id -> its character.
  std::unordered_map<i64, i64> support_charas;

  // These answer null, nullptr or an empty container for what is unknown.
  const DynValue& row_of(i64 skill_id) const;
  const SkillTraits* traits_of(std::string_view skill_name) const;
  const std::vector<i64>& ids_named(std::string_view skill_name) const;
  const CardSkills& card_skills(i64 card_id) const;
};

using SharedSkillData = std::shared_ptr<const SkillData>;

// The data files that a SkillData is made of; null where one is missing or damaged.
struct SkillDocuments {
  DynValue skills{};
  DynValue shop_sets{};
  DynValue support_hints{};
  DynValue priority_defaults{};
  DynValue generated_profiles{};
  DynValue profiles{};
  DynValue story_index{};
  DynValue event_texts{};
};

// Neither fails: what cannot be used is left out.
SkillData skill_table_load(const SkillDocuments& documents);
SkillData skill_data_files_load(const Path& base_folder);

// Hands out the skill data that belongs to the game data in use, to any thread.
class SkillDataCache {
 public:
  explicit SkillDataCache(const data::GameDataHolder& game_data) : game_data_(game_data) {}

  // Never null. It is built again after each reload of the game data.
  SharedSkillData current();

 private:
  struct Built {
    std::weak_ptr<const data::GameDataSnapshot> source;
    SharedSkillData skills;
  };

  const data::GameDataHolder& game_data_;
  Guarded<Built> built_;
};

}  // namespace velmor::roster
