/*
 * Checks how the club record is built from several game answers, and how the circle_data block in
 * a stored payload is read and updated. Most record tests go through record_of, which hands the
 * answers to club_members_manage and returns the record it filled. The remaining tests call the
 * smaller helpers directly: labels, member counts, outcome texts and list edits. Some malformed
 * values are tolerated and others throw, and the tests fix which is which.
 */
#include <gmock/gmock.h>

#include "activities/social/club/club_data.h"
#include "activities/social/club/club_members.h"
#include "activities/social/club/club_record.h"
#include "core/json/json.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

DynValue json(std::string_view text) { return json_loads_value(text); }

// The viewer is 1 in each call, so member 1 is "me" and donations by viewer 1 are the account's
// own. Membership defaults to 3, the leader; a test that needs another rank passes it.
DynObject record_of(const DynValue& info, const DynValue& own, const DynValue& club,
                    const DynValue& members, i64 membership = 3,
                    const DynValue& user = DynObject{}) {
  DynObject record{{"in_club", true}, {"updated_at", 1.0}};
  club_members_manage({.circle_info = info,
                       .circle_user = user,
                       .own_club = own,
                       .club = club,
                       .membership = membership,
                       .viewer_id = 1,
                       .member_entries = members},
                      record);
  return record;
}

TEST(ClubRecord, MembersComeByRoleThenNameAndRequestsCountWhatWasGiven) {
  const DynValue members = json(R"([{"viewer_id": 4, "membership": 1}, {"viewer_id": 2,
      "membership": 2}, {"viewer_id": 1, "membership": 3}, {"viewer_id": 5, "membership": 4},
      {"viewer_id": 6}, 7])");
  const DynValue club = json(R"({"summary_user_info_array": [{"viewer_id": 4, "name": "Bob",
      "fan": 12, "last_login_time": "2025-01-31 23:59:59"}, {"viewer_id": 2, "name": "alice"},
      {"viewer_id": 1, "name": "Carol"}, {"viewer_id": 5, "name": "dave"}],
      "circle_scout_array": [{"viewer_id": "555", "expiration_date": "2025-01-31 23:59:59"}, 3],
      "circle_request_array": [{"viewer_id": 8}],
      "circle_ranking_last_month": {"point": "12", "rank": 3}})");
  // Request 9 collects 1 + 1 + 2 = 4 items, of which viewer 1 gave 1 + 1 = 2. Its end_time is 30
  // February, a date that does not exist, so "ends" reads as 0.0 instead of failing the build.
  const DynValue own = json(R"({"circle_item_request_array": [{"request_id": 9, "viewer_id": 4,
      "item_id": 80, "end_time": "2024-02-30 10:00:00"}, {"request_id": 10, "viewer_id": 99}],
      "circle_item_donate_array": [{"request_id": 9, "item_num": 1, "viewer_id": 1},
      {"request_id": 9, "item_num": 1, "viewer_id": 1}, {"request_id": 9, "item_num": 2,
      "viewer_id": 2}], "daily_donated_count": 3, "circle_ranking_this_month": {"point": 40}})");
  const DynObject record =
      record_of(json(R"({"circle_id": 7001, "name": "Club", "join_style": 2, "policy": 12})"), own,
                club, members, 3, json(R"({"item_request_end_time": "2025-01-31 23:59:59"})"));

  std::vector<std::string> order;
  for (const DynValue& member : record["members"].items()) {
    order.push_back(member["name"].text() + "/" + member["role"].text());
  }
  // The order is not that of the membership numbers: 3 comes first, then 2, then 1, and 4 (left)
  // comes last. Viewer 6 has neither membership nor summary, so it shows an empty name and role
  // and stands ahead of Bob. The bare 7 is no object and is dropped.
  EXPECT_THAT(
      order, testing::ElementsAre("Carol/leader", "alice/officer", "/", "Bob/member", "dave/left"));
  EXPECT_EQ(record["members"][3]["fans"], 12);
  // Game times are read as UTC: 1738367999 is one second before 1 February 2025.
  EXPECT_EQ(record["members"][3]["last_login"], 1738367999.0);
  EXPECT_EQ(record["members"][0]["me"], true);
  EXPECT_EQ(record["member_num"], 5);  // the member entries that are objects
  EXPECT_EQ(record["join_style"], "approval");
  EXPECT_EQ(record["policy"], "Daily login");
  EXPECT_EQ(record["can_invite"], true);

  const DynValue& requests = record["requests"];
  EXPECT_EQ(requests[0], json(R"({"request_id": 9, "viewer_id": 4, "name": "Bob", "item_id": 80,
      "given": 4, "mine_given": 2, "ends": 0.0, "mine": false})"));
  // Viewer 99 has no summary in the club answer, so the request is kept with an empty name.
  EXPECT_EQ(requests[1]["name"], "");
  EXPECT_EQ(record["donated_today"], 3);
  // This month's points come from the own-club answer and last month's from the club answer, where
  // the text "12" is read as a number.
  EXPECT_EQ(record["month_point"], 40);
  EXPECT_EQ(record["last_month_point"], 12);
  EXPECT_EQ(record["request_open_until"], 1738367999.0);
  // The scout's viewer id arrives as text and is stored as an integer; the bare 3 beside it is
  // skipped.
  EXPECT_EQ(record["invites_sent"], json(R"([{"viewer_id": 555, "expires": 1738367999.0}])"));
  EXPECT_EQ(record["join_requests"], json(R"([{"viewer_id": 8}])"));
}

TEST(ClubRecord, TheOwnClubAnswerSaysWhetherTheAccountMayInvite) {
  const DynValue none;
  // An explicit is_scout_able of false outranks the leader's membership. When the answer does not
  // hold it, memberships 2 and 3 may invite and 1 may not.
  EXPECT_EQ(record_of(none, json(R"({"is_scout_able": false})"), none, none)["can_invite"], false);
  EXPECT_EQ(record_of(none, none, none, none, 2)["can_invite"], true);
  EXPECT_EQ(record_of(none, none, none, none, 1)["can_invite"], false);
  EXPECT_EQ(record_of(json(R"({"join_style": 4, "policy": 18})"), none, none, none)["policy"], "");
}

TEST(ClubRecord, AMalformedValueEndsTheBuild) {
  const DynValue none;
  // Building the record is stricter than club_member_count, which counts the listed users when
  // member_num is unreadable: here the bad text throws. The messages are worded like Python's, and
  // the tests compare them.
  EXPECT_THAT(
      [&] { record_of(json(R"({"member_num": "abc"})"), none, none, none); },
      testing::ThrowsMessage<Error>(testing::HasSubstr("invalid literal for int() with base 10")));
  EXPECT_THAT([&] { club_scouts(json(R"({"circle_scout_array": 5})")); },
              testing::ThrowsMessage<Error>("'int' object is not iterable"));
}

TEST(ClubData, TheBlockIsReadAndWrittenWhereThePayloadHoldsIt) {
  DynValue stored = json(R"({"data": {"circle_data": {"circle_user": {"membership": 1,
      "viewer_id": 5}}}})");
  // The new circle_user is merged into the stored one: membership turns from 1 to 3 while
  // viewer_id 5 survives. The comparison is on dumped text, so key order counts too.
  club_data_store(stored, DynValue(DynObject{{"circle_id", 7}}), DynObject{{"membership", 3}});
  EXPECT_EQ(json_dumps(stored), json_dumps(json(R"({"data": {"circle_data": {"circle_user":
      {"membership": 3, "viewer_id": 5}, "circle_info": {"circle_id": 7}}}})")));
  EXPECT_EQ(club_data_read(stored).circle_info["circle_id"], 7);

  DynValue nothing;
  // A null payload with nothing to store still becomes an object holding an empty circle_data.
  club_data_store(nothing, std::nullopt, std::nullopt);
  EXPECT_EQ(nothing, json(R"({"circle_data": {}})"));
  // A circle_data of the wrong type throws, whereas a circle_info of the wrong type just reads as
  // empty.
  EXPECT_THAT([] { club_data_read(json(R"({"circle_data": [1]})")); },
              testing::ThrowsMessage<Error>("'list' object has no attribute 'get'"));
  EXPECT_TRUE(club_data_read(json(R"({"data": [1], "circle_data": {"circle_info": 5}})"))
                  .circle_info.empty());
}

TEST(ClubData, LabelsAndCountsReadTheirTables) {
  EXPECT_EQ(club_policy_label(17), "Active late night");
  EXPECT_EQ(club_policy_label(0), "");
  EXPECT_EQ(club_join_style_label(3), "invite only");
  EXPECT_EQ(club_join_style_label(-1), "");
  EXPECT_EQ(club_member_count(json(R"({"circle_info": {"member_num": "12"}})")), 12);
  // A readable 0 is a real count and stands, although one user is listed; the fallback to the list
  // is for values that cannot be read.
  EXPECT_EQ(
      club_member_count(json(R"({"circle_info": {"member_num": 0}, "circle_user_array": [1]})")),
      0);
  EXPECT_EQ(club_member_count(
                json(R"({"circle_info": {"member_num": "many"}, "circle_user_array": [1, 2, 3]})")),
            3);
  EXPECT_EQ(join_request_outcome_text(3, "Hana"),
            "not sent - the club is full (30/30); Hana's request stays waiting");
  // An outcome without a text of its own gives an empty string.
  EXPECT_EQ(join_request_outcome_text(5, "Hana"), "");

  DynArray entries = json(R"([{"viewer_id": "42"}, {"name": "x"}, {"viewer_id": 7}])").items();
  // Ids are compared as numbers, so the text "42" matches 42. An entry without viewer_id counts as
  // 0: it survives this call and is removed by the next one, which drops viewer 0.
  list_drop_viewer(entries, 42);
  EXPECT_EQ(DynValue(entries), json(R"([{"name": "x"}, {"viewer_id": 7}])"));
  list_drop_viewer(entries, 0);
  EXPECT_EQ(DynValue(entries), json(R"([{"viewer_id": 7}])"));
}

}  // namespace
}  // namespace velmor::activities
