// The trainee event table: for one trainee card, the rows of its personal, outing, secret,
// race-lock and New Year events, each with its slot in the card's list of story ids, its story
// flags and its unique skill at each rarity.
#pragma once

#include <array>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/policy_tables/events/event_rows.h"
#include "engines/policy_tables/events/events_context.h"
#include "engines/policy_tables/section_writer.h"

namespace velmor::engines {

struct TraineeEvents {
  std::vector<i64> sids;                      // distinct story ids in order of first use
  std::vector<std::pair<i64, i64>> personal;  // (row, slot)
  std::vector<std::pair<i64, i64>> outing;
  std::vector<std::pair<i64, i64>> secret;
  std::array<u8, 17> story{};
  std::array<std::pair<i64, i64>, 6> unique{};  // (skill index, level) by rarity 0 to 5
  std::array<i64, 3> lock{-1, -1, -1};          // (turn, row, slot)
  i64 new_year = -1;
  i64 acu_slot = -1;
};

// Appends the card's rows. `skill_index` maps a skill id to its position in the skills section.
Outcome<TraineeEvents> trainee_events_build(EventsBuildContext& context,
                                            const std::unordered_map<i64, i64>& skill_index,
                                            EventRowList& rows, i64 card);

// tr_cards, tr_index, tr_sids, tr_personal, tr_outing, tr_secret, tr_lock, tr_new_year,
// tr_acu_slot, tr_story and tr_unique.
void trainee_arrays_store(SectionWriter& writer, std::span<const i64> cards,
                          std::span<const TraineeEvents> trainees);

}  // namespace velmor::engines
