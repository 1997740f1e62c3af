// The skills that the dashboard suggests for a setup's Skills-to-Buy list.
#pragma once

#include <string>
#include <vector>

#include "roster/skill_pick/skill_sources.h"

namespace velmor::roster {

struct SuggestedSkills {
  // Best first.
  std::vector<std::string> names;
  // Those of them that only events offer.
  std::vector<std::string> from_events;
};

// What the trainee can get and use, with the gold versions that her potential allows.
SuggestedSkills suggested_skill_list(const SkillData& skills, const SkillSetup& setup);

// A list in a skill's category entry, such as "surface", and the lower-case text it has to hold.
struct SkillCategoryFilter {
  std::string key;
  std::string wanted;
};

// The names that pass every filter. A skill whose entry in `categories` sets no such condition
// works everywhere, and passes.
std::vector<std::string> skill_category_filter(std::vector<std::string> names,
                                               const DynValue& categories,
                                               const std::vector<SkillCategoryFilter>& filters);

}  // namespace velmor::roster
