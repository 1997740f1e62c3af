// The events that belong to no card: extra training, acupuncture, the second New Year, the summer
// camp, the raffle, the director, unique skill level-ups, the "proc" and appraisal events, the end
// of the summer camp, the Grand Live stories, the "slip" events and the crane. The program holds
// their choice sets; each becomes an event row, and the rows are grouped by family name.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/policy_tables/events/event_rows.h"
#include "engines/policy_tables/events/events_context.h"

namespace velmor::engines {

struct FamilyRowGroup {
  std::string name;
  std::vector<i64> rows;
};

// The director's four events, by story id.
inline constexpr std::array<i64, 4> kDirectorStories{400001028, 400001029, 400001026, 400001023};

// Appends the 44 rows; fails only with the text of a malformed event page.
Outcome<std::vector<FamilyRowGroup>> event_effect_table(EventsBuildContext& context,
                                                        EventRowList& rows);

// 1 where the director's story is in single_mode_story_data.
std::vector<i64> director_story_check(const EventsBuildContext& context);

}  // namespace velmor::engines
