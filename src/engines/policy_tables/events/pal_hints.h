// What the hint events of each support card can give: the chance of a hint, its level, the card's
// stat, up to G hint groups (a skill hint or a bundle of stat gains) and a fallback bundle of stat
// gains by the card's stat. Rows follow the card ids given; a card the inputs do not describe keeps
// neutral values.
#pragma once

#include <span>
#include <vector>

#include "engines/policy_tables/events/events_context.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {

struct PalHintTable {
  std::vector<double> chance;  // [n]
  std::vector<i64> level;      // [n]
  std::vector<i64> stat;       // [n]
  std::vector<i64> gkind;      // [n, G]: 0 none, 1 skill hint, 2 stat gains
  std::vector<i64> ghint;      // [n, G] skill slot
  std::vector<i64> gskill;     // [n, G] skill index, -1 for none
  std::vector<i64> ggain;      // [n, G, 6]
  std::vector<i64> fallback;   // [n, 6]
  size_t group_slots = 0;      // G
};

// Throws TableFailure: cards.json, a query, or "pal: no hint slot for <skill id>".
PalHintTable pal_hint_table_build(EventsBuildContext& context, const SkillsSection& skills,
                                  std::span<const i64> card_ids);

}  // namespace velmor::engines
