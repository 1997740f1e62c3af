// The coding of event choices into the fixed-shape arrays of the engine's tables: per event five
// choice slots, per choice four segment slots with two guards each, a run of outcome slots with
// their probabilities, and per outcome a run of effects coded as (kind, target, amount). Support
// cards' event bonuses are scaled into the values here.
#pragma once

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/policy_tables/events/event_rows.h"
#include "engines/policy_tables/master_db.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

using SkillGroupMemo = std::unordered_map<i64, std::pair<i64, i64>>;

// A choice among up to four skill hints: (skill slot, hint level) pairs, (-1, -1) where unused.
using HintOrRow = std::array<std::pair<i64, i64>, 4>;

struct EffectParseContext {
  std::vector<HintOrRow> hint_rows;
  const SkillsSection* skills = nullptr;
  const MasterDbContext* handle = nullptr;
  SkillGroupMemo skill_groups;  // skill id -> (group_id, rarity)
};

// Flat, row-major, the event row first: [N], [N, 5], [N, 5, 4], [N, 5, 4, 2, 2], [N, 5, A] and
// [N, 5, A, B].
struct EventChoiceTables {
  std::vector<i64> n_choice, n_seg, seg_prior, seg_n;
  std::vector<i64> seg_when, seg_other;  // 0 or 1
  std::vector<i64> seg_guard, seg_static;
  std::vector<double> prob;
  std::vector<i64> kind, tgt, amt, best;
  i64 max_outcomes = 1;
  i64 max_effects = 1;
};
using EventRows = EventChoiceTables;

// The crane hint slot codes "crane_hint" effects of crane rows; the pal tables pass -1.
Outcome<EventChoiceTables> parse_event_effects(const EventRowList& rows,
                                               EffectParseContext& context, i64 crane_hint_slot);

// The (group_id, rarity) of a skill in skill_data, asked once per id: without a row the id / 10
// (rounded down) and rarity 1, a rarity of 0 read as 1. Throws TableFailure.
std::pair<i64, i64> skill_group_of(const MasterDbContext& handle, SkillGroupMemo& memo, i64 skill);

// The first integer of the value's text form, or the fallback.
i64 value_int_or(const DynValue* value, i64 fallback);
// The same of a true member, or the fallback.
i64 map_get_int_or(const DynValue& value, std::string_view key, i64 fallback);

// The choices, segments and outcomes that both event sections hold: n_choice to amt, but for
// seg_other.
void event_outcome_arrays_store(SectionWriter& writer, const EventChoiceTables& tables);
// n_choice to best into "t.ev": the arrays above with seg_other and best.
void event_choice_arrays_store(SectionWriter& writer, const EventChoiceTables& tables);
// The hint rows as [R, 4, 2]; one row of -1 when there is none.
void hint_rows_store(SectionWriter& writer, const std::vector<HintOrRow>& rows);

}  // namespace velmor::engines
