// What the user prepares on the planning pages reaches the next career that the program plays.
#include <set>

#include "core/json/json.h"
#include "data/files/data_files.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// Signs in, creates an empty preset named "Plan" and prepares a career request that names it.
// Whatever a test saves into that preset before sending the request is what the career plays with.
class Planning : public PracticeTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start_signed_in());
    ASSERT_EQ(
        velmor.post("/api/presets", {{"preset", DynObject{{"name", "Plan"}}}}).json["success"],
        true);
    request = run_request({{"preset_name", "Plan"}});
    card = py_str(request["card_id"]);
  }

  // Looks the preset up afresh on each call, so it shows what is saved now. When no preset has the
  // name, an empty value is returned.
  DynValue preset() const {
    const DynValue presets = velmor.get("/api/presets").json["presets"];
    for (const DynValue& saved : presets.items()) {
      if (saved["name"] == "Plan") return saved;
    }
    return {};
  }

  // Plays from the prepared request to the end. The check for exactly one finished career means
  // that it suits one call per test.
  void play_one_career() const {
    const DynValue answer = velmor.post("/api/career/run", request).json;
    ASSERT_EQ(answer["success"], true) << py_str(answer["detail"]);
    ASSERT_TRUE(run_ends());
    ASSERT_EQ(game.deeds("career_finished").size(), 1);
  }

  DynObject request;
  // The trainee's id as text, ready to be joined into route addresses.
  std::string card;
};

TEST_F(Planning, EventPicksRacePlansAndSuggestedSkillsShapeTheNextCareer) {
  // Every event that the catalogue knows gets its first option, fixed by the user.
  DynArray stories;
  const DynValue catalogue = velmor.get("/api/events/config").json["events"];
  for (const DynValue& event : catalogue.items()) {
    for (const DynValue& story : event["story_ids"].items()) stories.push_back(story);
  }
  ASSERT_FALSE(stories.empty());
  // Positions count from 1, so this is the first option, and the same 1 is expected in
  // "last_picked" after the career.
  ASSERT_EQ(velmor.post("/api/events/override", {{"story_ids", stories}, {"position", 1}})
                .json["success"],
            true);

  // A race that suits the trainee, on a free turn, is booked into the preset.
  const DynValue farm = velmor.get("/api/races/fan-farm?scenario_id=1&card_id=" + card).json;
  ASSERT_GT(farm["races"].size(), 0) << json_dumps(farm);
  const i64 program = py_int(farm["races"][0]["program_id"]);
  const DynValue applied = velmor
                               .post("/api/career-objectives/" + card + "/apply",
                                     {{"preset_name", "Plan"}, {"fillers", DynArray{program}}})
                               .json;
  // Must equal the whole list, so the race was neither dropped for a clash nor joined by others.
  ASSERT_EQ(applied["added"], DynArray{program}) << json_dumps(applied);

  // The suggested skills become the preset's list, as the Presets page saves it, in place of the
  // automatic pick.
  const DynValue suggested = velmor.get("/api/skills/suggest-buy-list?preset=Plan").json;
  ASSERT_GT(suggested["skills"].size(), 0);
  // Taken after the race was booked, because the whole preset is posted back below. A copy from
  // before that would erase the booking.
  DynValue changed = preset();
  DynObject assignments;
  i64 rank = 0;
  // The rank is raised before it is stored, so three suggested skills get 1, 2 and 3 in the order
  // suggested.
  for (const DynValue& name : suggested["skills"].items()) assignments.set(name.text(), ++rank);
  changed.set("skillAssignments", assignments);
  changed.set("skill_pick_auto", R"({"on": false})"_json);
  ASSERT_EQ(velmor.post("/api/presets", {{"preset", changed}}).json["success"], true);

  // A fatal failure inside the helper would only return from the helper. The macro ends this test
  // as well, so the checks below never judge a career that did not finish.
  ASSERT_NO_FATAL_FAILURE(play_one_career());

  std::set<i64> raced;
  for (const DynValue& deed : game.deeds("race_run")) raced.insert(py_int(deed["subject"]));
  // Only asks that the booked race was among those run; the career may enter others too.
  EXPECT_TRUE(raced.contains(program));

  // Each suggested skill was bought, or is named among those of the list that were not.
  const DynValue skills =
      data::json_file_read_or_empty(velmor.folder() / "data" / "skill_data.json");
  std::set<std::string> bought;
  for (const DynValue& deed : game.deeds("skill_bought")) {
    // The game records a purchase by skill id while the preset lists names, so each id is
    // translated through the program's own skill data.
    bought.insert(skills[py_str(deed["subject"])]["name"].text());
  }
  const std::string output = velmor.output();
  // Each name is searched for from this heading onward, so an earlier mention in the output does
  // not count. Without the heading the position is npos, and every skill must then have been
  // bought.
  const size_t report = output.find("Skills-to-Buy not bought this career:");
  for (const auto& [name, rank] : assignments) {
    EXPECT_TRUE(bought.contains(name) ||
                (report != std::string::npos && output.find(name, report) != std::string::npos))
        << name;
  }

  // Counts the events that the career really met. Those without observations are skipped, so a
  // career that met none would pass the loop unchecked, and the final comparison catches that.
  size_t fixed = 0;
  const DynValue seen = velmor.get("/api/events/config").json["events"];
  for (const DynValue& event : seen.items()) {
    if (!event.contains("observations")) continue;
    EXPECT_EQ(event["last_source"], "override") << json_dumps(event);
    EXPECT_EQ(event["last_picked"], 1) << json_dumps(event);
    ++fixed;
  }
  EXPECT_GT(fixed, 0);
}

TEST_F(Planning, AFriendsClubIsLookedUpInTheGame) {
  const DynValue friends = velmor.post("/api/career/friends").json["friends"];
  // Lives outside the loop to keep the first successful answer. With no friends it stays empty,
  // and with no club among them it holds the last refusal; the check after the loop fails in both
  // cases.
  DynValue club;
  for (const DynValue& lender : friends.items()) {
    club = velmor.get("/api/club_by_member/" + py_str(lender["viewer_id"])).json;
    if (club["success"] == true) break;
    EXPECT_THAT(club["detail"].text(), testing::EndsWith("is not currently in a club."));
  }
  ASSERT_EQ(club["success"], true) << json_dumps(club);
  EXPECT_GT(py_int(club["member_count"]), 0);
  // Looks up the same club by its own id, so two routes must agree on its name and size.
  const DynValue circle = velmor.get("/api/circle/" + py_str(club["club_id"])).json;
  EXPECT_EQ(circle["club_name"], club["club_name"]);
  EXPECT_EQ(circle["member_count"], club["member_count"]);
  EXPECT_EQ(velmor.get("/api/circle/1").json["detail"], "No data returned for Circle ID 1.");
}

TEST_F(Planning, TheRoutesAnswerWhileACareerRunsAndWhenNobodyIsSignedIn) {
  // Routes that must answer in each state, and so are asked twice: while a career runs and after
  // the logout.
  const std::vector<std::string> reads{"/api/events/config",
                                       "/api/events/priority?preset=Plan",
                                       "/api/bond",
                                       "/api/training/support-charas",
                                       "/api/races/objectives?scenario_id=1&card_id=" + card,
                                       "/api/races/entered?card_id=" + card,
                                       "/api/races/fan-farm?card_id=" + card,
                                       "/api/character-profile/active",
                                       "/api/career-objectives/" + card};
  // Slows each turn's command so the career is still running while all the routes are read. The
  // delay grows with kClockRate: at a rate of 20 it would be 2.0 seconds.
  game.plan_faults(DynArray{DynObject{{"kind", "delay"},
                                      {"endpoint", "exec_command"},
                                      {"seconds", 0.1 * kClockRate},
                                      {"times", -1}}});
  ASSERT_EQ(velmor.post("/api/career/run", request).json["success"], true);
  // An accepted request does not yet mean a career in progress, so the test waits until turns are
  // being played.
  ASSERT_TRUE(eventually([&] { return py_int(runner()["runner"]["turn"]) >= 2; }));
  EXPECT_EQ(velmor.get("/api/circle/1").json["detail"],
            "The bot is running - look this up when it is idle.");
  for (const std::string& route : reads) EXPECT_EQ(velmor.get(route).status, 200) << route;
  velmor.post("/api/career/stop");
  // Lifts the delay before waiting, so the career can wind down at full speed. The logout comes
  // only after the run has ended.
  game.plan_faults(DynArray{});
  ASSERT_TRUE(run_ends());

  velmor.post("/api/logout");
  // The two lookups need a signed-in account and refuse with different texts, so each is checked
  // on its own.
  EXPECT_EQ(velmor.get("/api/circle/1").json["detail"], "Bot is not logged in.");
  EXPECT_EQ(velmor.get("/api/club_by_member/1").json["detail"], "API bridge is not logged in.");
  for (const std::string& route : reads) EXPECT_EQ(velmor.get(route).status, 200) << route;
}

}  // namespace
}  // namespace velmor::e2e
