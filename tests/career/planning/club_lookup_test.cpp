/*
 * Checks the lookup of a club, either directly by its id or through a trainer's profile, with
 * scripted API answers. A lookup by trainer asks for the profile first and for the club only when
 * the profile names one. Failures come back as a "detail" text in the result. Both routes take a
 * callback that signs in again, and the fixture counts its calls and decides whether it fails.
 */
#include "career/planning/club_lookup.h"

#include "game/api/game_error.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::career {
namespace {

class ClubLookup : public ::testing::Test {
 protected:
  game::SignInAgain refresh() {
    // An empty result means the sign-in worked; a text is the reason it failed. The setting is
    // read at call time, so a test can change it between lookups.
    return [this]() -> std::optional<std::string> {
      ++refreshes;
      return refresh_failure;
    };
  }
  DynObject by_member(i64 trainer) { return club_by_member_lookup(api, trainer, clock, refresh()); }

  CapturedLog log;
  ManualClock clock;
  game::FakeAccountApi api;
  int refreshes = 0;
  std::optional<std::string> refresh_failure;
};

TEST_F(ClubLookup, ATrainersClubIsListedWithItsMembersFans) {
  // Null, empty and zero values fall through to the next field: the profile array,
  // circle_member_array, fans 1200 for the club and circle_fans 500 for the member. The club id
  // stays the text "77" in both the request and the result.
  api.reply("user_profile", R"({"summary_user_info": null,
      "summary_user_info_array": [{"name": "Ann", "circle_id": "77"}]})"_json);
  api.reply("club_detail", R"({"circle_info": {"name": "Gale", "total_fans": 0, "fans": 1200},
      "circle_user_array": [], "circle_member_array": [{"viewer_id": 5, "fans": 0,
      "circle_fans": 500}, {}]})"_json);
  EXPECT_EQ(DynValue(by_member(-5)), R"({"success": true, "club_name": "Gale", "club_id": "77",
      "total_fans": 1200, "member_count": 2, "members": [{"viewer_id": 5, "name": "Unknown Trainer",
      "fans": 500}, {"viewer_id": null, "name": "Unknown Trainer", "fans": 0}]})"_json);
  EXPECT_EQ(api.sent("user_profile")[0]["friend_viewer_id"], -5);
  EXPECT_EQ(api.sent("club_detail")[0], R"({"circle_id": "77", "no_join_user": true})"_json);
  EXPECT_TRUE(log.contains("[+] Found Club ID 77! Fetching roster..."));
}

TEST_F(ClubLookup, AMissingProfileOrClubIsExplained) {
  api.reply("user_profile", R"({"summary_user_info_array": []})"_json);
  EXPECT_EQ(by_member(9)["detail"], "Trainer ID 9 returned no profile data.");
  api.reply("user_profile", R"({"summary_user_info": {"viewer_id": 9}})"_json);
  EXPECT_EQ(by_member(9)["detail"], "Trainer 9 is not currently in a club.");
  // Neither case goes on to ask for a club.
  EXPECT_EQ(api.sent(), "user_profile user_profile");
}

TEST_F(ClubLookup, AnExpiredSessionIsRenewedOnceAndOnlyForItsWholeCode) {
  // The first refusal triggers a sign-in and a second try. That try is refused too, and the error
  // is returned instead of looping.
  api.refuse("user_profile", 201);
  api.refuse("user_profile", 201);
  EXPECT_EQ(by_member(1)["detail"], "API error 201 on user_profile");
  EXPECT_EQ(refreshes, 1);

  // 2010 contains 201 but is another number, so the refresh count stays at 1.
  api.fail("user_profile", runtime_error("HTTP 2010 from the server"));
  EXPECT_EQ(by_member(1)["detail"], "HTTP 2010 from the server");
  EXPECT_EQ(refreshes, 1);

  api.refuse("user_profile", 214);
  EXPECT_EQ(by_member(1)["detail"],
            "Game is updated (Error 214). Ticket and server side version different.");

  refresh_failure = "no device";
  api.refuse("club_detail", 391);
  EXPECT_EQ(circle_lookup(api, 3, refresh())["detail"], "Refresh failed: no device");
  EXPECT_TRUE(log.contains("[!] Token expired (391/201). Attempting to refresh..."));

  // A 214 inside a failed sign-in stays part of that failure and does not become the message about
  // a game update.
  refresh_failure = "API error 214 on sign_in";
  api.refuse("club_detail", 391);
  EXPECT_EQ(circle_lookup(api, 3, refresh())["detail"], "Refresh failed: API error 214 on sign_in");
}

TEST_F(ClubLookup, AClubsFansAreAddedAsTheGameGivesThem) {
  api.reply("club_detail", R"({"circle_info": {"name": "Gale"}, "circle_ranking_this_month": [1],
      "summary_user_info_array": [{"fan": 100}, {"fan": true}, {"fan": 2.5}, {"name": "Bo"}]})"_json);
  const DynObject club = circle_lookup(api, 3, refresh());
  // Addition follows Python, where true counts as 1: 100 + 1 + 2.5 = 103.5. The member without
  // "fan" adds nothing, while a text value ends the lookup with Python's own error message.
  EXPECT_EQ(club["total_all_time_fans"], 103.5);
  EXPECT_EQ(club["club_rank"], 0);
  EXPECT_EQ(club["members"][3], R"({"viewer_id": null, "name": "Bo", "fans": 0})"_json);

  api.reply("club_detail", R"({"circle_info": {"name": "Gale"},
      "summary_user_info_array": [{"fan": 100}, {"fan": "x"}]})"_json);
  EXPECT_EQ(circle_lookup(api, 3, refresh())["detail"],
            "unsupported operand type(s) for +=: 'int' and 'str'");
  // An empty circle_info counts as no data, just as a missing one would.
  api.reply("club_detail", R"({"circle_info": {}})"_json);
  EXPECT_EQ(circle_lookup(api, 3, refresh())["detail"], "No data returned for Circle ID 3.");
}

}  // namespace
}  // namespace velmor::career
