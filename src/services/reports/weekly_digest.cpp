/*
 * Builds the weekly message from the complete list of runs. One pass splits the runs at the start
 * of the window: the recent ones give the count, the best grade and the fans, while the earlier
 * ones serve only to find out what is new on the all-time board. For that the board is worked out
 * twice, from all runs and from the earlier ones, and the two are compared. The split compares
 * stamps as texts, so it relies on them having the form that utc_iso_seconds writes.
 */
#include "services/reports/weekly_digest.h"
#include "services/notifications/career_report_json.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "core/text/text.h"
#include "core/value/lookups.h"
#include "core/value/value.h"
#include "services/history/leaderboard.h"
#include "services/reports/career_embed.h"
#include "services/reports/embed_fields.h"

namespace velmor::services {
namespace {

constexpr i64 kDigestColour = 0x2B2B2B;
constexpr size_t kBoardSize = 3;
constexpr std::string_view kNewMark = " • NEW";
constexpr std::string_view kFooter =
    "Season = calendar month • Hall of Fame archives each champion";

struct GradeOrder {
  std::string_view grade;
  int key;
};

// Each grade's order is the least rank score that earns it. The "L" grades are not ranked here.
constexpr GradeOrder kGradeOrder[] = {
    {"G", 0},      {"G+", 300},   {"F", 600},    {"F+", 900},   {"E", 1300},   {"E+", 1800},
    {"D", 2300},   {"D+", 2900},  {"C", 3500},   {"C+", 4900},  {"B", 6500},   {"B+", 8200},
    {"A", 10000},  {"A+", 12100}, {"S", 14500},  {"S+", 15900}, {"SS", 17500}, {"SS+", 19200},
    {"UG", 19600}, {"UF", 23900}, {"UE", 28800}, {"UD", 34400}, {"UC", 40700}, {"UB", 47600},
    {"UA", 55200}, {"US", 63400}};

// A grade that is no text or not in the table gets -1, just below the 0 of "G". A list or an
// object throws before that.
int grade_key(const DynValue& grade) {
  py_require_hashable(grade);
  if (!grade.is_string()) return -1;
  for (const GradeOrder& order : kGradeOrder) {
    if (order.grade == grade.text()) return order.key;
  }
  return -1;
}

// A run without a stamp gives the empty text, which sorts before the window start, so the run
// counts as earlier.
std::string stamp_of(const DynValue& run) {
  return run["ts"].truthy() ? py_str(run["ts"]) : std::string();
}

// The first grade is accepted whatever its key, so an unknown one is shown when the week has no
// better. After that only a greater key replaces it, and of equal grades the first stays.
DynValue best_grade(const std::vector<const DynValue*>& week) {
  const DynValue* best = nullptr;
  int best_key = 0;
  for (const DynValue* run : week) {
    const DynValue& grade = (*run)["grade"];
    if (!grade.truthy()) continue;
    const int key = grade_key(grade);
    if (!best || key > best_key) {
      best = &grade;
      best_key = key;
    }
  }
  return best ? *best : DynValue("—");
}

// Runs without fans add nothing; a value that int() refuses throws, and no digest is built.
i128 fans_gained(const std::vector<const DynValue*>& week) {
  i128 total = 0;
  for (const DynValue* run : week) {
    if ((*run)["fans"].truthy()) total += py_int_wide((*run)["fans"]);
  }
  return total;
}

// What makes a board entry the same in both boards. The same trainee with another score is a
// different entry.
struct BoardPair {
  DynValue trainee;
  DynValue score;
};

// The trainee is part of a comparison key, so a list or an object is refused here.
BoardPair pair_of(const DynValue& row) {
  py_require_hashable(row["trainee"]);
  return {row["trainee"], row["rank_score"]};
}

// Marks the entries that the board of the earlier runs did not have. If that board held A with
// 9000 and B with 8000, and this week adds C with 8500, only C is marked: B slips from second to
// third, but the rank is not compared.
std::string board_text(const DynArray& runs, const DynArray& earlier_runs) {
  const DynArray board = leaderboard_rows(runs, kBoardSize);
  std::vector<BoardPair> earlier;
  for (const DynValue& row : leaderboard_rows(earlier_runs, kBoardSize)) {
    earlier.push_back(pair_of(row));
  }
  std::vector<std::string> lines;
  for (const DynValue& row : board) {
    const BoardPair pair = pair_of(row);
    const bool seen = std::ranges::any_of(earlier, [&](const BoardPair& old) {
      return old.trainee == pair.trainee && old.score == pair.score;
    });
    lines.push_back(fmt::format("`#{}` **{}** — {} ({}){}", py_str(row["rank"]),
                                py_str_or(row["trainee"], "?"), py_str_or(row["grade"], "?"),
                                format_thousands(py_int_wide(row["rank_score"])),
                                seen ? "" : kNewMark));
  }
  return lines.empty() ? "—" : join(lines, "\n");
}

}  // namespace

std::optional<DynValue> leaderboard_build(const DynArray& runs, double now) {
  // The fraction of a second is cut off: for `now` = 1000000.7 the window starts at 395200. A run
  // stamped exactly then still belongs to the week.
  const std::string window_start = utc_iso_seconds(std::floor(now - kDigestInterval));
  // The week is held as pointers into `runs`, while the earlier runs are copied because the board
  // needs an array of its own.
  std::vector<const DynValue*> week;
  DynArray earlier;
  for (const DynValue& run : runs) {
    if (!run.is_object()) throw py_attribute_error(run, "get");
    if (stamp_of(run) >= window_start) {
      week.push_back(&run);
    } else {
      earlier.push_back(run);
    }
  }
  // Without a run this week there is no message, even if the all-time board has entries.
  if (week.empty()) return std::nullopt;

  const DynValue best = best_grade(week);
  const i128 fans = fans_gained(week);
  DynArray fields{embed_field("Runs completed", fmt::format("{}", week.size()), true),
                  embed_field("Best grade", py_str(best), true),
                  embed_field("Fans gained", format_thousands(fans), true),
                  embed_field("All-time leaderboard", board_text(runs, earlier), false)};
  DynObject embed{{"title", fmt::format("Velmor {} Weekly Digest", "—")},
                  {"color", kDigestColour},
                  {"fields", std::move(fields)},
                  {"footer", DynObject{{"text", kFooter}}}};
  return DynValue(DynObject{{"embeds", DynArray{std::move(embed)}}});
}

}  // namespace velmor::services
