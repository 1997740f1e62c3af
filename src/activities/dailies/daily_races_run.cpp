/*
 * Plays the day's Daily Races with one veteran until the cap is reached, nothing is left to try or
 * a stop comes. play first settles what an earlier run left open, then picks the veteran, reads
 * the race list, orders the tiers and works out the plays that remain. race_loop walks the tiers,
 * and the Next value of each tier_attempt tells it to walk again, go on or return the answer
 * already prepared. The failure paths share the error count, the busy tries and the tiers set
 * aside, and tickets are counted as soon as an entry is known to have landed.
 */
#include "activities/dailies/daily_races_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>

#include "activities/dailies/chores_run.h"
#include "activities/dailies/held_race.h"
#include "activities/dailies/multi_race.h"
#include "activities/dailies/race_helpers.h"
#include "activities/dailies/race_scenario.h"
#include "activities/dailies/racing_veteran.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "game/api/endpoints.h"

namespace velmor::activities {
namespace {

using data::py_int_or_zero_opt;

// The chores run counts the race list's refusals, and finds the day's spent plays, by these labels.
static_assert(kDailyRaceListLabel == kRaceListLabel);
static_assert(kDailyRaceEntryLabel.starts_with(kRacePlaysLabel) &&
              kDailyRaceMultiLabel.starts_with(kRacePlaysLabel));

constexpr i64 kDefaultTicketCap = 3;
constexpr int kRaceListCalls = 3;
// Counted for each tier over the whole visit: the first and second 208 are retried, the third sets
// the tier aside. A finished race does not reset the count.
constexpr i64 kBusyTries = 3;
// Consecutive means since the last finished race, on whichever tiers the errors fell.
constexpr i64 kMostConsecutiveErrors = 4;
constexpr i64 kAnnouncedTiers = 4;

// The Home data's playing state of a race entered whose items are not yet applied.
constexpr i64 kEnteredState = 1;

constexpr i64 kMoonlightGroup = 1;
constexpr i64 kJupiterGroup = 4;

std::string_view difficulty_name(i64 difficulty) {
  switch (difficulty) {
    case 1: return "Easy";
    case 2: return "Normal";
    case 3: return "Hard";
    case 4: return "Very Hard";
  }
  return "";
}

struct RaceRow {
  std::string name;
  i64 group_id = 0;
  i64 difficulty = 0;
};

// A row whose id gives no integer is skipped, and a later row with the same id replaces the
// earlier one. A group or difficulty that cannot be read becomes 0, which no pick matches.
std::map<i64, RaceRow> race_table_of(const DynValue& catalogue) {
  std::map<i64, RaceRow> table;
  for (const DynValue& row : catalogue.items()) {
    const auto id = try_int(row["id"]);
    if (!id) continue;
    table[*id] = {py_str(row["name"]), py_int_or_zero_opt(row["group_id"]).value_or(0),
                  py_int_or_zero_opt(row["difficulty"]).value_or(0)};
  }
  return table;
}

bool reads_non_zero(const DynValue& value) { return py_int_or_zero_opt(value).value_or(0) != 0; }

// Each cleared race is also in played, and each played one in offered. The sets keep their ids in
// ascending order, which tiers_order relies on to find the lowest and the highest.
struct RaceSets {
  std::set<i64> offered, played, cleared;
};

RaceSets race_sets_of(const DynObject& data) {
  RaceSets sets;
  for (const DynValue& item : data["daily_race_record_array"].items()) {
    if (!item.is_object() || !item["daily_race_id"].truthy()) continue;
    const auto id = try_int(item["daily_race_id"]);
    if (!id) continue;
    sets.offered.insert(*id);
    if (reads_non_zero(item["is_played"]) || reads_non_zero(item["is_cleared"])) {
      sets.played.insert(*id);
    }
    if (reads_non_zero(item["is_cleared"])) sets.cleared.insert(*id);
  }
  return sets;
}

DynObject summary_of(std::initializer_list<std::pair<std::string_view, DynValue>> members) {
  DynObject summary;
  for (const auto& [key, value] : members) summary.set(key, value);
  return summary;
}

// Where the run goes after one attempt at a tier.
enum class Next { Restart, NextTier, Answer };

// Lives for one call of daily_races_play, so its counters start anew on each visit; what must last
// longer, such as the tickets taken, is kept in the run context.
class DailyRacesRun {
 public:
  DailyRacesRun(DailiesRunContext& run, ChoreContext& chore) : run_(run), chore_(chore) {}

  DynValue play(i64 veteran_id);

 private:
  std::optional<DynValue> held_race_heal();
  void entry_on_its_way_settle(const RaceEntryNote& note);
  std::optional<DynValue> veteran_choose(i64 veteran_id);
  DynObject race_list_fetch();
  std::optional<std::vector<i64>> tiers_order(const RaceSets& sets);
  DynValue race_loop(const std::vector<i64>& tiers);
  DynValue race_loop_end(bool exhausted);
  std::string names_of(const std::vector<i64>& tiers) const;
  Next tier_attempt(i64 tier);
  Next step_failed(i64 tier, std::string_view step, std::optional<i64> code, bool entry_may_stand);
  Next by_code(i64 tier, std::optional<i64> code);
  Next set_aside(i64 tier);
  Next layout_unreadable(i64 tier, const RaceScenarioError& error);
  void race_done(DynObject record, std::string_view line);
  void tickets_taken(i64 count);
  DynValue answer(std::initializer_list<std::pair<std::string_view, DynValue>> members);

  DailiesRunContext& run_;
  ChoreContext& chore_;
  // What the search for a race left open found, null when nothing; the answers pass it on as
  // "resumed".
  DynValue held_;
  i64 veteran_id_ = 0;
  i64 style_ = 0;
  std::map<i64, RaceRow> table_;

  DynArray results_;
  // The plays this visit may still make, fixed before the first race; results_ growing to this
  // size ends the loop.
  i64 remaining_ = 0;
  std::set<i64> set_aside_;
  std::map<i64, i64> busy_tries_;
  // Errors since the last finished race. A 102 sets a tier aside without counting here, which lets
  // race_loop tell a day with nothing left from one spoilt by errors.
  i64 errors_ = 0;
  // Must be set before a method returns Next::Answer, since race_loop reads it without a test.
  std::optional<DynValue> answer_;
};

DynValue DailyRacesRun::answer(
    std::initializer_list<std::pair<std::string_view, DynValue>> members) {
  answer_ = summary_of(members);
  return *answer_;
}

// Comes before any new entry on each visit. It returns a value only in resume-only mode; otherwise
// the find stays in held_ and play goes on.
std::optional<DynValue> DailyRacesRun::held_race_heal() {
  dailies_set_chore(run_.status, "Daily Races");
  // The Home data's word that a race is held open asks for its finish once. Past its items the
  // race waits for no items, so the probe (an empty item step) would only be refused.
  const i64 playing_state = std::exchange(run_.daily_race_playing_state, 0);
  const bool finish_open = playing_state != 0;
  // State 0 sends only the probe. State 1 sends the probe, then asks for the finish if the probe
  // found nothing or was refused. State 2 skips the probe, so held_ is still null and the finish
  // is asked for directly.
  if (playing_state <= kEnteredState) held_ = half_entered_race_probe(run_, chore_, 0).value;
  if (finish_open && (held_.is_null() || held_.contains("refused"))) {
    held_ = open_race_finish(run_, chore_, 0, true);
  }
  // Taken out of the run context, so that one note is settled once. held_ has to be final by now,
  // because the note of a single entry is judged by it.
  const RaceEntryNote on_its_way = std::exchange(run_.daily_race_entry_on_its_way, {});
  if (on_its_way.races > 0) entry_on_its_way_settle(on_its_way);
  if (!run_.racing.resume_only) return std::nullopt;
  if (held_.is_null()) {
    dailies_log(run_, "debug",
                "Daily Races: no half-entered race pending — nothing to heal today.");
  }
  return summary_of({{"completed", DynArray{}},
                     {"exhausted", false},
                     {"resumed", held_},
                     {"detail", "resume-only"}});
}

// An entry was on its way when the program stopped. A race that the game held for a single entry
// took a ticket that the day's count lacks, and so did each race of a multi race that took a pass;
// without them the entry never landed.
void DailyRacesRun::entry_on_its_way_settle(const RaceEntryNote& note) {
  const i64 landed = note.passes_before ? multi_races_held(run_, chore_, note)
                     : held_.is_null()  ? 0
                                        : 1;
  if (landed == 0) {
    // An empty note takes back the announced entry; the ticket count stays as it was.
    if (run_.daily_race_entry_note) run_.daily_race_entry_note({});
    return;
  }
  tickets_taken(landed);
  dailies_log(run_, "info",
              note.passes_before
                  ? fmt::format("Daily Races: the multi race sent before the program stopped ran "
                                "{} of its {} race{} - they count toward today's plays.",
                                landed, note.races, note.races == 1 ? "" : "s")
                  : std::string("Daily Races: the race entered before the program stopped counts "
                                "toward today's plays."));
}

// Nothing returned means that veteran_id_ and style_ are set and the visit can go on; a value is
// the visit's final answer.
std::optional<DynValue> DailyRacesRun::veteran_choose(i64 veteran_id) {
  const VeteranLoader load = [this] { return trained_chara_list_call(chore_); };
  const auto no_veteran = [&](std::string_view detail) {
    return summary_of({{"completed", DynArray{}}, {"detail", detail}, {"resumed", held_}});
  };
  if (veteran_id == 0) {
    // Cleared before the search, so that the flag afterwards tells a list that could not be read
    // from an account without veterans. Only the second case logs the warning.
    run_.racing.veterans_unreadable = false;
    const auto strongest = strongest_veteran(run_, load, "Daily Races", false);
    if (!strongest) {
      if (run_.racing.veterans_unreadable) return no_veteran("veterans unreadable");
      dailies_log_once(run_, "dr-no-vet", "warning",
                       "Daily Races: this account has no veterans yet, so there is nothing to race "
                       "- skipping until one exists.");
      return no_veteran("no veteran");
    }
    veteran_id = py_int_or_zero_opt((*strongest)["trained_chara_id"]).value_or(0);
  }
  auto veteran = veteran_find(load, veteran_id);
  if (!veteran) {
    veteran = racing_veteran_fallback(run_, load, "Daily Races", "dr-vet-missing", veteran_id);
    if (!veteran) return no_veteran("racing voz missing");
    // The id has to follow the replacement, since the race entry and the search for the own
    // horse's mood both use it.
    veteran_id = py_int_or_zero_opt((*veteran)["trained_chara_id"]).value_or(0);
  }
  veteran_id_ = veteran_id;
  style_ = veteran_running_style(*veteran);
  return std::nullopt;
}

DynObject DailyRacesRun::race_list_fetch() {
  for (int call = 1;; ++call) {
    try {
      return reply_data_object(
                 chore_call_log(chore_, kDailyRaceListLabel, game::endpoint::kDailyRaceList))
          .members();
    } catch (const game::GameApiError& error) {
      // Only a 102 is asked again: refusals of calls 1 and 2 lead to a wait, the refusal of call 3
      // goes to the caller like any other code.
      if (failure_code(error) != 102 || call == kRaceListCalls || run_.stop_requested()) throw;
      dailies_log(run_, "debug",
                  fmt::format("Daily Races: the game refused the race list (102) - asking again "
                              "shortly (call {} of {}).",
                              call + 1, kRaceListCalls));
      run_.clock->human_wait();
      // A stop during the wait passes on the refusal being handled instead of sending another
      // call.
      if (run_.stop_requested()) throw;
    }
  }
}

// Returns nothing when a pick matches no offered race, so that play skips the mode; an empty list
// means that the game offered no race at all.
std::optional<std::vector<i64>> DailyRacesRun::tiers_order(const RaceSets& sets) {
  const std::string focus = ascii_lower(run_.daily_race_focus);
  const i64 difficulty = run_.daily_race_difficulty;
  const i64 group = focus == "moonlight" ? kMoonlightGroup : focus == "jupiter" ? kJupiterGroup : 0;
  const bool choice = group != 0 || difficulty != 0;

  if (!table_.empty() && choice) {
    std::vector<std::string> pick;
    if (group == kMoonlightGroup) pick.emplace_back("Moonlight Sho");
    if (group == kJupiterGroup) pick.emplace_back("Jupiter Cup");
    if (difficulty != 0) pick.emplace_back(difficulty_name(difficulty));
    std::vector<i64> played, others;
    for (const i64 id : sets.offered) {
      const auto row = table_.find(id);
      // Without a table row neither group nor difficulty is known, so the race cannot be matched
      // to the pick.
      if (row == table_.end()) continue;
      if (group != 0 && row->second.group_id != group) continue;
      if (difficulty != 0 && row->second.difficulty != difficulty) continue;
      (sets.played.contains(id) ? played : others).push_back(id);
    }
    if (played.empty() && others.empty()) {
      dailies_log_once(run_, "dr-choice-unavailable", "info",
                       fmt::format("Daily Races: your pick ({}) isn't in today's race list — "
                                   "skipping rather than racing something else. (Re-checked next "
                                   "visit; the offered set follows the game.)",
                                   join(pick, " ")));
      return std::nullopt;
    }
    const auto level = [&](i64 id) { return table_.at(id).difficulty; };
    std::ranges::stable_sort(played, [&](i64 a, i64 b) { return level(a) > level(b); });
    std::ranges::stable_sort(others, [&](i64 a, i64 b) { return level(a) < level(b); });
    // Played races come hardest first, then the easiest unplayed one. With a group pick whose
    // races 1 to 4 have difficulties 1 to 4, and 1 and 2 played, the order is 2, 1, 3. A picked
    // difficulty keeps all its matches.
    if (difficulty == 0 && others.size() > 1) others.resize(1);
    played.insert(played.end(), others.begin(), others.end());
    return played;
  }

  if (choice) {
    dailies_log(run_, "debug",
                "Daily Races: the daily_race table is unavailable, so the reward-focus/difficulty "
                "pick can't resolve — using the default (highest tier).");
  }
  std::vector<i64> tiers;
  // Without a pick the ids themselves give the order: of races 1 to 4 with 1 and 2 played, the
  // result is 2, 1, 3, so the next higher tier is only tried once the played ones are set aside.
  // With none played, the lowest offered race is the only one.
  if (!sets.played.empty()) {
    tiers.assign(sets.played.rbegin(), sets.played.rend());
    if (sets.offered.contains(*sets.played.rbegin() + 1)) {
      tiers.push_back(*sets.played.rbegin() + 1);
    }
  } else if (!sets.offered.empty()) {
    tiers.push_back(*sets.offered.begin());
  }
  return tiers;
}

void DailyRacesRun::tickets_taken(i64 count) {
  run_.daily_race_tickets_taken += count;
  // Saves the running total, not the increment.
  if (run_.daily_race_tickets_save) run_.daily_race_tickets_save(run_.daily_race_tickets_taken);
}

void DailyRacesRun::race_done(DynObject record, std::string_view line) {
  errors_ = 0;
  results_.push_back(std::move(record));
  dailies_log(run_, "info", line);
  // No pause after the last play: with 3 remaining, the wait follows the first and the second race
  // only.
  if (std::ssize(results_) < remaining_) run_.clock->human_wait();
}

// Callers raise errors_ beforehand when the failure is to count; the fourth error in a row ends
// the visit instead of moving on to the next tier.
Next DailyRacesRun::set_aside(i64 tier) {
  set_aside_.insert(tier);
  if (errors_ < kMostConsecutiveErrors) return Next::NextTier;
  dailies_log(run_, "warning", "Daily Races: too many consecutive errors — stopping.");
  answer({{"completed", results_}, {"exhausted", false}});
  return Next::Answer;
}

// The entry has gone through and its ticket is counted, but no result is recorded. The tier is set
// aside so that the visit does not spend another ticket on it, and the error limit applies as in
// set_aside.
Next DailyRacesRun::layout_unreadable(i64 tier, const RaceScenarioError& error) {
  ++errors_;
  dailies_log_once(
      run_, "dr-scenario-unreadable", "warning",
      fmt::format("Daily Races: the game's race replay is in a shape this build cannot "
                  "read ({}). The mode is skipped rather than retried; this usually "
                  "means the game updated - check for a Dovrel update.",
                  error.message()));
  set_aside_.insert(tier);
  if (errors_ < kMostConsecutiveErrors) return Next::NextTier;
  answer({{"completed", results_}, {"exhausted", false}});
  return Next::Answer;
}

// Judges by the code alone, so it is meant for an entry known to be refused or one that
// step_failed has already looked into.
Next DailyRacesRun::by_code(i64 tier, std::optional<i64> code) {
  // Leaves errors_ alone, so a visit in which the tiers all answer 102 can still end as exhausted.
  if (code == 102) return set_aside(tier);
  if (code == 208) {
    const i64 tries = ++busy_tries_[tier];
    if (tries < kBusyTries) {
      dailies_log(run_, "info",
                  fmt::format("Daily race tier {}: server busy (208) - retrying shortly (try {} "
                              "of {}).",
                              tier, tries + 1, kBusyTries));
      run_.clock->human_wait();
      return Next::Restart;
    }
    ++errors_;
    dailies_log(run_, "warning",
                fmt::format("Daily race tier {}: still busy (208) after {} tries - leaving that "
                            "tier for the next visit.",
                            tier, kBusyTries));
    return set_aside(tier);
  }
  // This code speaks for the whole day and not for the tier, so the visit ends at once, whatever
  // tiers are left.
  if (code == 1053) {
    dailies_log(run_, "info",
                fmt::format("Daily Races: the game says today's plays are spent (1053 on tier {}) "
                            "- nothing to run until the daily reset.",
                            tier));
    answer({{"completed", results_}, {"exhausted", true}, {"resumed", held_}});
    return Next::Answer;
  }
  ++errors_;
  dailies_log(
      run_, "warning",
      fmt::format("Daily race tier {} error ({}); skipping tier.", tier, optional_code_text(code)));
  return set_aside(tier);
}

// A step failed after an entry that may stand: first learn whether the race went through.
Next DailyRacesRun::step_failed(i64 tier, std::string_view step, std::optional<i64> code,
                                bool entry_may_stand) {
  if (!entry_may_stand) return by_code(tier, code);
  const ProbeOutcome probe = half_entered_race_probe(run_, chore_, style_);
  DynValue value = probe.value;
  // The finish is asked for only when the probe found nothing and had no hint of a busy or unclear
  // answer. A finish that reports a reset counts as no race found.
  if (value.is_null() && probe.hint == ProbeHint::None) {
    value = open_race_finish(run_, chore_, style_, false);
    if (value.contains("reset")) value = DynValue();
  }
  if (value.contains("rank")) {
    // Only a failed entry still lacks its ticket here. At the later steps tier_attempt has already
    // counted it, and a second count would cost the account a play.
    if (step == "race_entry") tickets_taken(1);
    race_done(DynObject{{"id", tier}, {"rank", value["rank"]}, {"resumed", true}},
              fmt::format("Daily race tier {}: {} was refused ({}) but the entry had gone through "
                          "- finished it [{}/{}].",
                          tier, step, optional_code_text(code), results_.size() + 1, remaining_));
    return Next::Restart;
  }
  // The game still holds a race that it will not finish, so no further race is entered on this
  // visit.
  if (value.contains("refused")) {
    answer({{"completed", results_},
            {"exhausted", false},
            {"detail", fmt::format("pending race refused ({})", py_str(value["refused"]))},
            {"resumed", held_}});
    return Next::Answer;
  }
  // The entry may have landed unseen. Going on to by_code would enter again after a 208 and could
  // spend a second ticket, so the visit ends. The entry note is not taken back, which leaves the
  // question to a later visit.
  if (step == "race_entry" && probe.hint != ProbeHint::None) {
    dailies_log(
        run_, "warning",
        fmt::format("Daily race tier {}: {} at race_entry, and the check for a landed entry "
                    "{} - entering nothing more this visit; the next visit finishes it if "
                    "it went through.",
                    tier, failure_reason_text(code),
                    probe.hint == ProbeHint::Busy ? "was busy too" : "could not tell either"));
    answer({{"completed", results_},
            {"exhausted", false},
            {"detail", code == 208 ? "entry unconfirmed (208)" : "entry unconfirmed (no answer)"},
            {"resumed", held_}});
    return Next::Answer;
  }
  // No race was found, or a later step failed with an unclear probe. A 208 at the entry with a
  // clear probe, for instance, now becomes an ordinary busy try.
  return by_code(tier, code);
}

// Takes one race through entry, items, start and replay check. Once the entry has succeeded, a
// refused step goes to step_failed, because the race may still be open; only an unreadable replay
// layout takes its own path.
Next DailyRacesRun::tier_attempt(i64 tier) {
  DynObject entry;
  // Sent out before the request, so that a program stopped between the entry and its reply leaves
  // a note for entry_on_its_way_settle.
  if (run_.daily_race_entry_note) run_.daily_race_entry_note(RaceEntryNote::single());
  try {
    entry =
        reply_data_object(
            chore_call_log(chore_, kDailyRaceEntryLabel, game::endpoint::kDailyRaceEntry,
                           DynObject{{"daily_race_id", tier}, {"trained_chara_id", veteran_id_}}))
            .members();
    // Counted on the reply to the entry and not at the finish, since the ticket is gone even if a
    // later step fails.
    tickets_taken(1);
  } catch (const game::GameApiError& error) {
    const std::optional<i64> code = failure_code(error);
    // A busy or lost answer does not tell whether the entry landed, so it is checked before any
    // retry and the note stays. Other refusals mean that no race was entered, and the note is
    // taken back.
    if (code == 208 || answer_lost(error)) {
      dailies_log(run_, "debug",
                  fmt::format("daily race tier {}: {} at race_entry - checking whether the entry "
                              "landed before any retry.",
                              tier, failure_reason_text(code)));
      return step_failed(tier, "race_entry", code, true);
    }
    dailies_log(run_, "debug",
                fmt::format("daily race tier {}: refused at race_entry ({}) - no race entered "
                            "(clean).",
                            tier, optional_code_text(code)));
    if (run_.daily_race_entry_note) run_.daily_race_entry_note({});
    return by_code(tier, code);
  }

  const DynValue& listed = entry["race_horse_data_array"];
  // A missing or malformed list becomes an empty one, which the mood search and the replay
  // decoding below both receive.
  const DynValue horses = listed.is_array() ? listed : DynValue(DynArray{});
  std::map<i64, i64>& items = held_items(run_, chore_);
  const auto mood = own_horse_mood(horses, veteran_id_, chore_.client->viewer_id());
  const DynArray parfait =
      parfait_use(run_, items, fmt::format("Daily race tier {}", tier), mood, ParfaitKind::Daily);
  try {
    // The item step is sent even when no parfait is used, then with an empty list.
    chore_call_log(chore_, kDailyRaceItemsLabel, game::endpoint::kItemEffect,
                   DynObject{{"item_id_array", parfait}});
  } catch (const game::GameApiError& error) {
    const std::optional<i64> code = failure_code(error);
    dailies_log(run_, "debug",
                fmt::format("daily race tier {}: refused at reflect_item_effect ({}) AFTER "
                            "race_entry succeeded - an entered race may dangle.",
                            tier, optional_code_text(code)));
    return step_failed(tier, "reflect_item_effect", code, true);
  }
  // The holding goes down by one only after the game accepted the step, so a refused use leaves it
  // unchanged; it does not fall below 0.
  if (!parfait.empty()) {
    const i64 used = py_int(parfait.front());
    held_item_set(run_, chore_, used, std::max<i64>(items[used] - 1, 0));
  }

  DynObject start;
  try {
    start = reply_data_object(chore_call_log(chore_, kDailyRaceStartLabel,
                                             game::endpoint::kDailyRaceStart,
                                             DynObject{{"running_style", style_}, {"is_short", 0}}))
                .members();
  } catch (const game::GameApiError& error) {
    const std::optional<i64> code = failure_code(error);
    dailies_log(run_, "debug",
                fmt::format("daily race tier {}: refused at race_start ({}) AFTER race_entry "
                            "succeeded (instance {}) - an entered race may dangle.",
                            tier, optional_code_text(code), py_str(entry["race_instance_id"])));
    return step_failed(tier, "race_start", code, true);
  }
  // Without a scenario there is nothing to decode or send back, so the reply is handled as a
  // failed start that has no code.
  if (!start.contains("race_scenario")) return step_failed(tier, "race_start", std::nullopt, true);

  DynArray results;
  try {
    results = race_scenario_decode(start["race_scenario"], horses.items());
  } catch (const RaceScenarioError& error) {
    // A layout fault is set aside without a retry, while other faults of the scenario first go
    // through the check for an open race.
    if (error.fault() == ScenarioFault::kLayout) return layout_unreadable(tier, error);
    return step_failed(tier, "race_start", std::nullopt, true);
  }
  DynObject checked;
  try {
    checked = reply_data_object(race_result_send_call(chore_, std::move(results))).members();
  } catch (const game::GameApiError& error) {
    return step_failed(tier, "replay_check", failure_code(error), true);
  }
  const DynValue rank = checked["rank"];
  race_done(DynObject{{"id", tier}, {"rank", rank}},
            fmt::format("Daily race tier {}: finished (rank {}) [{}/{}].", tier, py_str(rank),
                        results_.size() + 1, remaining_));
  // The walk begins again at the front, so with 3 plays left and no failure all three go to the
  // first tier.
  return Next::Restart;
}

// A restart follows a finished race or a busy try, and both are limited, so the loop ends. A pass
// over the tiers without a restart is the last one.
DynValue DailyRacesRun::race_loop(const std::vector<i64>& tiers) {
  const auto loop_over = [&] {
    return std::ssize(results_) >= remaining_ || run_.stop_requested();
  };
  for (bool walk = true; walk && !loop_over();) {
    walk = false;
    for (const i64 tier : tiers) {
      if (set_aside_.contains(tier)) continue;
      if (loop_over()) break;
      const Next next = tier_attempt(tier);
      if (next == Next::Answer) return *answer_;
      if (next == Next::Restart) {
        walk = true;
        break;
      }
    }
    if (!walk) {
      // Done for the day needs a tier set aside and no error since the last finished race. If
      // tiers 2, 1 and 3 all answer 102, the result is true; if one of them was given up as busy,
      // errors_ is 1 and a later visit may try again.
      const bool exhausted = !set_aside_.empty() && errors_ == 0;
      dailies_log(run_, "info",
                  fmt::format("Daily Races: no more attempts available.{}",
                              exhausted ? " Marking done for today." : ""));
      return race_loop_end(exhausted);
    }
  }
  // The cap or a stop ended the loop between two passes; neither is reported as exhausted.
  return race_loop_end(false);
}

DynValue DailyRacesRun::race_loop_end(bool exhausted) {
  const bool highest = run_.daily_race_focus == "auto" && run_.daily_race_difficulty == 0;
  dailies_log(run_, "info",
              fmt::format("Daily Races: ran {} ({}).", results_.size(),
                          highest ? "highest tier available" : "your pick"));
  return summary_of({{"completed", results_}, {"exhausted", exhausted}, {"resumed", held_}});
}

std::string DailyRacesRun::names_of(const std::vector<i64>& tiers) const {
  std::vector<std::string> names;
  for (const i64 tier : tiers) {
    if (std::ssize(names) == kAnnouncedTiers) break;
    const auto row = table_.find(tier);
    // A tier that the table lacks is announced by its number, as without a catalogue.
    names.push_back(row != table_.end() ? row->second.name : fmt::format("tier {}", tier));
  }
  return names.empty() ? "—" : join(names, ", ");
}

DynValue DailyRacesRun::play(i64 veteran_id) {
  if (auto healed = held_race_heal()) return *healed;

  const bool no_day_record = run_.daily_race_spent == Spent::Unknown;
  // Worked out after held_race_heal, which may just have added tickets. Without a day record the
  // counts say nothing: the cap test below is skipped, the whole cap remains and the game's own
  // refusal ends the plays.
  const i64 plays_done =
      no_day_record ? 0 : std::max<i64>(run_.daily_race_played + run_.daily_race_tickets_taken, 0);
  if (run_.daily_race_spent == Spent::Yes) {
    dailies_log(run_, "info",
                "Daily Races: the game already said today's plays are spent (1053 earlier this "
                "game day) — not probing again until the reset.");
    return summary_of({{"completed", DynArray{}},
                       {"exhausted", true},
                       {"detail", "no plays left (remembered)"},
                       {"resumed", held_}});
  }
  // Chosen before the race list is asked for, so an account without a veteran costs no such
  // request.
  if (auto skipped = veteran_choose(veteran_id)) return *skipped;

  const RaceSets sets = race_sets_of(race_list_fetch());
  table_ = race_table_of(run_.race_catalogue);
  const auto tiers = tiers_order(sets);
  if (!tiers) {
    return summary_of({{"completed", DynArray{}},
                       {"exhausted", false},
                       {"detail", "choice unavailable"},
                       {"resumed", held_}});
  }
  i64 cap = chore_.client->common_define_int("daily_race_ticket_max_num", kDefaultTicketCap);
  if (cap < 1) cap = kDefaultTicketCap;
  if (!no_day_record && plays_done >= cap) {
    dailies_log(run_, "info",
                fmt::format("Daily Races: {} of {} already ran this game day — nothing to run "
                            "until the daily reset.",
                            plays_done, cap));
    return summary_of({{"completed", DynArray{}},
                       {"exhausted", true},
                       {"detail", "cap reached earlier today"},
                       {"resumed", held_}});
  }
  // With a cap of 3, one race on record and one ticket taken by this run, 1 play remains.
  remaining_ = cap - plays_done;
  dailies_log(run_, "info",
              fmt::format("Daily Races: trying {} (style {}, cap {}).", names_of(*tiers), style_,
                          remaining_));

  // Only a front tier that is already cleared is tried as a multi race. If 3 plays remain and it
  // runs 2, race_loop enters one more; if it returns nothing, all 3 are left to single entries.
  if (!tiers->empty() && sets.cleared.contains(tiers->front())) {
    if (auto multi =
            multi_race_run(run_, chore_, {tiers->front(), veteran_id_, style_, remaining_})) {
      // Counted before the move below, which takes the list's contents away.
      tickets_taken(std::ssize(*multi));
      results_ = std::move(*multi);
    }
  }
  return race_loop(*tiers);
}

}  // namespace

DynValue daily_races_play(DailiesRunContext& run, ChoreContext& chore, i64 veteran_id) {
  return DailyRacesRun(run, chore).play(veteran_id);
}

}  // namespace velmor::activities
