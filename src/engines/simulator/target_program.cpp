// Which programme a race target stands for at its turn.
#include "engines/simulator/target_program.h"

#include <algorithm>

#include "engines/simulator/race_slots.h"

namespace velmor::engines {

// Takes the first programme in table order that passes every test; later matches are not looked
// at.
std::optional<i64> turn_program_scheduled(const RaceTables& tables, const RouteTarget& target,
                                          i64 chara, const std::vector<ScheduledPair>& drawn) {
  if (target.condition_kind != 0 || target.turn <= 11) return std::nullopt;
  for (const ProgramRow* row : programs_at_turn(tables, target.turn)) {
    if (!chara_may_run(tables, chara, target.turn, row->group)) continue;
    // Random group 0 needs no draw. Any other programme needs a drawn pair with both this turn and
    // this id, so a draw for another turn does not count.
    const bool scheduled = row->random_group == 0 ||
                           std::any_of(drawn.begin(), drawn.end(), [&](const ScheduledPair& p) {
                             return p.turn == target.turn && p.program_id == row->id;
                           });
    if (!scheduled) continue;
    // A programme without a race table row is passed over.
    const ProgramRow* found = race_table_row(tables, row->id);
    if (found != nullptr && found->race_group == target.condition_value) return row->id;
  }
  return std::nullopt;
}

}  // namespace velmor::engines
