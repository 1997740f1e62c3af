/*
 * Checks the readers that turn loosely typed game answers and saved account data into club views.
 * The inputs mix numbers, numeric text, blanks and wrong types, and the expectations fix which of
 * them are converted, which are skipped or defaulted, and which throw. The readers work on the
 * values passed in, so no fake game or state file is needed.
 */
#include <gmock/gmock.h>

#include "activities/social/club/club_readers.h"
#include "activities/social/club/club_search.h"
#include "activities/social/club/follow_lists.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

TEST(ClubJoinRequests, OneRequestPerPlayerOldestFirstWithItsSummary) {
  const auto requests = club_join_requests(R"({
      "summary_user_info_array": [{"viewer_id": 7, "name": "   ", "fan": 4.9, "comment": 3},
                                  {"viewer_id": "8", "name": "Bea", "rank_score": "12",
                                   "last_login_time": "1970-01-01 00:00:09"}],
      "circle_request_array": [{"viewer_id": 8, "update_time": "1970-01-01 00:00:30"},
                               {"viewer_id": 7}, {"viewer_id": 8}, {"viewer_id": 0},
                               {"viewer_id": "x"}, {"viewer_id": 9, "update_time": "1970-1-1 0:0:10"}]})"_json);
  // Six entries give three requests: ids 0 and "x" are skipped, and the second entry for 8 is
  // dropped. Viewer 7 has no update_time and comes first, then 9, then 8 at 30 seconds; the repeat
  // of 8 without a time does not move it forward.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].viewer_id, 7);
  EXPECT_EQ(requests[0].fan, 4);
  // A name of nothing but spaces counts as no name, while a comment that is not text becomes an
  // empty string.
  EXPECT_FALSE(requests[0].name);
  EXPECT_EQ(requests[0].comment, "");
  EXPECT_EQ(requests[1].viewer_id, 9);
  EXPECT_FALSE(requests[1].fan) << "a requester without a summary";
  EXPECT_EQ(requests[2].name, "Bea");
  EXPECT_EQ(requests[2].rank_score, 12);
  EXPECT_EQ(requests[2].last_login_time, 9.0);
}

TEST(ClubReaders, LooseIntegersAndTheItemRequestPlan) {
  EXPECT_EQ(opt_int_read(" 42 "), 42);
  EXPECT_EQ(opt_int_read("+7"), 7);
  EXPECT_EQ(opt_int_read(-4.9), -4);
  EXPECT_FALSE(opt_int_read("4.2"));
  EXPECT_FALSE(opt_int_read(true));
  // An unsigned value too large for i64 is clamped to the maximum instead of wrapping to a
  // negative number.
  EXPECT_EQ(opt_int_read(DynValue(std::numeric_limits<u64>::max())),
            std::numeric_limits<i64>::max());
  const DynValue planned = R"({"club_request_next": {"after": 1000.0, "at": 1600.0}})"_json;
  // A plan holds just for the "after" it was made with: 1000 matches and gives 1600, while 1200
  // gives 0.0, the same answer as a plan without "at".
  EXPECT_EQ(club_request_next_at(planned, 1000.0), 1600.0);
  EXPECT_EQ(club_request_next_at(planned, 1200.0), 0.0);
  EXPECT_EQ(club_request_next_at(R"({"club_request_next": {"after": 1000.0}})"_json, 1000.0), 0.0);
  EXPECT_THROW(club_request_next_at(R"({"club_request_next": "x"})"_json, 1000.0), Error);
}

TEST(ClubInfoParse, TheJoinRequestsViewOfARole) {
  // Without a page the counts are zero and the list is empty, but the role still comes from the
  // membership number.
  EXPECT_EQ(
      json_dumps(club_info_parse(5.0, 2, std::nullopt)),
      R"({"checked_at":5.0,"role":"officer","can_manage":false,"member_num":0,"join_style_id":0,"requests":[]})");
  const DynValue page = R"({"circle_info": {"member_num": "many", "join_style": "2"},
      "circle_user_array": [1, 2, 3], "circle_request_array": [{"viewer_id": 5}]})"_json;
  const DynValue view = club_info_parse(5.0, 3, page);
  EXPECT_EQ(view["can_manage"], true);
  // "many" is no number, so the length of circle_user_array is used; its entries are counted
  // without being objects.
  EXPECT_EQ(view["member_num"], 3);
  EXPECT_EQ(view["join_style_id"], 2);
  EXPECT_EQ(view["requests"][0]["viewer_id"], 5);
  EXPECT_EQ(club_info_parse(5.0, 4, page)["role"], "none");
}

TEST(SavedAccountSlugs, OnePairPerViewerTheLastSlugWins) {
  const auto pairs = saved_account_slugs(R"([
      {"slug": "a", "backend_config": {"viewer_id": 5}}, {"slug": "b", "backend_config": [1]},
      {"slug": "c", "backend_config": {"viewer_id": "abc"}}, {"slug": "d", "backend_config": {"viewer_id": 6}},
      {"slug": "e", "backend_config": {"viewer_id": 5}}, {"backend_config": {"viewer_id": 9}}])"_json);
  // Viewer 5 appears under "a" and "e" and keeps "e". Entries with a list as config, a non-numeric
  // id or no slug give no pair.
  EXPECT_THAT(pairs, testing::ElementsAre(std::pair<i64, std::string>{5, "e"},
                                          std::pair<i64, std::string>{6, "d"}));
}

TEST(ClubSearch, ListsTheInvitationsThatAreStillOpen) {
  DynObject record;
  club_search(
      R"({"circle_info_array": [{"circle_id": 7, "name": "Old"}, {"circle_id": 7, "name": 12}],
      "circle_scout_array": [{"circle_id": 7, "scout_viewer_id": 0, "viewer_id": 555,
                              "expiration_date": "1970-01-01 00:01:40"},
                             {"circle_id": 8, "scout_viewer_id": 777, "disable": 0},
                             {"circle_id": 9, "disable": true}]})"_json,
      R"({"penalty_end_time": "1970-01-01 00:00:09"})"_json, record);
  // The later entry for circle 7 wins, and its name 12 becomes text. A scout_viewer_id of 0 falls
  // back to viewer_id 555, and 00:01:40 is 100 seconds. Circle 8 has no info or date, hence the
  // empty name and 0.0; the disabled circle 9 is left out.
  EXPECT_EQ(
      json_dumps(DynValue(record)),
      R"({"penalty_until":9.0,"invites":[{"circle_id":7,"name":"12","from_viewer_id":555,"expires":100.0},{"circle_id":8,"name":"","from_viewer_id":777,"expires":0.0}]})");
  DynObject untouched;
  EXPECT_THROW(
      club_search(R"({"circle_scout_array": [{"circle_id": "abc"}]})"_json, DynValue(), untouched),
      Error);
  // A bad circle id throws before anything is written, so the caller's record is not left half
  // filled.
  EXPECT_TRUE(untouched.empty());
}

}  // namespace
}  // namespace velmor::activities
