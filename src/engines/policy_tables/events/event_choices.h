// The choices of events as the effect coding reads them: up to five choices, each cut into one to
// four guarded segments, each segment a list of outcomes (effect lists) with a probability each.
// A value written "N/M" splits a segment into two outcomes, the first taking N and the second M.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/policy_tables/events/event_rows.h"

namespace velmor::engines {

struct ParsedSegment {
  std::vector<DynArray> outcomes;
  std::vector<double> probs;  // one per outcome
  DynArray when;              // guard entries
  bool split = false;         // two outcomes made from N/M values
};

struct ParsedChoice {
  std::vector<ParsedSegment> segments;
  i64 fallback = 0;  // the segment that applies when no guard decides
};

struct ParsedEventChoices {
  std::vector<std::vector<ParsedChoice>> events;  // one per row, at most five choices each
  i64 max_outcomes = 1;                           // over all segments of one choice together
  i64 max_effects = 1;                            // in one outcome
};

// Fails with "events: <n> segments: raise SEG_MAX" for a choice of five segments or more.
Outcome<ParsedEventChoices> parse_event_choices(const EventRowList& rows);

// A copy of the effect with its "value" set to the text.
DynValue effect_with_value(const DynValue& effect, std::string_view text);
// "N/M", each side an optional sign and ASCII digits, blanks around them allowed.
std::optional<std::pair<std::string, std::string>> split_fraction_text(std::string_view text);

}  // namespace velmor::engines
