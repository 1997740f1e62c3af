/*
 * Decides whether a Legend Race may be entered on this visit, and returns either a plan for
 * playing it or the finished answer. The work starts in settle(), which first finds out whether
 * the race is limited or daily, because the play cap and the game operations depend on that. It
 * then reads the day record, resolves a race left pending, and applies the play, pause and list
 * gates in that order. Two stores carry state between visits: a roster file naming the limited
 * races, and the day record kept per viewer and race. The free functions below the class read
 * those stores and make the game calls that finish or abandon a held race.
 */
#include "activities/dailies/legend_records.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "activities/dailies/race_helpers.h"
#include "activities/dailies/race_scenario.h"
#include "core/files/files.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "data/tables/record_values.h"

namespace velmor::activities {
namespace {

using data::py_int_or_zero_opt;

// Used when the limited list gives no ticket maximum or gives 0. A roster memory without a cap
// falls back to the same number, through the default in LegendRosterMemory.
constexpr i64 kDefaultCap = 3;
// A roster memory older than two weeks no longer says which races are the event's.
constexpr double kRosterMemoryLife = 1'209'600;
// A race that refused its entry is left alone this long.
constexpr double kClosedPause = 1'800;
// Counted across visits in the day record's "pending_tries": two visits may try to finish a
// pending race, and the third gives it up.
constexpr i64 kFinishTries = 2;
constexpr i64 kNoPlaysLeft = 1053;
constexpr i64 kNothingToRun = 102;

// The initialisers are positional, so they must follow the member order of LegendOperations: kind,
// id key, entry, items, start, check, abandon. Swapping two endpoints would still compile.
constexpr LegendOperations kLimited{"limited",
                                    "legend_race_id",
                                    game::endpoint::kLegendRaceEntry,
                                    game::endpoint::kLegendRaceItems,
                                    game::endpoint::kLegendRaceStart,
                                    game::endpoint::kLegendRaceReplayCheck,
                                    game::endpoint::kLegendRaceAbandon};
constexpr LegendOperations kDaily{"daily",
                                  "daily_legend_race_id",
                                  game::endpoint::kDailyLegendRaceEntry,
                                  game::endpoint::kDailyLegendRaceItems,
                                  game::endpoint::kDailyLegendRaceStart,
                                  game::endpoint::kDailyLegendRaceReplayCheck,
                                  game::endpoint::kDailyLegendRaceAbandon};

// A missing or unconvertible member reads as 0, so callers cannot tell it from a stored 0.
i64 int_member(const DynObject& object, std::string_view key) {
  return py_int_or_zero_opt(object[key]).value_or(0);
}

// Builds the answer of a visit that raced nothing. With exhausted true the race is over for the
// day; with false a later visit may try again.
DynObject finished(bool exhausted, std::string_view detail) {
  return DynObject{{"completed", DynArray{}},
                   {"exhausted", exhausted},
                   {"day_done", exhausted},
                   {"detail", detail}};
}

// Dereferences data_folder unchecked, so each caller must first know that the folder is set.
std::filesystem::path roster_path(const DailiesRunContext& run) {
  return *run.data_folder / data::file::kLegendLimitedRoster;
}

// A clock value that is not finite is stored as null, which the reader takes as "now", so such a
// memory does not age. A failed write is swallowed because the visit already holds the fresh list.
void roster_memory_write(DailiesRunContext& run, const std::set<i64>& ids, i64 cap) {
  DynArray listed;
  for (const i64 id : ids) listed.push_back(id);
  const double now = run.now();
  try {
    write_json_file(roster_path(run),
                    DynObject{{"ids", std::move(listed)},
                              {"cap", cap},
                              {"at", std::isfinite(now) ? DynValue(now) : DynValue()}});
  } catch (const Error&) {
    // The memory only helps when the list cannot be had; the next list writes it again.
  }
}

// A decimal id with an optional sign, or nothing.
std::optional<i64> id_of_key(std::string_view key) {
  // std::from_chars accepts a minus sign but no plus, so one plus is removed by hand; a second one
  // makes the key invalid.
  if (!key.empty() && key.front() == '+') key.remove_prefix(1);
  if (key.empty() || key.front() == '+') return std::nullopt;
  i64 id = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), id);
  // The whole key must be digits: "12a" stops at the "a" and is rejected rather than read as 12. A
  // number too large for i64 fails here too.
  if (error != std::errc{} || end != key.data() + key.size()) return std::nullopt;
  if (key.front() == '-' && key.size() == 1) return std::nullopt;
  return id;
}

// The defaults describe a daily race: not limited, one play. They stay in force unless
// kind_settle() finds the race among the limited ones.
struct Kind {
  bool limited = false;
  i64 max_plays = 1;
};

// Holds the state of one settle() call. The steps returning an optional share one convention: an
// object is the visit's final answer, and nullopt means carry on with the next gate.
class LegendRecords {
 public:
  LegendRecords(DailiesRunContext& run, ChoreContext& chore, i64 race_id, i64 style)
      : run_(run), chore_(chore), race_id_(race_id), style_(style) {}

  std::variant<LegendRacePlan, DynObject> settle();

 private:
  std::optional<DynObject> kind_settle();
  std::optional<DynObject> half_entered_finish(i64& plays);
  std::optional<DynObject> given_up();
  std::optional<DynObject> one_play_a_day_check();
  DynObject closed(const std::string& code);
  void finishing_calls(DynObject& data);

  DailiesRunContext& run_;
  ChoreContext& chore_;
  i64 race_id_;
  i64 style_;
  // Stays 0 when there is no data folder or no valid viewer id; the day record is then neither
  // read nor written.
  i64 viewer_id_ = 0;
  // Empty when there is no data folder or viewer id. Otherwise it holds what was read before the
  // list request: a memory, possibly blank, or the read error.
  std::optional<std::variant<LegendRosterMemory, StoreReadError>> memory_;
  Kind kind_;
};

// Asks the game for the limited list and falls back on the remembered roster when that request
// fails. A race found in neither is treated as daily, unless the memory itself could not be read:
// then the kind is unknown and the visit ends without entering.
std::optional<DynObject> LegendRecords::kind_settle() {
  if (run_.data_folder && chore_.client->viewer_id() >= 1) {
    memory_ = legend_roster_memory_read(run_, run_.now());
  }
  try {
    const DynObject data = reply_data_object(legend_roster_limited(chore_)).members();
    std::set<i64> ids;
    for (const DynValue& item : data["legend_race_record_array"].items()) {
      if (item.is_object()) ids.insert(py_int_or_zero_opt(item["legend_race_id"]).value_or(0));
    }
    // Items whose id is missing or unconvertible were inserted as 0 above.
    id_set_drop_zero(ids);
    i64 ticket = int_member(data, "legend_race_ticket_max_num");
    if (ticket == 0) ticket = kDefaultCap;
    // Keeps the cap at 1 or more: a reply of 5 gives 5, 0 becomes 3 through the default, and a
    // negative number becomes 1.
    const i64 cap = std::max<i64>(ticket, 1);
    // An empty list does not overwrite the remembered one. The test on memory_ only asks whether
    // there is a place to store, so a file that failed to read is replaced here as well.
    if (memory_ && !ids.empty()) roster_memory_write(run_, ids, cap);
    if (race_id_ != 0 && ids.contains(race_id_)) kind_ = {true, cap};
    return std::nullopt;
  } catch (const game::GameApiError&) {
    const auto* memory = memory_ ? std::get_if<LegendRosterMemory>(&*memory_) : nullptr;
    if (race_id_ != 0 && memory != nullptr && memory->ids.contains(race_id_)) {
      dailies_log(run_, "debug",
                  fmt::format("Legend Race: race {} was in the limited roster when it was last "
                              "readable - still treating it as limited (its tickets are most "
                              "likely spent for today).",
                              race_id_));
      kind_ = {true, memory->cap};
      return std::nullopt;
    }
    if (memory_ && std::holds_alternative<StoreReadError>(*memory_)) {
      dailies_log(run_, "warning",
                  fmt::format("Legend Race: cannot tell whether race {} is the limited event "
                              "(roster memory unreadable) - trying next visit.",
                              race_id_));
      return finished(false, "limited roster unreadable");
    }
    return std::nullopt;
  }
}

void LegendRecords::finishing_calls(DynObject& data) {
  data = legend_held_race_finish(chore_, kind_.limited, style_);
}

// Chooses the answer after a pending race was given up, by whether the game accepted the
// abandoning. Both answers are exhausted, so only the wording differs.
std::optional<DynObject> LegendRecords::given_up() {
  if (legend_day_entry(run_, viewer_id_, race_id_)["abandoned"].truthy()) {
    dailies_log(run_, "info",
                fmt::format("Legend Race: #{} ({}) has no play left today - not entering again "
                            "until the 11:00 US Eastern reset.",
                            race_id_, legend_operations(kind_.limited).kind));
    return finished(true, "no plays left (remembered)");
  }
  return finished(true, "half-entered race could not be finished");
}

// Tries to finish the race an earlier visit entered but did not complete. On success plays is
// raised in the caller too, so the cap check that follows counts this race.
std::optional<DynObject> LegendRecords::half_entered_finish(i64& plays) {
  i64 tries = int_member(legend_day_entry(run_, viewer_id_, race_id_), "pending_tries");
  if (tries >= kFinishTries) {
    // Recorded before the game is asked to abandon, so whatever it answers, later visits neither
    // try to finish this race again nor enter it.
    legend_day_record(run_, viewer_id_, race_id_, {{"pending", false}, {"spent", true}});
    if (!abandon_entered_race(run_, chore_, viewer_id_, race_id_, kind_.limited,
                              "it could not be finished")) {
      dailies_log_once(run_, fmt::format("lr-heal-gave-up-{}", race_id_), "warning",
                       fmt::format("Legend race {}: a half-entered race could not be finished - "
                                   "open the Legend Race once in the game to clear it. Not "
                                   "entered again until the reset.",
                                   race_id_));
    }
    return given_up();
  }
  tries += 1;
  // The try is stored before the game calls, so a visit that breaks off halfway still counts and
  // the tries cannot go on without end.
  legend_day_record(run_, viewer_id_, race_id_, {{"pending_tries", tries}});
  std::optional<i64> code;
  std::string text;
  try {
    DynObject data;
    finishing_calls(data);
    const i64 n = plays + 1;
    // With a cap of 3 and 2 plays recorded, n is 3 and the race is marked spent; with 0 recorded,
    // n is 1 and settle() can still return a plan for the rest.
    legend_day_record(run_, viewer_id_, race_id_,
                      {{"plays", n}, {"pending", false}, {"spent", n >= kind_.max_plays}});
    dailies_log(run_, "info",
                fmt::format("Legend race {}: finished a race left half-entered by an earlier "
                            "visit (rank {}) - no new ticket used.",
                            race_id_, py_str(data["rank"])));
    plays = n;
    return std::nullopt;
  } catch (const game::GameApiError& error) {
    // Only a game refusal sets a code. A local failure, such as a result that cannot be rebuilt,
    // leaves it empty and is reported by its text.
    code = failure_code(error);
    text = error.message();
  } catch (const Error& error) {
    text = error.message();
  }
  // The abandon request goes out only for this code, because && stops at the first false operand.
  // If the abandoning is refused, the failure is handled like any other below.
  if (code == kNoPlaysLeft &&
      abandon_entered_race(run_, chore_, viewer_id_, race_id_, kind_.limited,
                           "today's play for it is already used (1053)")) {
    legend_day_record(run_, viewer_id_, race_id_, {{"pending", false}, {"spent", true}});
    return given_up();
  }
  dailies_log(run_, "warning",
              fmt::format("Legend race {}: finishing the half-entered race was refused ({}) - try "
                          "{} of {}.",
                          race_id_, code && *code != 0 ? std::to_string(*code) : text, tries,
                          kFinishTries));
  // While the race is still marked pending the visit ends here, so no new entry is made on top of
  // it. The answer is not exhausted, which leaves the next visit free to try again or give up.
  if (legend_day_pending(run_, viewer_id_, race_id_)) {
    return finished(false, "half-entered race pending");
  }
  return std::nullopt;
}

// Daily races share one play, so a play recorded for another daily race closes this one too. If #7
// has one play today and #9 is selected, #9 is not entered.
std::optional<DynObject> LegendRecords::one_play_a_day_check() {
  if (viewer_id_ == 0) return std::nullopt;
  // Limited races have their own tickets and must not count as the shared daily play. With an
  // unreadable or expired memory this set is empty, and then no recorded race is exempt.
  std::set<i64> limited_ids;
  if (auto memory = legend_roster_memory_read(run_, run_.now());
      auto* read = std::get_if<LegendRosterMemory>(&memory)) {
    limited_ids = read->ids;
  }
  auto read = legend_day_read(run_, viewer_id_);
  const DynObject* record = std::get_if<DynObject>(&read);
  if (record == nullptr || !(*record)["races"].is_object()) return std::nullopt;
  for (const auto& [key, entry] : (*record)["races"].members()) {
    const auto other = id_of_key(key);
    if (!other || *other == race_id_ || limited_ids.contains(*other)) continue;
    if (!entry.is_object()) continue;
    if (int_member(entry.members(), "plays") > 0 || entry["spent"].truthy()) {
      dailies_log(run_, "info",
                  fmt::format("Legend Race: today's daily Legend play already went to #{} - the "
                              "daily races share one play a day, so #{} is not entered until the "
                              "11:00 US Eastern reset.",
                              *other, race_id_));
      return finished(true, "no plays left (remembered)");
    }
  }
  return std::nullopt;
}

DynObject LegendRecords::closed(const std::string& code) {
  dailies_log(run_, "debug",
              fmt::format("Legend Race: #{} was not accepting entries ({}) under 30 minutes ago - "
                          "trying again later.",
                          race_id_, code));
  DynObject result = finished(false, fmt::format("entry closed ({}), retrying later", code));
  result.set("skipped", fmt::format("retry later ({})", code));
  return result;
}

// Runs the gates in a fixed order, with those that need only stored data ahead of the daily list
// request. The kind must come first, since every later step uses kind_.
std::variant<LegendRacePlan, DynObject> LegendRecords::settle() {
  if (auto done = kind_settle()) return *done;
  const std::string kind(legend_operations(kind_.limited).kind);
  const i64 own = chore_.client->viewer_id();
  viewer_id_ = run_.data_folder && own >= 1 ? own : 0;

  if (viewer_id_ != 0) {
    // An unreadable record stops the visit, because the helpers below would have no dependable
    // count of plays already used.
    auto read = legend_day_read(run_, viewer_id_);
    if (const auto* error = std::get_if<StoreReadError>(&read)) {
      dailies_log(run_, "warning",
                  fmt::format("Legend Race: today's play record is unreadable ({}) - not entering "
                              "on a guess; trying next visit.",
                              error->message));
      return finished(false, "day record unreadable");
    }
  }
  auto [plays, spent] = legend_day_plays(run_, viewer_id_, race_id_);
  // Must come before the cap check, since finishing the pending race can use up the last play.
  if (legend_day_pending(run_, viewer_id_, race_id_)) {
    if (auto done = half_entered_finish(plays)) return *done;
  }
  // The cap and the spent mark are separate reasons to stop: a race that was given up is spent
  // even when its play count is below the cap.
  if (plays >= kind_.max_plays || spent) {
    dailies_log(run_, "info",
                fmt::format("Legend Race: #{} ({}) already ran {}/{} this game day - not entering "
                            "again until the 11:00 US Eastern reset.",
                            race_id_, kind, plays, kind_.max_plays));
    return finished(true, "no plays left (remembered)");
  }
  const LegendRacePlan plan{kind, kind_.max_plays, viewer_id_, plays, kind_.limited};
  // Limited races skip the shared-play check and the daily list, which concern daily races only.
  if (kind_.limited) {
    if (auto code = legend_entry_closed_code(run_, viewer_id_, race_id_)) return closed(*code);
    return plan;
  }
  if (auto done = one_play_a_day_check()) return *done;
  if (auto code = legend_entry_closed_code(run_, viewer_id_, race_id_)) return closed(*code);
  try {
    const std::set<i64> ids =
        daily_legend_race_ids(reply_data_object(legend_roster_permanent(chore_)).members());
    // An empty list proves nothing about the selected race, so only a list that has ids and lacks
    // this one ends the visit.
    if (!ids.empty() && !ids.contains(race_id_)) {
      dailies_log(run_, "warning",
                  fmt::format("Legend Race: race #{} is not in today's list (the event may have "
                              "ended) - nothing was entered. Pick another race on the Dailies "
                              "page, or leave it on automatic.",
                              race_id_));
      return finished(false, "selected race unavailable");
    }
  } catch (const game::GameApiError& error) {
    // Only this code ends the visit. After any other game error the list check is passed over and
    // the plan is returned, leaving the entry itself to show whether the race is open.
    if (failure_code(error) == kNothingToRun) {
      dailies_log(run_, "info",
                  "Legend Race: nothing to run today (already done, or the mode is closed) — "
                  "skipping until the 11:00 US Eastern reset.");
      return DynObject{
          {"completed", DynArray{}}, {"exhausted", true}, {"detail", "unavailable (102)"}};
    }
  }
  return plan;
}

}  // namespace

const LegendOperations& legend_operations(bool limited) { return limited ? kLimited : kDaily; }

DynValue legend_roster_permanent(ChoreContext& chore) {
  return chore_call_log(chore, "daily legend race list", game::endpoint::kDailyLegendRaceList);
}

DynValue legend_roster_limited(ChoreContext& chore) {
  return chore_call_log(chore, "legend race list", game::endpoint::kLegendRaceList);
}

std::variant<LegendRacePlan, DynObject> legend_race_records(DailiesRunContext& run,
                                                            ChoreContext& chore, i64 race_id,
                                                            i64 running_style) {
  return LegendRecords(run, chore, race_id, running_style).settle();
}

// Viewer 0 has no record, so the result is zero plays and not spent.
LegendPlays legend_day_plays(DailiesRunContext& run, i64 viewer_id, i64 race_id) {
  if (viewer_id == 0) return {};
  const DynObject entry = legend_day_entry(run, viewer_id, race_id);
  return {int_member(entry, "plays"), entry["spent"].truthy()};
}

bool legend_day_pending(DailiesRunContext& run, i64 viewer_id, i64 race_id) {
  return viewer_id != 0 && legend_day_entry(run, viewer_id, race_id)["pending"].truthy();
}

// Returns a code only while the pause lasts. For a refusal at 10,000 the race stays closed up to
// 11,799 and is open again from 11,800, because a difference of exactly 1,800 ends the pause.
std::optional<std::string> legend_entry_closed_code(DailiesRunContext& run, i64 viewer_id,
                                                    i64 race_id) {
  if (viewer_id == 0) return std::nullopt;
  const DynObject entry = legend_day_entry(run, viewer_id, race_id);
  if (int_member(entry, "closed_tries") <= 0) return std::nullopt;
  const DynValue& at = entry["closed_at"];
  // A time that is not a number counts as 0, which under an ordinary clock lies far enough back
  // for the pause to be over.
  const double closed_at = at.is_number() ? py_float(at) : 0.0;
  if (run.now() - closed_at >= kClosedPause) return std::nullopt;
  const DynValue& code = entry["closed_code"];
  return code.is_string() ? code.text() : "closed";
}

// Needs run.data_folder to be set. Only a failed read gives an error; an absent, expired or
// malformed memory gives a blank one with no ids and the default cap, which callers treat as
// knowing nothing.
std::variant<LegendRosterMemory, StoreReadError> legend_roster_memory_read(DailiesRunContext& run,
                                                                           double now) {
  ObjectFileRead read = json_object_file_read(roster_path(run), now, *run.clock);
  if (auto* error = std::get_if<StoreReadError>(&read)) return *error;
  const DynObject* memory = std::get_if<DynObject>(&read);
  if (memory == nullptr || memory->empty()) return LegendRosterMemory{};

  double at = now;
  // A null or missing time counts as now, matching what the writer stores for a clock that is not
  // finite. Other falsy values count as 0, and a value that cannot be converted discards the
  // memory.
  if (const DynValue& stamp = (*memory)["at"]; !stamp.is_null()) {
    if (!stamp.truthy()) {
      at = 0;
    } else if (const auto value = try_float(stamp)) {
      at = *value;
    } else {
      return LegendRosterMemory{};
    }
  }
  // A memory of exactly two weeks is still used; only an older one is dropped.
  if (now - at > kRosterMemoryLife) return LegendRosterMemory{};

  LegendRosterMemory result;
  if (const DynValue& ids = (*memory)["ids"]; ids.is_array()) {
    for (const DynValue& id : ids.items()) {
      const auto value = try_int(id);
      // One bad id discards the whole memory, since a partial set could make a limited race look
      // like a daily one.
      if (!value) return LegendRosterMemory{};
      result.ids.insert(*value);
    }
  } else if (ids.truthy()) {
    return LegendRosterMemory{};
  }
  // A missing or zero cap keeps the default of 3, and a negative one becomes 1. A cap that cannot
  // be converted discards the ids read above as well.
  if (const DynValue& cap = (*memory)["cap"]; cap.truthy()) {
    const auto value = py_int_or_zero_opt(cap);
    if (!value) return LegendRosterMemory{};
    result.cap = std::max<i64>(*value, 1);
  }
  return result;
}

// A blank memory still yields its default cap of 3; nothing is returned only without a data folder
// or when the read failed.
std::optional<i64> legend_roster_cap_read(DailiesRunContext& run) {
  if (!run.data_folder) return std::nullopt;
  auto memory = legend_roster_memory_read(run, run.now());
  if (const auto* read = std::get_if<LegendRosterMemory>(&memory)) return read->cap;
  return std::nullopt;
}

// Items that are not objects are skipped, and ids that cannot be read become 0 and are dropped, so
// the set can be empty even when the list is not.
std::set<i64> daily_legend_race_ids(const DynObject& data) {
  std::set<i64> ids;
  for (const DynValue& item : data["daily_legend_race_record_array"].items()) {
    if (item.is_object()) ids.insert(py_int_or_zero_opt(item["daily_legend_race_id"]).value_or(0));
  }
  id_set_drop_zero(ids);
  return ids;
}

void id_set_drop_zero(std::set<i64>& ids) { ids.erase(0); }

// Tests for the key itself, so a member that is present but null is returned and not reported as
// missing. The reference points into data, which must outlive its use.
const DynValue& race_scenario_member(const DynObject& data) {
  if (!data.contains("race_scenario")) throw Error("KeyError", "'race_scenario'");
  return data["race_scenario"];
}

// The calls must run as items, start, check, because each moves on the race the game already
// holds. No entry call is made, so no new play is requested. The item array is empty, so no items
// are chosen.
DynObject legend_held_race_finish(ChoreContext& chore, bool limited, i64 running_style) {
  const LegendOperations& ops = legend_operations(limited);
  const DynObject items =
      reply_data_object(chore_call_log(chore, "legend race items", ops.items,
                                       DynObject{{"item_id_array", DynArray{}}}))
          .members();
  const DynObject start_arguments{{"running_style", running_style}, {"is_short", 0}};
  // A daily race's check takes no arguments. A limited one must be sent the race result, rebuilt
  // below from the field in the items reply and the scenario in the start reply.
  if (!limited) {
    chore_call_log(chore, "legend race start", ops.start, start_arguments);
    return reply_data_object(chore_call_log(chore, "legend race check", ops.check)).members();
  }
  const DynValue& horses = items["race_horse_data_array"];
  // Tested before the start call, so a limited race whose result could not be rebuilt is not
  // started.
  if (!horses.is_array() || horses.items().empty()) {
    throw Error("ValueError", "no pending race field to rebuild the result from");
  }
  const DynObject start =
      reply_data_object(chore_call_log(chore, "legend race start", ops.start, start_arguments))
          .members();
  DynArray results = race_scenario_decode(race_scenario_member(start), horses.items());
  return reply_data_object(chore_call_log(chore, "legend race check", ops.check,
                                          DynObject{{"race_result_array", std::move(results)}}))
      .members();
}

// Only a game refusal turns into false, and the day record is then left as it was; other errors
// pass through to the caller. The "abandoned" mark written on success is what given_up() reads to
// choose its answer.
bool abandon_entered_race(DailiesRunContext& run, ChoreContext& chore, i64 viewer_id, i64 race_id,
                          bool limited, std::string_view reason) {
  try {
    chore_call_log(chore, "legend race abandon", legend_operations(limited).abandon);
  } catch (const game::GameApiError& error) {
    using Type = game::GameApiError::Type;
    // These kinds of failure are logged at debug level and the rest pass silently; either way the
    // caller gets false.
    switch (error.type()) {
      case Type::EdgeBlocked:
      case Type::ApiError:
      case Type::TransportRejected:
      case Type::AuthError:
        dailies_log(run, "debug",
                    fmt::format("Legend race {}: the game would not abandon the entered race ({}).",
                                race_id, optional_code_text(failure_code(error))));
        break;
      default: break;
    }
    return false;
  }
  legend_day_record(run, viewer_id, race_id, {{"abandoned", true}});
  dailies_log(run, "info",
              fmt::format("Legend race {}: {} - abandoned the entered race so nothing is left "
                          "half-entered. Not entered again until the 11:00 US Eastern reset.",
                          race_id, reason));
  return true;
}

}  // namespace velmor::activities
