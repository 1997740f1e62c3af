/*
 * Chooses a Legend Race from the account's two rosters and plays it. Each roster's records become
 * LegendCandidate values, legend_race_pick filters them against the day's plays and ranks the
 * rest, and legend_race_choose hands the winner to legend_race_play. When that race is done for
 * the day, the same candidates are ranked again for the other kind, and an open one marks the
 * result for a retry.
 */
#include "activities/dailies/legend_choice.h"

#include <fmt/format.h>

#include <algorithm>

#include "activities/dailies/legend_races_run.h"
#include "activities/dailies/legend_records.h"
#include "activities/dailies/race_helpers.h"
#include "activities/dailies/racing_veteran.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Plays a day allowed for a limited race while the roster memory holds no cap.
constexpr i64 kDefaultCap = 3;

// One roster: how to request it, where its reply keeps the records and their ids, and how the log
// line ends when the request fails.
struct Roster {
  std::string_view name;
  DynValue (*request)(ChoreContext&);
  std::string_view records_key;
  std::string_view id_key;
  bool limited;
  std::string_view on_failure;
};

// The permanent roster is gathered first. The sort in legend_race_pick is stable, so candidates
// equal in cleared state, grade and id keep this order.
constexpr Roster kRosters[] = {
    {"roster", legend_roster_permanent, "daily_legend_race_record_array", "daily_legend_race_id",
     false, "nothing picked"},
    {"limited roster", legend_roster_limited, "legend_race_record_array", "legend_race_id", true,
     "only the permanent bosses are ranked"},
};

// A number that cannot be read counts as 0, so one odd record does not stop the whole choice.
i64 int_or_zero_quiet(const DynValue& value) {
  try {
    return py_int_or_zero(value);
  } catch (const Error&) {
    return 0;
  }
}

// A record without a readable id gives no candidate, since there would be nothing to enter. The
// boss's final_grade is preferred; when it is missing or 0, the record's own grade is used.
std::optional<LegendCandidate> candidate_of(const DynValue& record, const Roster& roster) {
  const i64 id = int_or_zero_quiet(record[roster.id_key]);
  if (id == 0) return std::nullopt;
  const DynValue& boss = record["boss_data"];
  const bool boss_grade = boss.is_object() && boss["final_grade"].truthy();
  return LegendCandidate{
      .id = id,
      .grade = int_or_zero_quiet(boss_grade ? boss["final_grade"] : record["grade"]),
      .limited = roster.limited,
      .is_played = record["is_played"].truthy(),
      .is_cleared = record["is_cleared"].truthy()};
}

// A roster the game refuses is logged and passed over, so the other can still supply candidates.
// Errors other than GameApiError go up to the caller.
std::vector<LegendCandidate> candidates_gather(DailiesRunContext& run, ChoreContext& chore) {
  std::vector<LegendCandidate> candidates;
  for (const Roster& roster : kRosters) {
    DynValue reply;
    try {
      reply = roster.request(chore);
    } catch (const game::GameApiError& error) {
      dailies_log(run, "debug",
                  fmt::format("Legend Race: {} unavailable ({}) - {}.", roster.name,
                              optional_code_text(failure_code(error)), roster.on_failure));
      continue;
    }
    const DynValue& data = reply.is_object() ? reply["data"] : DynValue::null();
    // A reply of another shape counts as an empty roster.
    if (!data.is_object() || !data[roster.records_key].is_array()) continue;
    for (const DynValue& record : data[roster.records_key].items()) {
      if (!record.is_object()) continue;
      if (auto candidate = candidate_of(record, roster)) candidates.push_back(*candidate);
    }
  }
  return candidates;
}

// A day_done member decides even when it is false; exhausted is asked only of results that carry
// no day_done, such as those of a visit that never reached a race.
bool day_finished(const DynValue& value) {
  if (!value.is_object()) return false;
  return value.contains("day_done") ? value["day_done"].truthy() : value["exhausted"].truthy();
}

}  // namespace

std::optional<LegendCandidate> legend_race_pick(DailiesRunContext& run, i64 viewer_id,
                                                const std::vector<LegendCandidate>& candidates) {
  const i64 cap = legend_roster_cap_read(run).value_or(kDefaultCap);
  std::vector<LegendCandidate> eligible;
  for (const LegendCandidate& candidate : candidates) {
    const auto [plays, spent] = legend_day_plays(run, viewer_id, candidate.id);
    // A limited race is open below the cap: with a cap of 3, two plays leave it open and three
    // close it. A permanent race has one play, and the roster's is_played closes it even when the
    // day record knows of none.
    const bool open =
        candidate.limited ? plays < cap && !spent : plays <= 0 && !candidate.is_played && !spent;
    if (open) eligible.push_back(candidate);
  }
  // Uncleared first, then the higher grade, then the lower id.
  std::ranges::stable_sort(eligible, [](const LegendCandidate& a, const LegendCandidate& b) {
    // An uncleared race of grade 3 therefore comes before a cleared one of grade 8.
    if (a.is_cleared != b.is_cleared) return !a.is_cleared;
    if (a.grade != b.grade) return a.grade > b.grade;
    return a.id < b.id;
  });
  if (eligible.empty()) return std::nullopt;
  return eligible.front();
}

DynValue legend_race_choose(DailiesRunContext& run, ChoreContext& chore, i64 veteran_id) {
  dailies_set_chore(run.status, "Legend Races");
  // The search here only checks that a veteran exists, before any roster is requested. Without
  // one, the call with race 0 can enter nothing and returns the reason; with one, veteran_id stays
  // 0 and legend_race_play picks the veteran itself.
  if (veteran_id == 0) {
    const VeteranLoader load = [&chore] { return trained_chara_list_call(chore); };
    const auto strongest = strongest_veteran(run, load, "Legend Race", false);
    if (!strongest) return veterans_unreadable_skip(legend_race_play(run, chore, 0, 0));
  }
  const std::vector<LegendCandidate> candidates = candidates_gather(run, chore);
  const i64 viewer_id = chore.client->viewer_id();
  const auto pick = legend_race_pick(run, viewer_id, candidates);
  if (!pick) {
    dailies_log(run, "info",
                "Legend Race: none selected and none left to run today — skipping until the 11:00 "
                "ET reset.");
    return DynObject{{"completed", DynArray{}}, {"detail", "no selection"}};
  }
  dailies_log(run, "info",
              fmt::format("Legend Race: none selected - entering #{} automatically ({}{}). Pick "
                          "one on Dailies to override.",
                          pick->id, pick->is_cleared ? "already cleared once" : "not cleared yet",
                          pick->grade != 0 ? fmt::format(", grade {}", pick->grade) : ""));
  DynValue value = veterans_unreadable_skip(legend_race_play(run, chore, veteran_id, pick->id));
  // A race with plays left, or one to be retried, is returned as it is; the other kind is
  // considered only once this one is finished for the day.
  if (!day_finished(value)) return value;

  // Only the other kind is ranked again, from the rosters already fetched; the plays are read
  // afresh from the day record.
  std::vector<LegendCandidate> others;
  std::ranges::copy_if(candidates, std::back_inserter(others),
                       [&](const LegendCandidate& c) { return c.limited != pick->limited; });
  if (const auto other = legend_race_pick(run, viewer_id, others)) {
    dailies_log(run, "info",
                fmt::format("Legend Race: done with this one for today - the other Legend Race on "
                            "offer (#{}) is entered on the next run.",
                            other->id));
    // The play's own members are kept and only "skipped" is set, so the completed races still
    // reach the caller beside the request for a retry.
    DynObject changed = value.members();
    changed.set(
        "skipped",
        fmt::format("retry later: the other Legend Race (#{}) is still open today", other->id));
    value = std::move(changed);
  }
  return value;
}

}  // namespace velmor::activities
