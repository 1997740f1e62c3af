/*
 * Gathers the owned cards into one group per character and keeps the higher of each aptitude
 * grade.
 */
#include "roster/loop_planner/chara_groups.h"

#include <algorithm>

#include "data/routes/career_route.h"

namespace velmor::roster {

std::map<i64, CharaGroup> chara_groups_build(const std::vector<VozRecord>& records) {
  std::map<i64, CharaGroup> groups;
  for (const VozRecord& record : records) {
    CharaGroup& group = groups[data::chara_id_of_card(record.id)];
    group.records.emplace_back(record);
    if (!record.aptitudes) continue;
    // The first record with aptitudes only creates the grades; the loop below raises them, for her
    // as for later outfits.
    if (!group.aptitudes) group.aptitudes.emplace();
    for (size_t index = 0; index < kAptitudes; ++index) {
      (*group.aptitudes)[index] = std::max((*group.aptitudes)[index], (*record.aptitudes)[index]);
    }
  }
  return groups;
}

}  // namespace velmor::roster
