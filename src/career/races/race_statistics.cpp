/*
 * Keeps win, loss and clock counts for race programs in a JSON file. A finished race enters
 * through race_outcome_record, which turns it into an outcome object; the store's record then adds
 * that outcome to the program's entry under "programs" and, given a profile key, to a second entry
 * under "profiles". Both entries are changed in one document in memory, which is written back as
 * the last step. Numbers are read leniently, so a missing or odd count falls back to a default
 * instead of stopping the update.
 */
#include "career/races/race_statistics.h"

#include "career/races/race_lookups.h"
#include "career/races/race_options.h"
#include "core/files/files.h"
#include "core/files/set_aside.h"
#include "core/log/log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("runner");

constexpr size_t kRanksKept = 50;
// Stands in for a missing, zero or unreadable rank; as it is not 1, such a race counts as a loss.
constexpr i64 kUnknownRank = 99;

// What an entry remembers of the last race, when the outcome says it.
constexpr std::string_view kDetailKeys[] = {"name",
                                            "grade",
                                            "distance_m",
                                            "distance_type",
                                            "terrain",
                                            "race_type",
                                            "initial_rank",
                                            "final_rank",
                                            "clocks_used",
                                            "won_after_clock",
                                            "won_without_clock",
                                            "master_metadata",
                                            "performance_hint"};

DynValue race_stats_default() {
  return DynObject{
      {"version", 1}, {"updated_at", 0}, {"programs", DynObject{}}, {"profiles", DynObject{}}};
}

// Throws OsError for a file that cannot be read, and another Error for a damaged one.
DynValue race_stats_file_read(const Path& file) {
  std::optional<DynValue> stored = read_json_file(file, Bom::Keep);
  if (!stored) return race_stats_default();
  DynObject* document = stored->as_object();
  if (!document) throw value_error("the race statistics are not a JSON object");
  document->set_default("version", 1);
  document->set_default("programs", DynObject{});
  document->set_default("profiles", DynObject{});
  return std::move(*stored);
}

DynValue read_for_update(const Path& file, i64 now) {
  try {
    return race_stats_file_read(file);
  } catch (const OsError&) {
    // A read error says nothing about the contents, so it goes on to the caller; starting afresh
    // here would let the later write replace good counts. This handler has to stand before the one
    // for Error, which would otherwise catch OsError as well.
    throw;
  } catch (const Error&) {
    set_aside_damaged(file, static_cast<double>(now));
    return race_stats_default();
  }
}

// A member of another type is left for its owner to repair: `next_use` words the error.
DynObject& object_under(DynObject& parent, std::string_view key, std::string_view next_use) {
  DynValue& member = parent.set_default(key, DynObject{});
  if (!member.is_object()) throw py_attribute_error(member, next_use);
  return *member.as_object();
}

void race_stats_bump(DynObject& entry, std::string_view key, i64 amount = 1) {
  // A missing or unreadable count starts from 0, and a count at the top of the range stays there
  // instead of wrapping round.
  entry.set(key, saturating_add(int_or_default(entry[key], 0), amount));
}

void count_clock_use(DynObject& entry, i64 rank, const DynValue& outcome) {
  const DynValue& retry = outcome["clock_retry"];
  // py_or moves on to the second value when the first is falsy, so a direct member of the outcome
  // wins over the one in clock_retry. Outcomes built by race_outcome carry these numbers in
  // clock_retry alone.
  const i64 clocks = int_or_default(py_or(outcome["clocks_used"], retry["used"]), 0);
  const i64 first_rank =
      int_or_default(py_or(outcome["initial_rank"], retry["initial_rank"]), rank);
  const bool allowed = retry[retry.contains("user_enabled") ? "user_enabled" : "enabled"].truthy();

  race_stats_bump(entry, allowed ? "clock_policy_enabled_starts" : "clock_policy_disabled_starts");
  if (clocks != 0) {
    race_stats_bump(entry, "clock_retry_races");
    race_stats_bump(entry, "clocks_used", clocks);
  }
  // A first rank of 1 is a clean win whatever came later. First rank 4, final rank 1 and 2 clocks
  // give one more wins_after_clock, one more clock_retry_races and 2 more clocks_used; first rank
  // 4 and final rank 3 give an unrescued loss, with or without clocks.
  if (first_rank == 1) {
    race_stats_bump(entry, "clean_wins");
  } else if (rank != 1) {
    race_stats_bump(entry, "unrescued_losses");
  } else if (clocks != 0) {
    race_stats_bump(entry, "wins_after_clock");
  }
}

void describe_race(const data::RaceMap& race_map, i64 program_id, DynObject& outcome) {
  const DynValue& row = data::program_row_get(race_map, program_id);
  if (row.get("name").truthy()) outcome.set("name", row["name"]);
  if (row["distance"].truthy()) outcome.set("distance_m", py_int(row["distance"]));
  const i64 ground = py_int_or_zero(row["ground"]);
  if (ground == 1 || ground == 2) outcome.set("terrain", ground == 1 ? "turf" : "dirt");
  const std::string_view grade = race_grade_text_of(race_map, program_id);
  if (!grade.empty()) outcome.set("grade", grade);
}

// Nothing for a race without a program or a rank.
std::optional<DynValue> race_outcome(const data::RaceMap& race_map, const FinishedRace& race,
                                     const DynValue& settings) {
  const i64 program_id = quiet_int(race.program_id);
  i64 rank = quiet_int(race.final_rank);
  i64 first_rank = quiet_int(race.initial_rank);
  // The two ranks fill in for one another: final 0 and first 3 become 3 and 3. If both are below
  // 1, no rank is known and the race is not counted.
  if (rank < 1) rank = first_rank;
  if (first_rank < 1) first_rank = rank;
  if (program_id == 0 || rank < 1) return std::nullopt;

  const DynValue options = race_options_get(py_or(settings, DynObject{}), program_id, &race_map);
  DynObject outcome{
      {"program_id", program_id},
      {"rank", rank},
      {"turn", race.turn},
      {"clock_retry",
       DynObject{{"used", std::max<i64>(0, race.clocks_used)},
                 {"initial_rank", first_rank},
                 {"user_enabled", race.burn_clocks || options.get("retry").truthy()}}}};
  describe_race(race_map, program_id, outcome);
  return outcome;
}

}  // namespace

DynValue RaceStatsStore::read() const {
  return attempt([&] { return race_stats_file_read(file_); }).value_or(race_stats_default());
}

void RaceStatsStore::record(const DynValue& outcome, const std::string& profile_key,
                            i64 now) const {
  const i64 program_id = int_or_default(outcome.get("program_id"), 0);
  if (program_id == 0) return;
  const std::string program = std::to_string(program_id);
  const i64 rank = int_or_default(outcome["rank"], kUnknownRank);

  // Taken before the read and held until record returns, after the write: two writers that read
  // the same counts would otherwise lose one of the races.
  const FileLockGuard lock(file_);
  DynValue document = read_for_update(file_, now);
  DynObject& root = document.ensure_object();
  DynObject& programs = object_under(root, "programs", "setdefault");
  // object_under throws on a member of the wrong type; since the write comes last, the file then
  // keeps its former contents.
  race_stats_update(object_under(programs, program, "get"), rank, outcome, now);
  if (!profile_key.empty()) {
    DynObject& profiles = object_under(root, "profiles", "setdefault");
    DynObject& profile = object_under(profiles, profile_key, "setdefault");
    race_stats_update(object_under(profile, program, "get"), rank, outcome, now);
  }
  root.set("updated_at", now);
  write_json_file(file_, document, {.indent = 2, .line_ends = LineEnds::CrLf});
}

// The name half is put in lower case with underscores for spaces, so "Late Mile Plan" and card
// 100101 give "late_mile_plan:100101"; the colon appears when both halves have text.
std::string race_profile_key(const DynValue& card, const DynValue& name) {
  const std::string card_part = py_str_stripped(card);
  const std::string name_part = replace_all(to_lower(py_str_stripped(name)), " ", "_");
  const bool both = !card_part.empty() && !name_part.empty();
  return name_part + (both ? ":" : "") + card_part;
}

void race_stats_update(DynObject& entry, i64 rank, const DynValue& outcome, i64 now) {
  race_stats_bump(entry, "starts");
  race_stats_bump(entry, rank == 1 ? "wins" : "losses");
  count_clock_use(entry, rank, outcome);

  DynArray ranks = py_items(entry["ranks"]).all();
  ranks.emplace_back(rank);
  // Drops from the front, so the newest 50 remain: with 51 ranks the oldest one goes.
  if (ranks.size() > kRanksKept) ranks.erase(ranks.begin(), ranks.end() - kRanksKept);
  entry.set("ranks", std::move(ranks));
  entry.set("last_rank", rank);
  entry.set("last_turn", int_or_default(outcome["turn"], 0));
  entry.set("last_seen_at", now);

  for (const std::string_view key : kDetailKeys) {
    const DynValue& detail = outcome[key];
    // An outcome without this detail, or with an empty one, keeps what an earlier race left in the
    // entry.
    if (!detail.is_null() && detail != "") entry.set(key, detail);
  }
}

i64 int_or_default(const DynValue& value, i64 fallback) {
  // A zero is falsy too and gives the fallback: a rank of 0 becomes 99 in record.
  return value.truthy() ? try_int(value).value_or(fallback) : fallback;
}

void race_outcome_record(const RaceStatsStore& store, const data::RaceMap& race_map,
                         const FinishedRace& race, const DynValue& settings, const DynValue& career,
                         double now) {
  try {
    const std::optional<DynValue> outcome = race_outcome(race_map, race, settings);
    if (!outcome) return;
    const i64 card_id = py_int_or_zero(career.get("data").get("chara_info").get("card_id"));
    store.record(*outcome, race_profile_key(card_id, settings["name"]), saturating_int(now));
  } catch (const Error& error) {
    kLog.debug("race outcome recording skipped: {}", error.display());
  }
}

}  // namespace velmor::career
