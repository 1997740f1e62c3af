/*
 * Checks how the dailies spend event roulette coins, at three depths. The fixture tests drive
 * run_dailies against a practice account whose saved state and ledger carry over from run to run,
 * so the order of runs within a test matters. The event_now_take test hands a queued press to an
 * in-memory account sink and looks at both the returned request and the state left behind. The
 * plan tests call event_spin_plan_draw directly with a fixed time, day and roll, which makes each
 * defer decision reproducible.
 */
#include "activities/dailies/event_spin_plan.h"

#include <fmt/format.h>
#include "activities/dailies/chores_run.h"
#include "activities/dailies/racing_chores.h"
#include "activities/dailies/story_event_state.h"
#include "activities/support/practice_dailies.h"

#include "core/error.h"
#include "core/time/date_time.h"

namespace velmor::activities {
namespace {

using practice::Deed;

struct EventRun : PracticeDailies {
  void run_with_chores(DailiesRunRequest request) {
    // The practice services get the real racing chores here, and the master data path comes from
    // the fixture's data service.
    DailiesRunnerServices parts = services();
    parts.chores_run = chores_run_of(racing_chores_parts());
    parts.master_mdb_path = [this] { return data.service.master_mdb_path(); };
    ASSERT_TRUE(dailies_run_begin(env.status));
    run_dailies(parts, env, request, true);
  }
  // Queues the press in the account's saved state, stamped with the test clock, so it has to come
  // before the run that should take it.
  void press_event_now() {
    accounts.states.account_state_update(
        slug(), [this](DynValue& state) { event_run_request_queue(state, clock.now()); });
  }
  // Adds up the subjects of the spin entries rather than counting the entries: two entries with
  // subjects 5 and 2 make 7.
  i64 spun() {
    i64 spins = 0;
    for (const auto& entry : ledger().of(Deed::RouletteSpun)) spins += entry.subject;
    return spins;
  }
  DynObject results() { return env.status.progress->lock()->results; }
};

TEST_F(EventRun, AWaitingPressIsTakenOnceAndSpendsEveryCoinThroughTheRunner) {
  press_event_now();
  // The chore is switched off on purpose: only the queued press can make this run work the event.
  run_with_chores({.settings = DynObject{{"event_chores", false}}});
  EXPECT_TRUE(state()["event_run_request"].is_null());
  EXPECT_THAT(log_lines(),
              testing::Contains("Event: Run event now - the event's missions, stories and every "
                                "roulette coin on this run."));
  const DynValue event = results()["event_chores"];
  EXPECT_EQ(event["event_now"], true);
  EXPECT_EQ(event["missions"], 4);
  EXPECT_EQ(event["coins_left"], 0);
  EXPECT_EQ(spun(), 7);
  EXPECT_EQ(state()["event_chores_seen"]["spin_day"], game_day_of(clock.now()));

  // The press is gone: a later run that day with the event chores off leaves the event alone.
  run_with_chores({.settings = DynObject{{"event_chores", false}}});
  EXPECT_FALSE(results().contains("event_chores"));
  EXPECT_EQ(spun(), 7);
  EXPECT_THAT(ledger().refusals(), testing::IsEmpty());
}

// Three runs on one game day: the first earns the points, the second meets the refusal, the third
// must remember it. The shared saved state is what links them.
TEST_F(EventRun, AnOrdinaryRunWorksTheStoryEventAndLaterRunsSkipTheEpisodeRefusedToday) {
  const DailiesRunRequest spend_all{.settings = DynObject{{"event_spin_all", true}}};
  run_with_chores(spend_all);
  EXPECT_EQ(results()["event_chores"]["missions"], 4);
  EXPECT_EQ(spun(), 7);

  run_with_chores(spend_all);  // The points of the first run open the episode the game refuses.
  EXPECT_EQ(results()["event_chores"]["stories"]["refused"],
            R"({"episode": 100104, "code": 102})"_json);
  // Still 0 in the run that meets the refusal; it becomes 1 in the next run, which lists episode
  // 100104 under refused_today.
  EXPECT_EQ(env.refused_episodes, 0);

  run_with_chores(spend_all);
  EXPECT_EQ(env.refused_episodes, 1);
  EXPECT_EQ(results()["event_chores"]["stories"]["refused_today"], R"([100104])"_json);
  // Still one refusal after the third run, so the episode was not requested a second time.
  EXPECT_EQ(ledger().refusals().size(), 1u);
  EXPECT_EQ(results()["event_chores"]["coins_left"], 0);
}

// Only viewer 1 maps to a slug. The callbacks hold the caller's state by reference, so that state
// must outlive the sink.
AccountSink sink_of(DynValue& state, bool update_fails) {
  return {
      .account_slug_for_viewer = [](i64 viewer) { return viewer == 1 ? "ann" : ""; },
      .state_read = [&state](const std::string&) { return state; },
      .state_update =
          [&state, update_fails](const std::string&, const std::function<void(DynValue&)>& change) {
            // Throws before the change is applied, so a failed write leaves the press in place.
            if (update_fails) throw runtime_error("disk full");
            change(state);
          }};
}

TEST(EventNowTake, TakesOnlyASavedAccountsPressAndKeepsItWhenTheStateCannotBeWritten) {
  const DailiesRunRequest asked{.settings = DynObject{{"event_chores", false}}};
  struct Row {
    i64 viewer;
    bool update_fails;
    bool taken;
  };
  // The rows are a successful take, a viewer with no saved account, and a write that fails. Only
  // the first may consume the press.
  for (const Row row : {Row{1, false, true}, Row{2, false, false}, Row{1, true, false}}) {
    DynValue state = DynObject{{"event_run_request", DynObject{{"queued_at", 5.0}}}};
    const EventNowTake take = event_now_take(sink_of(state, row.update_fails), row.viewer, asked);
    EXPECT_EQ(take.run_event_now, row.taken) << row.viewer;
    EXPECT_EQ(state.contains("event_run_request"), !row.taken) << row.viewer;
    // Taking the press also turns on spending all coins, a setting the original request did not
    // carry.
    EXPECT_EQ(take.request.settings["event_spin_all"].truthy(), row.taken) << row.viewer;
  }
  // A run already asked for the event keeps its settings as they are.
  DynValue state = DynObject{{"event_run_request", DynObject{}}};
  const DailiesRunRequest event_now{.settings = DynObject{{"event_now", true}}};
  EXPECT_EQ(DynValue(event_now_take(sink_of(state, false), 1, event_now).request.settings),
            DynValue(event_now.settings));
}

constexpr double kNoon = 1'780'000'000;

// The default end lies ten days after now, far enough off that the last-day rule stays out of the
// way. The today text is set apart from now, so a test can change the day without moving the
// clock.
SpinPlanInputs inputs_at(double roll, i64 roulette_end = static_cast<i64>(kNoon) + 10 * 86'400) {
  return {.account_label = "ann",
          .today = "2026-05-28",
          .now = kNoon,
          .roulette_end = roulette_end,
          .roll = roll};
}

TEST(EventSpinPlan, DrawsTheSameNumbersForAnAccountAllDayWithinTheirRanges) {
  const EventSpinPlan plan = event_spin_plan_draw(inputs_at(0.3));
  // Only the roll differs from the first draw, so equal numbers show that they do not depend on
  // it; the roll decides defer alone.
  const EventSpinPlan again = event_spin_plan_draw(inputs_at(0.99));
  EXPECT_EQ(plan.sittings_cap, again.sittings_cap);
  EXPECT_EQ(plan.spin_threshold, again.spin_threshold);
  EXPECT_EQ(plan.gap_seconds, again.gap_seconds);
  EXPECT_EQ(plan.spend_fraction, again.spend_fraction);
  EXPECT_EQ(plan.keep, again.keep);
  EXPECT_TRUE(plan.prepared);
  EXPECT_THAT(plan.sittings_cap, testing::AllOf(testing::Ge(1), testing::Le(3)));
  EXPECT_THAT(plan.spin_threshold, testing::AllOf(testing::Ge(0.45), testing::Lt(0.9)));
  // Three to seven hours in seconds. The next test relies on this range: 60 seconds is always
  // inside the gap and 30,000 always beyond it.
  EXPECT_THAT(plan.gap_seconds, testing::AllOf(testing::Ge(10'800), testing::Lt(25'200)));
  EXPECT_THAT(plan.spend_fraction, testing::AllOf(testing::Ge(0.72), testing::Lt(0.95)));
  EXPECT_THAT(plan.keep, testing::AllOf(testing::Ge(5), testing::Le(20)));
  EXPECT_FALSE(plan.defer);  // 0.3 is below any threshold.
  // 0.99 lies above the threshold's upper limit of 0.9, so it defers whatever was drawn.
  EXPECT_TRUE(again.defer);

  SpinPlanInputs other = inputs_at(0.3);
  other.today = "2026-05-29";
  const EventSpinPlan tomorrow = event_spin_plan_draw(other);
  EXPECT_NE(tomorrow.spin_threshold, plan.spin_threshold);
}

// The first day of May 2026 on which the account may sit more than once.
std::string day_with_later_sittings() {
  for (int day = 1; day <= 31; ++day) {
    SpinPlanInputs inputs = inputs_at(0);
    inputs.today = fmt::format("2026-05-{:02}", day);
    // A cap of 1 would make the one-sitting rows below defer because of the cap, and the roll rule
    // would never be reached.
    if (event_spin_plan_draw(inputs).sittings_cap > 1) return inputs.today;
  }
  return {};
}

TEST(EventSpinPlan, DefersWithinTheGapAndAtTheCapButSpendsEverythingOnTheLastDay) {
  SpinPlanInputs base = inputs_at(0);
  base.today = day_with_later_sittings();
  ASSERT_FALSE(base.today.empty());
  const EventSpinPlan day = event_spin_plan_draw(base);
  const DynValue just_spun = DynObject{{"spin_at", kNoon - 60}};
  const DynValue long_ago = DynObject{{"spin_at", kNoon - 30'000}};
  // The spin_at of 0 puts the last sitting long past the gap, leaving the cap as the only reason
  // to defer.
  const DynValue at_cap =
      DynObject{{"spin_day", base.today}, {"spin_sittings", day.sittings_cap}, {"spin_at", 0}};
  // A fractional count is still a later sitting and still below the cap, which is at least 2 on
  // the chosen day.
  const DynValue one_sitting =
      DynObject{{"spin_day", base.today}, {"spin_sittings", 1.7}, {"spin_at", 0}};
  const i64 last_day = static_cast<i64>(kNoon) + 3'600;
  struct Row {
    const DynValue* seen;
    double roll;
    i64 end;
    bool spin_all;
    bool defer;
    const char* why;
  };
  const i64 far = static_cast<i64>(kNoon) + 10 * 86'400;
  // The rows also fix which rule wins: the gap beats the last day, and spin_all beats the gap. The
  // roll limit is strict: with a threshold of 0.5, a roll of 0.2 defers while 0.195 sits again.
  const std::vector<Row> rows = {
      {&just_spun, 0, last_day, false, true, "a sitting within the gap defers even at the end"},
      {&long_ago, 0.99, last_day, false, false, "the last day spends whatever the roll"},
      {&at_cap, 0, far, false, true, "the day's cap is reached"},
      {&one_sitting, 0.4 * day.spin_threshold, far, false, true,
       "a later sitting needs a roll below 0.4 of the threshold"},
      {&one_sitting, 0.39 * day.spin_threshold, far, false, false, "a low roll sits again"},
      {&just_spun, 0.99, far, true, false, "spending everything never defers"},
  };
  for (const Row& row : rows) {
    SpinPlanInputs inputs = inputs_at(row.roll, row.end);
    inputs.today = base.today;
    inputs.seen = row.seen;
    inputs.spin_all = row.spin_all;
    const EventSpinPlan plan = event_spin_plan_draw(inputs);
    EXPECT_EQ(plan.defer, row.defer) << row.why;
    // On the last day keep is 0 even in the row that defers, so holding coins back and putting off
    // the sitting are separate decisions.
    if (row.end == last_day || row.spin_all) {
      EXPECT_EQ(plan.keep, 0) << row.why;
    }
    if (row.spin_all) {
      EXPECT_EQ(plan.spend_fraction, 1.0);
    }
  }
}

}  // namespace
}  // namespace velmor::activities
