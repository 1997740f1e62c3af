// The report of one banked Independent Training career: the career summary, the deck, the
// trainee's grade, fans and stats, the skills bought, and the session's figures from the status.
// It goes to the completion hook, which files it in the run history and sends it on.
#pragma once

#include <optional>
#include <string>

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct ItBankedFacts {
  DynValue chara;                 // the banked career's chara_info
  DynValue summary_skill_points;  // left after the pre-bank purchase
  DynValue status;                // the runner's status JSON
  std::optional<DynValue> finish_reply;
  i64 viewer_id = 0;
  i64 skills_bought = 0;
  i64 report_skill_points = 0;
};

// Nothing when the career's cards, fans or scenario, or the status's session length, don't read.
std::optional<DynValue> it_banked_report(const ItBankedFacts& facts);

// The grade letter of a rank score; "?" when there is none.
std::string grade_label_of(const DynValue& rank_score);
// A copy of the member when it is truthy; else the empty text.
DynValue member_or_empty(const DynValue& value, std::string_view key);

}  // namespace velmor::activities
