// The support-card event table: each support card's story events as event rows, matched to the
// story ids of its block of titles (or its character's), and for friend and group cards the pal
// meet, pal rep and pal unlock rows with the unlock event's choice weights.
#pragma once

#include <array>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/policy_tables/events/event_rows.h"
#include "engines/policy_tables/events/events_context.h"

namespace velmor::engines {

struct SupportEventPools {
  std::map<i64, std::vector<i64>> chain;  // row numbers; every processed card has an entry
  std::map<i64, std::vector<i64>> rand;
  std::map<i64, i64> pal_meet;
  std::map<i64, i64> pal_rep;
  std::map<i64, i64> pal_unlock;
  std::map<i64, std::array<double, 5>> pal_odds;  // exactly where pal_unlock is
};
using SupportEventIndex = SupportEventPools;

// Appends the rows of every card of the list after the placeholder at position 0.
Outcome<SupportEventPools> support_card_events_build(EventsBuildContext& context,
                                                     EventRowList& rows,
                                                     std::span<const i64> card_list);

// For each card after the first `skip`, the story ids of its chain rows, then of its rand rows.
std::vector<i64> support_story_ids(const SupportEventPools& pools, const EventRowList& rows,
                                   std::span<const i64> card_list, size_t skip = 1);

// A support card's effect table and rarity in support_card_data (0 and 1 without a row, a rarity
// of 0 read as 1). Throws TableFailure with the query's text.
struct CardEffectKey {
  i64 effect_table_id = 0;
  i64 rarity = 1;
};
CardEffectKey support_card_effect_key(const MasterDbContext& handle, i64 card);
// (energy_scale, gain_scale) of a card's events: 1 + its effects 25 and 26 at its highest level
// / 100. Throws TableFailure.
std::pair<double, double> support_event_scales(const MasterDbContext& handle, i64 card);

// Highest level 40 for rarity 1, 45 for rarity 2, else 50; the last value at or below it, 0.0
// when there is none.
Outcome<double> support_effect_at_max_level(const MasterDbContext& handle, i64 effect_table_id,
                                            i64 rarity, i64 effect_type);

}  // namespace velmor::engines
