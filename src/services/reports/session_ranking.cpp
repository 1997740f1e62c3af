/*
 * Orders the session's careers by rank score and reports the place of one of them above the best
 * few. Rows without a score count neither for the order nor for the total. The career is looked up
 * by its "run_id" in the sorted list, so its place is its index plus one.
 */
#include "services/reports/session_ranking.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"
#include "core/value/value.h"
#include "services/reports/embed_fields.h"

namespace velmor::services {
namespace {

constexpr size_t kRankingLinesShown = 5;

// `row` points into the caller's array, which must stay unchanged while the ranking is in use.
struct RankedRow {
  i128 score;
  const DynValue* row;
};

}  // namespace

std::optional<std::string> session_ranking_text(const DynArray& session_rows,
                                                const DynValue& entry) {
  std::vector<RankedRow> ranked;
  for (const DynValue& row : session_rows) {
    if (!row.is_object()) throw py_attribute_error(row, "get");
    if (row["rank_score"].truthy()) ranked.push_back({py_int_wide(row["rank_score"]), &row});
  }
  if (ranked.empty()) return std::nullopt;
  // Highest first. Equal scores keep the order of the rows and share no place: two careers at 9000
  // become first and second.
  std::ranges::stable_sort(ranked, std::greater{}, &RankedRow::score);

  // Checked only now, so a session without scores returns before a bad entry can throw.
  if (!entry.is_object()) throw py_attribute_error(entry, "get");
  const DynValue& me = entry["run_id"];
  const auto mine = std::ranges::find_if(
      ranked, [&](const RankedRow& ranked_row) { return (*ranked_row.row)["run_id"] == me; });
  const std::string place =
      mine == ranked.end() ? "?" : fmt::format("{}", mine - ranked.begin() + 1);

  std::vector<std::string> lines;
  for (size_t i = 0; i < std::min(kRankingLinesShown, ranked.size()); ++i) {
    const DynValue& row = *ranked[i].row;
    lines.push_back(fmt::format("{}. {} — {} ({})", i + 1, py_str_or(row["trainee"], "?"),
                                py_str_or(row["grade"], "?"), format_thousands(ranked[i].score)));
  }
  return fmt::format("**#{} of {}** this session\n{}", place, ranked.size(), join(lines, "\n"));
}

}  // namespace velmor::services
