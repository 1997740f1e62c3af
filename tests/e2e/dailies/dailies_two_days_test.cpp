// A user's dailies over two practice game days, with both programs started again in between on a
// clock moved past the 11:00 ET reset: each day's first run does every chore once, a later run
// that day does nothing, and nothing is ever paid in carats or TP.
#include "core/json/json.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Noon US Eastern (summer time) on 2026-03-17 and on the day after.
constexpr double kFirstNoon = 1773763200;
constexpr double kSecondNoon = kFirstNoon + 86400;
constexpr std::string_view kFirstDay = "2026-03-17";
constexpr std::string_view kSecondDay = "2026-03-18";
// The practice banner that the user switched off.
constexpr i64 kBannerOff = 30003;

constexpr std::string_view kChoreDeeds[] = {
    "present_received",   "mission_claimed", "free_pull_drawn",     "battle_run",
    "daily_race_entered", "daily_race_run",  "legend_race_entered", "legend_race_run",
    "roulette_spun",      "episode_read",    "goods_exchanged"};

class DailiesTwoDays : public PracticeTest {
 protected:
  DailiesTwoDays() : PracticeTest(1, kFirstNoon) {}

  DynValue run_dailies() const {
    const DynValue answer = velmor
                                .post("/api/dailies/run", {{"team_trials", true},
                                                           {"daily_races", true},
                                                           {"legend_races", true},
                                                           {"daily_shop", true}})
                                .json;
    EXPECT_EQ(answer["success"], true) << json_dumps(answer);
    EXPECT_TRUE(eventually(
        [&] { return !velmor.get("/api/dailies/status").json["running"].truthy(); }, 120));
    return velmor.get("/api/dailies/status").json["status"];
  }
  std::string game_day() const { return game.control("clock")["game_day"].text(); }
  std::map<std::string, size_t> tally() const {
    std::map<std::string, size_t> counts;
    for (const std::string_view deed : kChoreDeeds)
      counts[std::string(deed)] = game.deeds(deed).size();
    return counts;
  }
  size_t grown(const std::map<std::string, size_t>& before, std::string_view deed) const {
    return game.deeds(deed).size() - before.at(std::string(deed));
  }

  // The first run of a day claims and does each chore; a Legend Race that follows another, and
  // the roulette when its plan rests, wait for a later run; then a run does nothing at all.
  void day_played(std::string_view day) {
    ASSERT_EQ(game_day(), day);
    game.control("account", DynObject{{"items", DynObject{{"60", 10}}}});
    const std::map<std::string, size_t> before = tally();
    const DynValue first = run_dailies();
    EXPECT_EQ(first["claim"]["total_claimed"], 10) << json_dumps(first);
    EXPECT_EQ(velmor.account_state()["claim_done_day"], DynValue(day));
    EXPECT_EQ(grown(before, "mission_claimed"), 3u);
    EXPECT_EQ(grown(before, "free_pull_drawn"), 2u);  // one banner of three is off
    EXPECT_EQ(grown(before, "battle_run"), 5u);       // RP 5, one a battle
    EXPECT_EQ(grown(before, "daily_race_run"), 3u);   // the ticket cap
    EXPECT_GE(grown(before, "legend_race_run"), 1u);
    EXPECT_GE(grown(before, "goods_exchanged"), 1u);

    DynValue last;
    std::map<std::string, size_t> counts = tally();
    for (int run = 0; run < 4; ++run) {
      last = run_dailies();
      const std::map<std::string, size_t> now = tally();
      if (now == counts) break;
      counts = now;
    }
    EXPECT_EQ(tally(), counts) << "a run still did something: " << json_dumps(last);
    EXPECT_FALSE(last.as_object()->contains("claim")) << json_dumps(last);
    EXPECT_EQ(grown(before, "mission_claimed"), 3u);
    EXPECT_EQ(grown(before, "free_pull_drawn"), 2u);
    EXPECT_EQ(grown(before, "battle_run"), 5u);
    EXPECT_EQ(grown(before, "daily_race_run"), 3u);
    EXPECT_EQ(grown(before, "legend_race_run"), 4u);  // three limited, one permanent
    const DynValue& races = last["last_attempts"]["daily_races_last"];
    EXPECT_EQ(races["outcome"], "done") << json_dumps(last);
    EXPECT_EQ(races["text"],
              "Daily Races is finished for today - the next ones open after the 11:00 ET reset.");
    EXPECT_EQ(races["day"], day);
    EXPECT_EQ(last["last_attempts"]["legend_races_last"]["outcome"], "done") << json_dumps(last);
  }
};

TEST_F(DailiesTwoDays, EachChoreOnceAGameDayAcrossARestartOfBothPrograms) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.post("/api/dailies/free_pulls", {{"free_pulls_off", DynArray{kBannerOff}}})
                .json["success"],
            true);
  day_played(kFirstDay);

  ASSERT_TRUE(velmor.stop().has_value());
  game.restart(kSecondNoon);
  game.clock_into(velmor);
  ASSERT_TRUE(start_signed_in());
  day_played(kSecondDay);

  EXPECT_TRUE(game.deeds("carats_spent").empty());
  EXPECT_TRUE(game.deeds("tp_spent").empty());
  for (const DynValue& pull : game.deeds("free_pull_drawn")) {
    EXPECT_NE(pull["subject"], kBannerOff) << json_dumps(pull);
  }
  // Only reads are ever refused: the one story episode that the game never opens, and the day's
  // Legend Race list once its shared play is used.
  for (const DynValue& deed : game.deeds("refused")) {
    const std::string note = py_str(deed["note"]);
    EXPECT_TRUE(note.starts_with("episode_read:") || note.starts_with("daily_legend_race_list:"))
        << note;
  }
}

}  // namespace
}  // namespace velmor::e2e
