// The first half of the skill pick: what each skill would cost this trainee and be worth to her.
#pragma once

#include <string>
#include <vector>

#include "roster/skill_pick/aptitude_choice.h"
#include "roster/skill_pick/skill_sources.h"

namespace velmor::roster {

struct SkillPickInput {
  SkillSetup setup{};
  DynValue aptitudes{};  // Null for an unknown trainee.
  std::vector<std::string> skip_kinds{};
  // A skill that works only for other ones is left out.
  StyleDistanceSurface aim{};
  // Every skill, and not only those that the setup offers.
  bool pool_all = false;
  size_t limit = 0;  // The most picks; 0 for no limit.
};

struct SkillCandidate {
  i64 skill_id = 0;
  Skill skill{};
  // Its rank points after her aptitudes, which scale them by `multiplier`.
  i64 points = 0;
  double multiplier = 1;
  // When it works: "Front Runner A", "Turf".
  std::vector<std::string> conditions{};
  // It needs this many of the first candidates of its group.
  size_t prerequisites = 0;
  bool eligible = false;
  bool taken = false;
};

struct CandidateGroup {
  // The white grades from the lowest up, then the gold ones.
  std::vector<SkillCandidate> candidates;
  bool only_from_events = false;
};

// The groups with at least one eligible skill, in the order of the skill table.
std::vector<CandidateGroup> skill_pick_candidates(const SkillData& skills,
                                                  const SkillPickInput& input);

}  // namespace velmor::roster
