// The "t.ev" columns of the event rows and of the support cards: row e of every row column is
// event row e, row c of every card column the card at position c of the card list.
#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "engines/policy_tables/events/event_rows.h"
#include "engines/policy_tables/events/events_context.h"
#include "engines/policy_tables/events/support_card_events.h"
#include "engines/policy_tables/section_writer.h"

namespace velmor::engines {

// fam, sid, src, owner_card, owner_tr, serve_ci and sup_slot, one cell per row.
void event_entry_arrays_store(SectionWriter& writer, const EventRowList& rows,
                              std::span<const i64> card_index_table,
                              const std::unordered_map<i64, i64>& support_story_slots);

// cards, card_index, card_chara, card_kind, servable, chain, rand, pal_meet, pal_rep, pal_unlock
// and pal_odds.
void support_card_arrays_store(SectionWriter& writer, const EventsBuildContext& context,
                               std::span<const i64> card_list,
                               std::span<const i64> card_index_table,
                               const SupportEventPools& pools);

// Each list followed by `fill` up to `width` values; a longer list keeps all its values.
std::vector<i64> padded_rows(std::span<const std::vector<i64>> lists, size_t width, i64 fill);

}  // namespace velmor::engines
