// The skills that a trainee can come by in one career, known before it starts.
#pragma once

#include <string>
#include <vector>

#include "roster/skills/skill_data.h"
#include "roster/skills/skill_names.h"

namespace velmor::roster {

// A career's setup as skill planning sees it. Values that cannot be read are passed over.
struct SkillSetup {
  std::string trainee_name{};
  DynValue card_id{};
  DynValue talent_level{};
  DynArray support_card_ids{};
  // Skill names, or factors with a "name" and a "category".
  DynArray parent_factors{};
  DynArray blacklist{};
  i64 scenario_id = 0;  // 0 for any.
};

// From the members of these names; see current_selection_read.
SkillSetup skill_setup_read(const DynValue& setup, i64 scenario_id);

SkillNameSet blacklist_keys(const SkillSetup& setup);

struct TraineeSkillSources {
  // The deck's hints, her own skills, the parents' unique skills, the scenario's skills and then
  // what events hint. A name may repeat.
  std::vector<std::string> offered;
  // The unique skills that the parents pass on.
  SkillIds inherited_ids;
  // The groups of all offered skills, and of those that only events offer.
  std::set<i64> offered_groups;
  std::set<i64> profile_only_groups;

  // A skill of another scenario can only be had from a parent.
  bool allows_scenario_of(const SkillData& skills, i64 skill_id, i64 scenario_id) const;
};

TraineeSkillSources trainee_skill_sources(const SkillData& skills, const SkillSetup& setup);

}  // namespace velmor::roster
