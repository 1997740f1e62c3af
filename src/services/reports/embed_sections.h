// The fields of a full career report embed, section by section.
#pragma once

#include "services/reports/career_embed.h"

namespace velmor::services {

// The grade shown: the caller's label, else the grade of the score (held to 64 bits), else "G".
std::string report_grade_text(const std::optional<std::string>& grade_label, i128 rank_score);

// "Status" to "Stat". Throws AttributeError for "stats" that are no object.
DynArray summary_fields(const DynValue& report, i128 rank_score, const std::string& grade_text);

struct RaceTallies {
  std::optional<i128> races_entered;
  std::optional<i128> wins;
  std::optional<i128> g1_wins;
};

// Throws list()'s TypeError for "race_results" or "win_saddle_ids" that are no list.
RaceTallies race_tallies(const DynValue& report, const ReportCatalog* catalog);

// The ranking, the day's fans and the racing record, those that have something to say.
void append_session_sections(DynArray& fields, const DynValue& report,
                             const CareerEmbedInput& input, const RaceTallies& tallies);
// The skills (or else the learned skills), the deck and the sparks.
void append_roster_sections(DynArray& fields, const DynValue& report,
                            const CareerEmbedInput& input);

}  // namespace velmor::services
