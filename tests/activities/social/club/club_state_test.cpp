/*
 * Checks the end of a social visit, where its results are written to the saved state.
 * club_state_read takes a SocialVisitContext, rereads the club and the items if the visit changed
 * them, stores the outcome and updates other saved accounts in the same club. The fixture supplies
 * the context, a fake game, a fixed clock and state files in a temporary folder. club_fan_counts
 * and club_state_save are also tested directly on plain values, without a fixture.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "activities/social/club/club_state_read.h"
#include "activities/social/club/club_state_save.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

constexpr i64 kMe = 111122223333;
constexpr i64 kOther = 222233334444;
// A saved account that club_pages leaves out of the member lists, which is how the mirroring test
// gets an account no longer in the club.
constexpr i64 kGone = 333344445555;

class ClubStateRead : public testing::Test {
 protected:
  // Each call rebuilds the context in place, discarding whatever was set on the earlier one. A
  // test therefore calls it once and sets its flags on the returned reference.
  SocialVisitContext& context() {
    made.emplace(api, false, states, catalog, clock, random);
    made->slug = "me";
    made->viewer_id = kMe;
    // One day behind the clock's UTC date, because at 03:09 UTC the game day has not changed yet.
    made->today = "2026-12-28";
    made->home = R"({"data": {"circle_data": {"circle_info": {"circle_id": 7001},
                                              "circle_user": {"membership": 3}}}})"_json;
    made->accounts =
        json_loads_value(fmt::format(R"([{{"slug": "me", "backend_config": {{"viewer_id": {}}}}},
        {{"slug": "other", "backend_config": {{"viewer_id": {}}}}},
        {{"slug": "gone", "backend_config": {{"viewer_id": {}}}}}])",
                                     kMe, kOther, kGone))
            .items();
    made->log = [&](std::string_view level, std::string_view line) {
      lines.push_back(fmt::format("{} {}", level, line));
    };
    return *made;
  }

  // Scripts the two answers that one club read consumes. Both list the account as leader (3) and
  // the other account as officer (2); names and fan counts come with the detail answer alone.
  void club_pages() {
    const DynValue members = json_loads_value(fmt::format(
        R"([{{"viewer_id": {}, "membership": 3}}, {{"viewer_id": {}, "membership": 2}}])", kMe,
        kOther));
    api.reply("club_own",
              DynObject{{"circle_info", R"({"circle_id": 7001, "name": "Open Club"})"_json},
                        {"circle_user_array", members}});
    api.reply("club_detail", DynObject{{"circle_info", R"({"circle_id": 7001})"_json},
                                       {"circle_user_array", members},
                                       {"summary_user_info_array",
                                        json_loads_value(fmt::format(
                                            R"([{{"viewer_id": {}, "name": "Me", "fan": 50}},
                                                {{"viewer_id": {}, "name": "Other", "fan": 40}}])",
                                            kMe, kOther))}});
  }

  game::FakeAccountApi api;
  ManualClock clock{1'798'513'745};
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  ChaChaRandom random{1};
  std::optional<SocialVisitContext> made;
  std::vector<std::string> lines;
};

TEST_F(ClubStateRead, AVisitThatTouchedNothingSendsNothingAndStoresItsResults) {
  states.account_state_write("me", R"({"social_queue": [{"id": "a"}, {"id": "b"}]})"_json);
  SocialVisitContext& visit = context();
  visit.finished_actions = {"a"};
  visit.new_log_entries = R"([{"ok": true}, {"ok": false}, 5])"_json.items();
  visit.tried_ids = {9, 3};
  // The counts come from the new log entries: one has ok true, and the bare 5 counts as failed
  // along with the explicit false.
  EXPECT_EQ(club_state_read(visit), (SocialRunCounts{.ran = 3, .ok = 1, .failed = 2}));
  EXPECT_EQ(api.sent(), "");
  const DynValue state = states.account_state_read("me");
  EXPECT_EQ(state["social_queue"], R"([{"id": "b"}])"_json);
  EXPECT_EQ(state["social_log"].size(), 3u);
  // The ids are stored in ascending order, whatever order the visit tried them in, together with
  // the visit's day.
  EXPECT_EQ(state["club_donate_tried"], R"({"day": "2026-12-28", "ids": [3, 9]})"_json);
  // Neither club_changed nor items_changed was set, so no club is fetched and no club key appears.
  EXPECT_FALSE(state.contains("club"));
}

TEST_F(ClubStateRead, ARereadClubIsStoredAndMirroredToTheOtherSavedAccounts) {
  states.account_state_write("other", R"({"club": {"in_club": true, "circle_id": 7001,
                                                   "donated_today": 4}})"_json);
  states.account_state_write("gone", R"({"club": {"in_club": true, "circle_id": 7001},
                                          "circle": {"id": 7001}})"_json);
  club_pages();
  SocialVisitContext& visit = context();
  visit.club_changed = true;
  visit.items_changed = true;
  // Read because items_changed is set; the count ends up in the inventory under the text key "59".
  api.item_count_set(59, 20);
  club_state_read(visit);
  EXPECT_EQ(api.sent(), "club_own club_detail");

  const DynValue mine = states.account_state_read("me");
  EXPECT_EQ(mine["club"]["in_club"], true);
  EXPECT_EQ(mine["circle"], R"({"id": 7001, "name": "Open Club", "role": "leader"})"_json);
  EXPECT_EQ(mine["club_fan_base"]["month"], "2026-12");
  EXPECT_EQ(mine["inventory"]["items"], R"({"59": 20})"_json);

  const DynValue other = states.account_state_read("other");
  // The mirrored role is the other account's own: membership 2 makes it officer, although the club
  // was read by the leader.
  EXPECT_EQ(other["club"]["role"], "officer");
  EXPECT_EQ(other["club"]["can_invite"], true);
  EXPECT_EQ(other["club"]["donated_today"], 4) << "its own keys stay";
  EXPECT_EQ(other["circle"]["role"], "officer");
  const DynValue gone = states.account_state_read("gone");
  // This account's stored circle_id is the reread club, yet it is not among the members. Its club
  // is cut down to a record saying it is out, with updated_at 0, and its circle is cleared.
  EXPECT_EQ(gone["club"], R"({"in_club": false, "updated_at": 0})"_json);
  EXPECT_TRUE(gone["circle"].is_null());
}

TEST_F(ClubStateRead, AnUnreadableCoinBalanceStoresTheVisitAllTheSameThenFails) {
  states.account_state_write("me", R"({"social_queue": [{"id": "sent"}]})"_json);
  SocialVisitContext& visit = context();
  visit.items_changed = true;
  visit.finished_actions = {"sent"};
  visit.new_log_entries = R"([{"ok": true, "message": "given"}])"_json.items();
  // A balance that is not a number makes the inventory read fail. The error still reaches the
  // caller, but after the queue and log are stored; thrown any earlier, it would leave "sent" in
  // the queue to be run again.
  api.held.coin_info = R"({"fcoin": "lots"})"_json;
  EXPECT_THROW(club_state_read(visit), Error);
  const DynValue state = states.account_state_read("me");
  EXPECT_EQ(state["social_queue"], DynArray{}) << "what was sent is not sent again";
  EXPECT_EQ(state["social_log"][0]["message"], "given");
  EXPECT_FALSE(state.contains("inventory"));
}

TEST_F(ClubStateRead, AClubThatCannotBeReadOnlyWarns) {
  api.fail("club_own", game::api_error(208, "club/own"));
  SocialVisitContext& visit = context();
  visit.club_changed = true;
  // Unlike the unreadable balance, a refused club read does not throw: it is logged as a warning
  // and the call returns normally.
  club_state_read(visit);
  EXPECT_THAT(lines, testing::Contains(testing::StartsWith(
                         "warning Could not read the club: the game refused it (208")));
}

TEST(ClubFanCounts, EachMembersGainSinceItsFirstSightingThisMonth) {
  // 2026-12-29 03:09 UTC is the game day 2026-12-28.
  constexpr double kNow = 1'798'513'745;
  DynValue state = R"({"club_fan_base": {"month": "2026-12", "fans": {"5": 100, "6": 10},
                                        "since": {"5": 1.5}}})"_json;
  DynValue club = R"({"members": [{"viewer_id": 5, "fans": 130}, {"viewer_id": "6", "fans": 4},
                                  {"viewer_id": 7, "fans": 9}, {"viewer_id": 8, "fans": 0}]})"_json;
  club_fan_counts(state, club, kNow);
  // Viewer 5 had 100 fans at the first sighting and has 130 now, a gain of 30. The stored "since"
  // is kept, so the gain is still dated from that sighting.
  EXPECT_EQ(club["members"][0]["month_fans"], 30);
  EXPECT_EQ(club["members"][0]["month_since"], 1.5);
  EXPECT_EQ(club["members"][1]["month_fans"], 0) << "a count below the base is no loss";
  // Viewer 7 has no base yet: its current 9 becomes the base, the gain starts at 0 and "since" is
  // now.
  EXPECT_EQ(club["members"][2]["month_fans"], 0);
  EXPECT_EQ(club["members"][2]["month_since"], kNow);
  // A fan count of 0 gets no gain at all, not even 0.
  EXPECT_FALSE(club["members"][3].contains("month_fans"));
  EXPECT_EQ(state["club_fan_base"]["fans"]["7"], 9);

  DynValue last_month = R"({"club_fan_base": {"month": "2026-11", "fans": {"5": 1}}})"_json;
  club_fan_counts(last_month, club, kNow);
  // Measured against the November base of 1, viewer 5 would show 129; the month differs, so that
  // base is dropped.
  EXPECT_EQ(club["members"][0]["month_fans"], 0) << "a new month starts from the current counts";
  DynValue broken = R"({"club_fan_base": [1]})"_json;
  EXPECT_THROW(club_fan_counts(broken, club, kNow), Error);
}

TEST(ClubStateSave, TheQueueLogTraineesAndDecksOfAVisit) {
  DynValue state = R"({"social_queue": [{"id": "a"}, {"id": "b", "x": 1}, {"id": "c"}],
                       "trainees": [{"card_id": 101}], "club_request_next": {"after": 5.0, "at": 9.0}})"_json;
  SocialVisitOutcome outcome{
      .tried_ids = {1},
      .tried_day = "d",
      .support_cards = std::vector<std::pair<i64, DynValue>>{{30001, DynObject{{"id", 30001}}}},
      .decks = R"([{"deck_id": 2, "support_card_id_array": [30001, 0, null]}])"_json.items(),
      .club = R"({"circle_id": 7, "request_open_until": 5.0})"_json,
      .finished_actions = {"a", "b"},
      .busy_actions = {"b", "c"},
      .club_request_next = DynObject{},
      .new_trainee_ids = {101, 102},
      .now = 3.0,
      .in_club = true};
  const auto club = club_state_save(state, outcome);
  // "a" and "b" are finished and leave. "b" is listed as busy too, but finished wins. "c" stays,
  // marked with the busy_retry that the queue checks on its next run.
  EXPECT_EQ(state["social_queue"], R"([{"id": "c", "busy_retry": 1}])"_json);
  // 101 is already stored and is not added twice; 102 is appended with starting values.
  EXPECT_EQ(state["trainees"][1], R"({"card_id": 102, "rarity": 3, "talent_level": 1})"_json);
  // The empty slots, 0 and null, are dropped, and the ids are stored under a different key than
  // the game uses.
  EXPECT_EQ(state["decks"], R"([{"deck_id": 2, "support_card_ids": [30001]}])"_json);
  // An empty plan from the visit leaves the stored one in place. Its "after" of 5.0 equals the
  // club's request_open_until, which is why request_next_at below is 9.0.
  EXPECT_EQ(state["club_request_next"], R"({"after": 5.0, "at": 9.0})"_json);
  ASSERT_TRUE(club);
  EXPECT_EQ((*club)["request_next_at"], 9.0);
  EXPECT_EQ(state["club"]["tried_today"], R"([1])"_json);

  DynValue broken = R"({"social_queue": 5})"_json;
  EXPECT_THROW(club_state_save(broken, outcome), Error);
  // The state is edited in place with no rollback: circle is already written when the queue, a
  // number here, makes the save throw.
  EXPECT_TRUE(broken.contains("circle")) << "what was written before the failure stays";
}

}  // namespace
}  // namespace velmor::activities
