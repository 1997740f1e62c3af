#include <gmock/gmock.h>

#include "activities/dailies/last_attempts.h"
#include "activities/dailies/legend_day.h"
#include "activities/dailies/legend_races_run.h"
#include "activities/dailies/legend_records.h"
#include "activities/dailies/racing_chores.h"
#include "career/support/practice_account.h"
#include "core/json/json.h"
#include "core/time/date_time.h"
#include "data/files/file_names.h"
#include "game/client/live_api.h"
#include "practice/races/races_calls.h"

namespace velmor::activities {
namespace {

using practice::Deed;
using testing::Contains;

class LegendTestClock final : public DailiesClock {
 public:
  explicit LegendTestClock(ManualClock& clock) : clock_(clock) {}
  double now() override { return clock_.now(); }
  std::string today() override { return game_day_of(clock_.now()); }
  bool human_wait() override { return false; }
  void sleep(double seconds) override { clock_.advance(seconds); }

 private:
  ManualClock& clock_;
};

// The practice game's rosters: permanent bosses 201 (grade 6) and 202 (grade 7), which share one
// play a day, and the event's race 301 (grade 8) on three tickets.
constexpr i64 kLimitedRace = 301;
constexpr i64 kHarderBoss = 202;
constexpr i64 kEasierBoss = 201;

struct LegendRaces : career::PracticeAccount {
  LegendRaces() { env.base_folder = data.folder.path(); }

  std::shared_ptr<game::LiveAccountApi> api() {
    return std::make_shared<game::LiveAccountApi>(game.client, game::PacingArea::Dailies);
  }
  void context_new() {
    run.emplace(dailies_context_new(env, account().viewer_id, DynObject{},
                                    std::make_unique<LegendTestClock>(clock), {}));
  }

  // One dailies run with only the Legend Races on.
  DynValue chores_run(i64 race_id = 0) {
    context_new();
    DailiesResults results;
    dailies_chores_run(racing_chores_parts(), env, *run,
                       std::make_shared<DailiesGameClient>(api(), clock),
                       DailiesRunRequest{.legend_races = true, .legend_race_id = race_id}, results);
    return results.results["legend_races"];
  }

  std::vector<std::string> lines() {
    std::vector<std::string> found;
    for (const auto& entry : run->status.progress->lock()->log) found.push_back(entry.message);
    return found;
  }
  size_t deeds(Deed deed) { return ledger().of(deed).size(); }
  // Every legend race entered was run once or abandoned, and none is left held.
  void expect_nothing_dangles() {
    EXPECT_EQ(deeds(Deed::LegendRaceEntered),
              deeds(Deed::LegendRaceRun) + deeds(Deed::LegendRaceAbandoned));
    EXPECT_EQ(account().legend.held_kind, 0);
  }
  void day_record_forget() {
    std::filesystem::remove(data.folder.path() / "data" / data::file::kLegendRaceDay);
  }

  DailiesEnv env;
  std::optional<DailiesRunContext> run;
};

TEST_F(LegendRaces, EachRaceToItsAllowanceOnceAGameDay) {
  // 10:59 US Eastern, summer time, the day after the clock's start.
  clock.advance(85'940);
  const DynValue limited = chores_run();
  ASSERT_EQ(limited["completed"].size(), 3u) << json_dumps(limited);
  EXPECT_EQ(limited["completed"][0]["id"], DynValue(kLimitedRace));
  EXPECT_EQ(limited["day_done"], DynValue(true));
  EXPECT_EQ(limited["skipped"],
            DynValue("retry later: the other Legend Race (#202) is still open today"));

  const DynValue permanent = chores_run();
  ASSERT_EQ(permanent["completed"].size(), 1u) << json_dumps(permanent);
  EXPECT_EQ(permanent["completed"][0]["id"], DynValue(kHarderBoss));
  EXPECT_FALSE(permanent.contains("skipped"));

  // A later run that day enters nothing, and says so.
  const DynValue later = chores_run(kHarderBoss);
  EXPECT_EQ(later["detail"], DynValue("no plays left (remembered)"));
  const auto note = last_attempt_record(later, "Legend Race", run->today(), clock.now());
  ASSERT_TRUE(note);
  EXPECT_EQ((*note)["outcome"], DynValue("done"));
  EXPECT_EQ((*note)["text"], DynValue("Legend Race is finished for today - the next ones open "
                                      "after the 11:00 ET reset."));

  // The other boss shares the day's one play, by the day record and by the game.
  EXPECT_EQ(chores_run(kEasierBoss)["detail"], DynValue("no plays left (remembered)"));
  EXPECT_THAT(lines(), Contains("Legend Race: today's daily Legend play already went to #202 - "
                                "the daily races share one play a day, so #201 is not entered "
                                "until the 11:00 US Eastern reset."));
  day_record_forget();
  EXPECT_EQ(chores_run(kEasierBoss)["detail"], DynValue("unavailable (102)"));
  EXPECT_EQ(chores_run(kLimitedRace)["exhausted"], DynValue(true));
  EXPECT_THAT(lines(), Contains("Legend Race: already done today."));
  EXPECT_EQ(chores_run(kLimitedRace)["detail"], DynValue("no plays left (remembered)"));
  EXPECT_EQ(chores_run()["detail"], DynValue("no selection"));
  EXPECT_EQ(deeds(Deed::LegendRaceEntered), 4u);

  // 11:01: a new game day for both; the uncleared race goes first now.
  clock.advance(120);
  const size_t first = chores_run()["completed"].size();
  EXPECT_EQ(first + chores_run()["completed"].size(), 4u);
  EXPECT_EQ(deeds(Deed::LegendRaceRun), 8u);
  expect_nothing_dangles();
}

TEST_F(LegendRaces, TheEventsRaceIsRefusedOutsideItsEvent) {
  // A first run remembers the event's roster.
  EXPECT_EQ(chores_run(kHarderBoss)["completed"].size(), 1u);
  practice::races_edit(account(), DynObject{{"legend_event_open", false}},
                       static_cast<i64>(clock.now()));
  EXPECT_EQ(chores_run()["detail"], DynValue("no selection"));
  EXPECT_THAT(lines(), Contains("Legend Race: limited roster unavailable (2101) - only the "
                                "permanent bosses are ranked."));

  // Chosen by hand, the remembered event race is tried, refused, and tried again only after 30
  // minutes; the third refusal leaves it for the day.
  const DynValue first = chores_run(kLimitedRace);
  EXPECT_EQ(first["skipped"], DynValue("retry later (205)")) << json_dumps(first);
  EXPECT_EQ(chores_run(kLimitedRace)["detail"], DynValue("entry closed (205), retrying later"));
  clock.advance(1'800);
  EXPECT_EQ(chores_run(kLimitedRace)["exhausted"], DynValue(false));
  clock.advance(1'800);
  EXPECT_EQ(chores_run(kLimitedRace)["exhausted"], DynValue(true));
  EXPECT_EQ(chores_run(kLimitedRace)["detail"], DynValue("no plays left (remembered)"));
  EXPECT_EQ(deeds(Deed::LegendRaceEntered), 1u);
  expect_nothing_dangles();
}

TEST_F(LegendRaces, ALostOrBusyEntryIsNeverEnteredTwice) {
  for (const practice::FaultKind kind :
       {practice::FaultKind::LoseReply, practice::FaultKind::RefuseApplied}) {
    account().legend = {};
    day_record_forget();
    inject({.endpoint = "legend_race_entry", .kind = kind, .code = 208});
    const DynValue refused = chores_run(kLimitedRace);
    EXPECT_EQ(refused["detail"],
              DynValue(kind == practice::FaultKind::LoseReply ? "refused at race_entry (None)"
                                                              : "refused at race_entry (208)"))
        << json_dumps(refused);
    // The next visit finishes the race the game holds, then plays what is left.
    EXPECT_EQ(chores_run(kLimitedRace)["completed"].size(), 2u);
    EXPECT_THAT(
        lines(),
        Contains(testing::StartsWith("Legend race 301: finished a race left half-entered")));
    EXPECT_EQ(account().legend.held_kind, 0);
  }
  EXPECT_EQ(deeds(Deed::LegendRaceEntered), 6u);
  EXPECT_EQ(deeds(Deed::LegendRaceRun), 6u);
  expect_nothing_dangles();
}

TEST_F(LegendRaces, ARaceHeldByAClosedProgramIsFinishedOnceAndTheDaysGoOn) {
  // 10:59 US Eastern: the reset is a minute away.
  clock.advance(85'940);
  const i64 veteran = account().veterans[0].id;
  const auto killed_after_entry = [&](game::Endpoint entry, DynObject arguments) {
    arguments.set("trained_chara_id", veteran);
    api()->request(entry, std::move(arguments));
  };
  killed_after_entry(game::endpoint::kLegendRaceEntry, DynObject{{"legend_race_id", kLimitedRace}});
  const DynValue limited = chores_run(kLimitedRace);
  EXPECT_EQ(limited["completed"].size(), 2u) << json_dumps(limited);
  EXPECT_EQ(limited["day_done"], DynValue(true));
  EXPECT_THAT(lines(),
              Contains(testing::StartsWith("Legend race 301: finished a race left half-entered")));
  EXPECT_EQ(deeds(Deed::LegendRaceRun), 3u);

  // Held across the reset, a daily race is finished on the new day and counts as its play.
  killed_after_entry(game::endpoint::kDailyLegendRaceEntry,
                     DynObject{{"daily_legend_race_id", kHarderBoss}});
  clock.advance(120);
  EXPECT_EQ(chores_run(kHarderBoss)["plays"], DynValue(1));
  EXPECT_EQ(deeds(Deed::LegendRaceRun), 4u);

  // The next day plays its four. The game refused only the two entries that found a race held
  // (and, as any day, the daily list once the day's play was used): no finishing step.
  clock.advance(86'400);
  const size_t first = chores_run()["completed"].size();
  EXPECT_EQ(first + chores_run()["completed"].size(), 4u);
  EXPECT_EQ(deeds(Deed::LegendRaceRun), 8u);
  std::vector<std::string> refused;
  for (const auto& refusal : ledger().of(Deed::Refused)) {
    if (!refusal.note.starts_with("daily_legend_race_list:")) refused.push_back(refusal.note);
  }
  EXPECT_THAT(refused,
              testing::ElementsAre("legend_race_entry: a legend race is still held",
                                   "daily_legend_race_entry: a legend race is still held"));
  expect_nothing_dangles();
}

TEST_F(LegendRaces, AHeldRaceOfTheOtherKindIsFinishedWithoutTakingThisRacesPlay) {
  api()->request(game::endpoint::kDailyLegendRaceEntry,
                 DynObject{{"daily_legend_race_id", kHarderBoss},
                           {"trained_chara_id", account().veterans[0].id}});
  const DynValue limited = chores_run(kLimitedRace);
  EXPECT_EQ(limited["completed"].size(), 3u) << json_dumps(limited);
  EXPECT_THAT(lines(), Contains(testing::StartsWith("Legend Race: finished a daily race left "
                                                    "half-entered by an earlier run")));
  // The daily play went to the finished race, in the game.
  EXPECT_EQ(chores_run(kHarderBoss)["detail"], DynValue("unavailable (102)"));
  EXPECT_EQ(deeds(Deed::LegendRaceRun), 4u);
  expect_nothing_dangles();
}

TEST_F(LegendRaces, TheGameRefereesEachStep) {
  const std::shared_ptr<game::LiveAccountApi> client = api();
  const auto code_of = [&](game::Endpoint endpoint, DynValue arguments) -> std::optional<i64> {
    try {
      client->request(endpoint, std::move(arguments));
      return std::nullopt;
    } catch (const game::GameApiError& error) {
      return error.result_code();
    }
  };
  namespace ep = game::endpoint;
  const i64 veteran = account().veterans[0].id;
  const DynObject limited{{"legend_race_id", kLimitedRace}, {"trained_chara_id", veteran}};
  const DynObject boss{{"daily_legend_race_id", kEasierBoss}, {"trained_chara_id", veteran}};
  client->request(ep::kLegendRaceEntry, limited);
  EXPECT_EQ(code_of(ep::kDailyLegendRaceEntry, boss), 102);  // one is held
  EXPECT_EQ(code_of(ep::kDailyLegendRaceAbandon, DynObject{}), 102);
  EXPECT_EQ(code_of(ep::kLegendRaceStart, DynObject{{"running_style", 1}}), 102);
  client->request(ep::kLegendRaceAbandon, DynObject{});
  EXPECT_EQ(deeds(Deed::LegendRaceAbandoned), 1u);

  client->request(ep::kDailyLegendRaceEntry, boss);
  client->request(ep::kDailyLegendRaceAbandon, DynObject{});
  EXPECT_EQ(code_of(ep::kDailyLegendRaceEntry, boss), 1053);  // the abandoned play is used
  EXPECT_EQ(code_of(ep::kDailyLegendRaceList, DynObject{}), 102);
  for (int ticket = 2; ticket <= 3; ++ticket) {
    client->request(ep::kLegendRaceEntry, limited);
    client->request(ep::kLegendRaceAbandon, DynObject{});
  }
  EXPECT_EQ(code_of(ep::kLegendRaceEntry, limited), 1053);
  practice::races_edit(account(), DynObject{{"legend_event_open", false}},
                       static_cast<i64>(clock.now()));
  EXPECT_EQ(code_of(ep::kLegendRaceList, DynObject{}), 2101);
  EXPECT_EQ(code_of(ep::kLegendRaceEntry, limited), 205);
}

}  // namespace
}  // namespace velmor::activities
