/*
 * Plays Daily Races against the practice game, where a race is entered, given its items, started
 * and then closed by a replay check. Some tests call daily_races_play through play(), which
 * handles the day file itself; others go through dailies_chores_run, which reads and writes that
 * file on its own. Three sources have to agree: the day file, the race the account holds and the
 * ledger of deeds. Much of the code breaks a run off at an awkward point, by a kill, a lost reply
 * or an old note, and checks that the next step neither repeats an entry nor leaves a race held.
 * The last test skips the run and asks the practice game directly.
 */
#include <gmock/gmock.h>

#include "activities/dailies/daily_race_day.h"
#include "activities/dailies/daily_races_run.h"
#include "activities/dailies/race_helpers.h"
#include "activities/dailies/race_scenario.h"
#include "activities/dailies/racing_chores.h"
#include "career/support/practice_account.h"
#include "core/json/json.h"
#include "core/time/date_time.h"
#include "game/client/live_api.h"
#include "practice/races/races_calls.h"
#include "practice/world/world.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using testing::Contains;
using testing::HasSubstr;

// The run's clock over the test's: every pause passes at once.
class TestDailiesClock final : public DailiesClock {
 public:
  explicit TestDailiesClock(ManualClock& clock) : clock_(clock) {}
  double now() override { return clock_.now(); }
  std::string today() override { return game_day_of(clock_.now()); }
  // Sleeping moves the shared clock forward, so ready times and game days computed from now() stay
  // in step with the pauses.
  void sleep(double seconds) override { clock_.advance(seconds); }
  bool human_wait() override {
    // The counter goes down before it is compared, so 1 throws at the first pause and 2 at the
    // second; having reached zero, it does not throw again.
    if (kill_at_wait && --*kill_at_wait == 0) throw Killed{};
    return false;
  }

  // Thrown at the chosen pause, as a kill would end the program there: nothing after it runs.
  struct Killed {};
  // No value means that no pause throws.
  std::optional<int> kill_at_wait;

 private:
  // The clock belongs to a base of the fixture and so outlives the run member, which owns this
  // object.
  ManualClock& clock_;
};

struct DailyRaces : career::PracticeAccount {
  DailyRaces() {
    env.base_folder = data.folder.path();
    env.master_mdb_path = data.service.master_mdb_path();
    // The two parfaits are set in the practice account and also through the api, so that both
    // sides start from the same count.
    account().items[practice::kPleasingParfait] = 2;
    api()->item_count_set(practice::kPleasingParfait, 2);
  }

  i64 viewer() { return account().viewer_id; }
  std::shared_ptr<game::LiveAccountApi> api() {
    return std::make_shared<game::LiveAccountApi>(game.client, game::PacingArea::Dailies);
  }

  // One visit's Daily Races, with the day file read before and written after, as a run does.
  DynValue play(DynObject settings = DynObject{{"daily_race_use_parfait", true}}) {
    // The context comes first because the day of the record is taken from its clock; the previous
    // visit's context is discarded here.
    run.emplace(dailies_context_new(env, viewer(), settings,
                                    std::make_unique<TestDailiesClock>(clock), {}));
    const DynObject record = daily_race_day_read(data.folder.path(), viewer(), run->today());
    // A day without a record gives an empty object, which counts as nothing played and not spent.
    run->daily_race_played = py_int_or_zero(record["played"]);
    run->daily_race_spent = record["spent"].truthy() ? Spent::Yes : Spent::No;
    run->daily_race_playing_state = account().racing.held;  // as the Home data tells it
    ChoreContext chore{.client = std::make_shared<DailiesGameClient>(api(), clock)};
    DynValue summary = daily_races_play(*run, chore, 0);
    calls = chore.calls;
    // The total joins earlier visits with this one: 1 remembered and 2 completed give 3, which
    // marks the day as spent.
    const i64 played = run->daily_race_played + std::ssize(summary["completed"].items());
    DayRecordEntries entries{{"played", played}};
    // The spent entry is written only when the game reported no plays left or the total reached
    // three; otherwise the key is left out of the entries.
    if (summary["exhausted"].truthy() || played >= 3) entries.emplace_back("spent", true);
    daily_race_day_write(data.folder.path(), viewer(), run->today(), entries);
    return summary;
  }

  std::vector<std::string> lines() {
    std::vector<std::string> found;
    for (const auto& entry : run->status.progress->lock()->log) found.push_back(entry.message);
    return found;
  }
  size_t deeds(Deed deed) { return ledger().of(deed).size(); }
  // Every race entered (or left held by hand) was run, once, or abandoned; none is left held.
  void expect_nothing_dangles(size_t held_by_hand = 0) {
    EXPECT_EQ(deeds(Deed::DailyRaceEntered) + held_by_hand,
              deeds(Deed::DailyRaceRun) + deeds(Deed::DailyRaceAbandoned));
    EXPECT_EQ(account().racing.held, 0);
  }

  DailiesEnv env;
  std::optional<DailiesRunContext> run;
  std::vector<ChoreCall> calls;
};

TEST_F(DailyRaces, PlayToTheTicketCapOnceAGameDay) {
  // 10:59 US Eastern, summer time, the day after the clock's start.
  clock.advance(85'940);
  const DynValue first = play();
  ASSERT_EQ(first["completed"].size(), 3u) << json_dumps(first);
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 3u);
  // A parfait for each race whose mood was not Great already, as long as they last.
  EXPECT_EQ(ledger().total(Deed::ItemSpent) + account().items[practice::kPleasingParfait], 2);
  EXPECT_GE(ledger().total(Deed::ItemSpent), 1);
  EXPECT_THAT(lines(), Contains("Daily Races: ran 3 (your pick)."));

  const DynValue again = play();
  // This answer comes from the day file, before any entry is tried.
  EXPECT_EQ(again["detail"], DynValue("no plays left (remembered)"));
  EXPECT_EQ(deeds(Deed::DailyRaceEntered), 3u);

  // The game itself says so when the day file knows nothing.
  std::filesystem::remove(daily_race_day_path(data.folder.path()));
  const DynValue refused = play();
  // With the file gone the run has to ask, and takes the game's refusal as the end of the day's
  // plays instead of as a failure.
  EXPECT_EQ(refused["exhausted"], DynValue(true));
  EXPECT_EQ(refused["completed"].size(), 0u);
  EXPECT_EQ(deeds(Deed::DailyRaceEntered), 3u);

  // 11:01: a new game day for both.
  clock.advance(120);
  // The record carries yesterday's date and no longer counts, and the practice game grants its
  // tickets anew.
  EXPECT_EQ(play()["completed"].size(), 3u);
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 6u);
  expect_nothing_dangles();
}

TEST_F(DailyRaces, FinishOrAbandonWhatTheGameHolds) {
  for (const std::string_view step : {"entered", "readied", "started"}) {
    // The race is placed in the account at the given step without an entry by the run, so it also
    // needs a veteran assigned by hand.
    practice::races_edit(account(), DynObject{{"race_held", step}}, static_cast<i64>(clock.now()));
    account().racing.held_veteran = account().veterans.front().id;
    // Free tickets let each step start from the same position, whatever the previous round used
    // up.
    account().racing.tickets_used = 0;
    const DynValue summary = play();
    // A rank in the resumed part shows that the held race was run to its finish.
    EXPECT_TRUE(summary["resumed"].contains("rank")) << step << json_dumps(summary);
    EXPECT_EQ(account().racing.held, 0) << step;
    // Without this the next step would meet a day remembered as spent.
    std::filesystem::remove(daily_race_day_path(data.folder.path()));
  }
  // One race was placed by hand for each of the three steps, and none of them was logged as
  // entered.
  expect_nothing_dangles(3);
  // A race past its items is finished without asking it for items first.
  EXPECT_EQ(deeds(Deed::Refused), 0u) << json_dumps(ledger().of(Deed::Refused).front().note);
}

TEST_F(DailyRaces, AKillMidRaceLeavesTheNextRunNothingTheGameRefuses) {
  const auto chores_run = [&](std::optional<int> kill_at_wait) {
    auto day_clock = std::make_unique<TestDailiesClock>(clock);
    day_clock->kill_at_wait = kill_at_wait;
    run.emplace(dailies_context_new(env, viewer(), DynObject{}, std::move(day_clock), {}));
    // The context has to be told about a held race, as a new run would learn of it after a
    // restart.
    run->daily_race_playing_state = account().racing.held;
    DailiesResults results;
    // The exception leaves the chores at the chosen pause and the results are dropped; the day
    // file and the account survive, as they would a real kill.
    try {
      dailies_chores_run(racing_chores_parts(), env, *run,
                         std::make_shared<DailiesGameClient>(api(), clock),
                         DailiesRunRequest{.daily_races = true}, results);
    } catch (const TestDailiesClock::Killed&) {
    }
  };
  // Killed in the pause after the first race, and again after the second.
  chores_run(1);
  // The count must be on disk before the pause begins, otherwise this kill would lose the first
  // race.
  EXPECT_EQ(daily_race_day_read(data.folder.path(), viewer(), run->today())["played"], DynValue(1));
  chores_run(1);
  // Two races are behind the run by now, so this undisturbed run has one left and brings the
  // record to three.
  chores_run(std::nullopt);
  const DynObject record = daily_race_day_read(data.folder.path(), viewer(), run->today());
  EXPECT_EQ(record["played"], DynValue(3));
  EXPECT_EQ(record["spent"], DynValue(true));
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 3u);
  EXPECT_EQ(deeds(Deed::Refused), 0u) << json_dumps(ledger().of(Deed::Refused).front().note);
  expect_nothing_dangles();
}

TEST_F(DailyRaces, ALostOrBusyEntryIsNeverEnteredTwice) {
  // Under both kinds the entry takes effect in the game although the run gets no success back.
  for (const practice::FaultKind kind :
       {practice::FaultKind::LoseReply, practice::FaultKind::RefuseApplied}) {
    account().racing.tickets_used = 0;
    std::filesystem::remove(daily_race_day_path(data.folder.path()));
    inject({.endpoint = "daily_race_entry", .kind = kind, .code = 208});
    const DynValue summary = play();
    ASSERT_EQ(summary["completed"].size(), 3u) << json_dumps(summary);
    // The first race is marked as resumed because the run found it held and went on with it
    // instead of entering again.
    EXPECT_EQ(summary["completed"][0]["resumed"], DynValue(true)) << json_dumps(summary);
  }
  // Two rounds of three races make six entries; a repeated entry would show up as more.
  EXPECT_EQ(deeds(Deed::DailyRaceEntered), 6u);
  for (const practice::FaultKind kind :
       {practice::FaultKind::LoseReply, practice::FaultKind::RefuseApplied}) {
    for (const std::string_view endpoint : {"daily_race_start", "daily_race_replay_check"}) {
      // Tickets and day file are reset together, since either one alone would keep the next round
      // from playing.
      account().racing.tickets_used = 0;
      std::filesystem::remove(daily_race_day_path(data.folder.path()));
      inject({.endpoint = std::string(endpoint), .kind = kind, .code = 208});
      const DynValue summary = play();
      // When a later step goes unanswered, the race may end as run or abandoned, but it must not
      // stay held.
      EXPECT_EQ(account().racing.held, 0) << endpoint << json_dumps(summary);
    }
  }
  expect_nothing_dangles();
}

TEST_F(DailyRaces, ACleredTierRunsAsOneMultiRace) {
  // The tier has to be cleared for the multi race to be offered, and the passes below pay for it.
  account().racing.cleared = {1001};
  account().racing.played = {1001};
  account().items[practice::kRacePass] = 5;
  api()->item_count_set(practice::kRacePass, 5);
  const DynValue summary = play(DynObject{});
  ASSERT_EQ(summary["completed"].size(), 3u) << json_dumps(summary);
  EXPECT_EQ(summary["completed"][0]["multi"], DynValue(true));
  // One pass goes for each race: 5 less 3 leaves 2, although the three were run together.
  EXPECT_EQ(account().items[practice::kRacePass], 2);
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 3u);
}

TEST_F(DailyRaces, TheChoresRunPlaysThemOnceAGameDay) {
  const auto chores_run = [&] {
    run.emplace(dailies_context_new(env, viewer(), DynObject{},
                                    std::make_unique<TestDailiesClock>(clock), {}));
    DailiesResults results;
    dailies_chores_run(racing_chores_parts(), env, *run,
                       std::make_shared<DailiesGameClient>(api(), clock),
                       DailiesRunRequest{.daily_races = true}, results);
    return results.results["daily_races"];
  };
  EXPECT_EQ(chores_run()["completed"].size(), 3u);
  // Here the record was written by the chores run itself, without the file handling in play().
  const DynObject record = daily_race_day_read(data.folder.path(), viewer(), run->today());
  EXPECT_EQ(record["played"], DynValue(3));
  EXPECT_EQ(record["spent"], DynValue(true));

  EXPECT_EQ(chores_run()["detail"], DynValue("no plays left (remembered)"));
  EXPECT_EQ(deeds(Deed::DailyRaceEntered), 3u);
  expect_nothing_dangles();
}

// The day file of a run killed while an entry was on its way: the next run counts what the game
// ran of it, in the form an older build wrote too, and enters nothing that the game refuses.
TEST_F(DailyRaces, AnEntryNotedOnItsWayCountsWhatTheGameRan) {
  struct Row {
    std::string_view name;
    DynObject note;
    std::string_view held;  // a race the game holds for the entry, or none
    int tickets_used, passes;
    size_t entered;  // by this run
  };
  // First row: the held race counts as 1 and two more are entered. Second row: passes fell from 3
  // to 0, so the noted entry ran 3 and nothing is left. Third row: the passes are still 3, so
  // nothing ran and three are entered. Each row ends at 3.
  const Row rows[] = {
      {"single, older build", {{"entry_on_its_way", true}}, "entered", 1, 0, 2},
      {"multi race that ran", {{"entry_on_its_way", 3}, {"passes_before_entry", 3}}, "", 3, 0, 0},
      {"multi race that never landed",
       {{"entry_on_its_way", 3}, {"passes_before_entry", 3}},
       "",
       0,
       3,
       3},
  };
  account().racing.cleared = {1001};
  account().racing.played = {1001};
  for (const Row& row : rows) {
    std::filesystem::remove(daily_race_day_path(data.folder.path()));
    if (!row.held.empty()) {
      practice::races_edit(account(), DynObject{{"race_held", row.held}},
                           static_cast<i64>(clock.now()));
    }
    account().racing.tickets_used = row.tickets_used;
    account().items[practice::kRacePass] = row.passes;
    api()->item_count_set(practice::kRacePass, row.passes);
    DayRecordEntries note{{"played", 0}};
    for (const auto& [key, value] : row.note) note.emplace_back(key, value);
    // The day is taken from the clock directly, because this row's run does not exist yet.
    daily_race_day_write(data.folder.path(), viewer(), game_day_of(clock.now()), note);
    // The ledger keeps adding up over the rows, so the entries of this run are counted as a
    // difference.
    const size_t entered = deeds(Deed::DailyRaceEntered);

    run.emplace(dailies_context_new(env, viewer(), DynObject{},
                                    std::make_unique<TestDailiesClock>(clock), {}));
    run->daily_race_playing_state = account().racing.held;
    DailiesResults results;
    dailies_chores_run(racing_chores_parts(), env, *run,
                       std::make_shared<DailiesGameClient>(api(), clock),
                       DailiesRunRequest{.daily_races = true}, results);

    EXPECT_EQ(deeds(Deed::DailyRaceEntered) - entered, row.entered) << row.name;
    const DynObject record = daily_race_day_read(data.folder.path(), viewer(), run->today());
    EXPECT_EQ(record["played"], DynValue(3)) << row.name << json_dumps(record);
    // The note has to be cleared once it is settled, or the next run would count the same entry
    // again.
    EXPECT_FALSE(record["entry_on_its_way"].truthy()) << row.name;
    EXPECT_EQ(account().racing.held, 0) << row.name;
  }
  EXPECT_EQ(deeds(Deed::Refused), 0u) << json_dumps(ledger().of(Deed::Refused).front().note);
}

TEST_F(DailyRaces, TheGameRefereesEachStep) {
  const std::shared_ptr<game::LiveAccountApi> client = api();
  // No value means that the game accepted the request.
  const auto code_of = [&](game::Endpoint endpoint, DynValue arguments) -> std::optional<i64> {
    try {
      client->request(endpoint, std::move(arguments));
      return std::nullopt;
    } catch (const game::GameApiError& error) {
      return error.result_code();
    }
  };
  const DynObject entry{{"daily_race_id", 1001}, {"trained_chara_id", account().veterans[0].id}};
  const DynValue entered = client->request(game::endpoint::kDailyRaceEntry, entry);
  EXPECT_EQ(code_of(game::endpoint::kDailyRaceEntry, entry), 102);  // one is held
  // A start is refused until the item step has been made, and that step is needed even when no
  // item is used, as the empty list below shows.
  EXPECT_EQ(code_of(game::endpoint::kDailyRaceStart, DynObject{{"running_style", 1}}), 102);
  account().items[practice::kPleasingParfait] = 0;
  EXPECT_EQ(code_of(game::endpoint::kItemEffect, DynObject{{"item_id_array", DynArray{116}}}), 205);
  client->request(game::endpoint::kItemEffect, DynObject{{"item_id_array", DynArray{}}});
  const DynValue started = client->request(game::endpoint::kDailyRaceStart,
                                           DynObject{{"running_style", 2}, {"is_short", 0}});

  // The reply to the start holds the race in encoded form, and decoding it needs the horses from
  // the reply to the entry.
  DynArray results = race_scenario_decode(started["data"]["race_scenario"],
                                          entered["data"]["race_horse_data_array"].items());
  DynArray swapped = results;
  // The game compares the results by position, so exchanging two of them is enough for a refusal;
  // the race stays held and the correct list is still accepted afterwards.
  std::swap(swapped[0], swapped[1]);
  EXPECT_EQ(
      code_of(game::endpoint::kDailyRaceReplayCheck, DynObject{{"race_result_array", swapped}}),
      205);
  const DynValue checked = client->request(game::endpoint::kDailyRaceReplayCheck,
                                           DynObject{{"race_result_array", results}});
  EXPECT_EQ(checked["data"]["rank"], results[0]["finish_order"]);
  EXPECT_EQ(code_of(game::endpoint::kDailyRaceReset, DynObject{}), 102);  // nothing held now

  account().racing.tickets_used = 3;
  EXPECT_EQ(code_of(game::endpoint::kDailyRaceEntry, entry), 1053);
  // Refused entries are not logged as entered, so the several attempts above leave a single deed.
  EXPECT_EQ(deeds(Deed::DailyRaceEntered), 1u);
  EXPECT_EQ(deeds(Deed::DailyRaceRun), 1u);
}

}  // namespace
}  // namespace velmor::activities
