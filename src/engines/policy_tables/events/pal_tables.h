// The pal support stories of friend and group cards ("t.pal"): per card its partners, each
// partner's story chain, the special stories (the "ny" event, a group card's finale, a friend
// card's two endings, the stories of the two passion conditions), the hint table and the tip
// draws; the stories become rows of a pal event list of their own ("t.pal.ev"), coded as the
// shared event rows are.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "engines/common/outcome.h"
#include "engines/policy_tables/events/event_effects.h"
#include "engines/policy_tables/events/event_rows.h"
#include "engines/policy_tables/events/events_context.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

struct PalEventRows {
  EventRowList rows;
  std::map<std::pair<i64, i64>, i64> index;                   // (card, story) -> row
  std::unordered_map<i64, std::pair<double, double>> scales;  // card -> (energy, gain)
};

// The row of a (card, story), added the first time; -1 for no story. Throws TableFailure.
i64 pal_event_row(EventsBuildContext& context, PalEventRows& rows, i64 card,
                  std::optional<i64> story);

// The "t.pal.ev" columns of the parsed pal rows.
void pal_event_columns_write(PackArrays& arrays, const EventChoiceTables& tables,
                             const std::vector<HintOrRow>& hint_rows,
                             std::span<const i64> owner_rows, std::span<const i64> sids);
// has_ny from t.ev.tr_story, and the t.ev columns the pal tables are read with.
Outcome<Done> pal_columns_copy(PackArrays& arrays);

// Writes every "t.pal" and "t.pal.ev" array into the events section's map; reads t.ev arrays
// already there. Fails with "pal: ..." texts or those of its readers.
Outcome<Done> pal_tables_build(EventsBuildContext& context, const SkillsSection& skills,
                               std::span<const i64> card_list,
                               std::span<const i64> card_index_table, PackArrays& arrays);

}  // namespace velmor::engines
