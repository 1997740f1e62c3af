/*
 * Feeds action kinds and raw arguments to the dispatcher, which either rebuilds them into a record
 * for the queue or answers with a refusal text. A helper reduces both outcomes to one string, so
 * that a table of rows can cover the rules of many kinds. Input that cannot be converted at all
 * may throw instead, which the last test covers.
 */
#include <gmock/gmock.h>

#include "activities/social/queue/action_dispatch.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// Item 20 can be sold and item 21, at price 0, cannot; 9101 is the one exchange a voucher offers.
GameCatalog catalog() {
  GameCatalog catalog;
  catalog.item_catalog = R"({"20": {"sell_price": 5}, "21": {"sell_price": 0}})"_json;
  catalog.trainee_vouchers =
      R"({"170": {"options": [{"exchange_id": 9101, "card_id": 100101}]}})"_json;
  return catalog;
}

// The stored args, or "refused: <text>".
std::string checked(std::string_view kind, std::string_view args_json) {
  const DynValue args = json_loads_value(args_json);
  const DispatchResult result = account_actions_dispatch(kind, args, catalog(), "id1", 10.0);
  // The result is either a text, which is the refusal, or the record to store.
  if (const auto* refusal = std::get_if<std::string>(&result)) return "refused: " + *refusal;
  const DynValue& record = std::get<DynValue>(result);
  EXPECT_EQ(record["id"], "id1");
  EXPECT_EQ(record["at"], 10.0);
  // Compared as text, so the order of the keys and the difference between 0 and 0.0 count as well.
  return json_dumps(record["args"]);
}

// Arguments are rebuilt from the fields a kind knows, so "junk" disappears. Optional ones are left
// out if they say nothing: a blank name, a settle of false, or a pick of "Fans", since just the
// lower-case "fans" is taken.
TEST(ActionDispatch, RebuildsEachKindsArgumentsOrRefusesThem) {
  const struct {
    // Spaces around the kind are trimmed, but its case counts: " club_kick " passes and
    // "Club_kick" does not.
    std::string_view kind;
    // Ids may be text with spaces, as in "123 456 789", but not a fraction such as 5.0. A Trainer
    // ID of 8 or 13 digits is refused and one of 12 passes. Null stands for no arguments, while
    // profile_set refuses a list.
    std::string_view args;
    // Numbers out of range are mostly moved to the nearest limit: a donation of -3 becomes 1 and 7
    // becomes 2, days 400 becomes 365, a limit of 250 becomes 100. Names are counted in
    // characters, not bytes, so ten Japanese ones fit, and a name of 45 is cut to 40. The keep
    // list is sorted without duplicates and drops "12ab" and " 7"; given as the text "123" it is
    // read character by character.
    std::string_view expected;
  } cases[] = {
      {" club_kick ", R"({"viewer_id": "123 456 789", "junk": 1})", R"({"viewer_id":123456789})"},
      {"Club_kick", "{}", "refused: unknown action 'Club_kick'"},
      {"club_request_deny", "{}", "refused: unknown action 'club_request_deny'"},
      {"", "{}", "refused: unknown action ''"},
      {"club_refresh", "null", "{}"},
      {"club_invite", "{}", "refused: club_invite needs a numeric UID"},
      {"club_invite", R"({"viewer_id": 0})", "refused: club_invite needs a UID"},
      {"club_invite", R"({"viewer_id": 12345678})", "refused: a Trainer ID is 9 to 12 digits"},
      {"club_invite", R"({"viewer_id": 999999999999})", R"({"viewer_id":999999999999})"},
      {"club_invite", R"({"viewer_id": 1000000000000})", "refused: a Trainer ID is 9 to 12 digits"},
      {"club_join", R"({"circle_id": 5.0})", "refused: club_join needs a numeric circle_id"},
      {"club_request_item", R"({"item_id": 92})", R"({"item_id":92})"},
      {"club_request_item", R"({"item_id": 93})",
       "refused: that item cannot be requested from a club"},
      {"club_donate", R"({"request_id": 7})", R"({"request_id":7,"num":2})"},
      {"club_donate", R"({"request_id": 7, "num": -3})", R"({"request_id":7,"num":1})"},
      {"club_donate", R"({"request_id": 7, "num": 7})", R"({"request_id":7,"num":2})"},
      {"item_sell", R"({"item_id": 21, "count": 1})", "refused: that item cannot be sold"},
      {"item_sell", R"({"item_id": 20})", "refused: sell at least one"},
      {"item_sell", R"({"item_id": 20, "count": "3"})", R"({"item_id":20,"count":3})"},
      {"deck_save", R"({"deck_id": " EmPty ", "cards": ["10001", 20002, 30003, 39999, 10005]})",
       R"({"deck_id":0,"cards":[10001,20002,30003,39999,10005]})"},
      {"deck_save", R"({"cards": [10001, 10002, 10003, 10004, 10004]})",
       "refused: a deck is 5 different support cards"},
      {"deck_save", R"({"cards": [10001, 10002, 10003, 10004, 40000]})",
       "refused: a deck is 5 different support cards"},
      {"deck_auto", R"({"deck_id": "empty"})", "refused: a deck number is 1 to 10"},
      {"deck_auto", R"({"deck_id": 11})", "refused: a deck number is 1 to 10"},
      {"deck_auto", R"({"pick": "Fans", "settle": false})",
       R"({"deck_id":1,"upgrade":false,"only_if_empty":false})"},
      {"deck_auto", R"({"deck_id": 3, "pick": "fans", "settle": 1, "upgrade": 1})",
       R"({"deck_id":3,"upgrade":true,"only_if_empty":false,"pick":"fans","settle":true})"},
      {"club_create", R"({"club_name": "Club", "join_style": 2, "policy": "x"})",
       "refused: pick who may join: open, approval or invite only"},
      {"club_create", R"({"club_name": "Club", "join_style": 2, "policy": 18})",
       "refused: pick the club's playstyle"},
      {"club_edit", R"({"club_name": "ABCDEFGHIJK", "intro": 5})",
       "refused: a club name is 2 to 10 characters"},
      {"club_edit", R"({"club_name": " 日本語のクラブ名前十 ", "join_style": 1, "policy": 17})",
       R"({"club_name":"日本語のクラブ名前十","intro":"","join_style":1,"policy":17})"},
      {"voucher_redeem", R"({"exchange_id": 9102})",
       "refused: that is not a trainee on any voucher's list"},
      {"voucher_redeem", R"({"exchange_id": 9101, "name": "   "})", R"({"exchange_id":9101})"},
      {"club_kick",
       R"({"viewer_id": 123456789, "name": "123456789012345678901234567890123456789012345"})",
       R"({"viewer_id":123456789,"name":"1234567890123456789012345678901234567890"})"},
      {"profile_set", "[]", "refused: profile_set needs its details as an object"},
      {"profile_set", R"({"field": "title"})",
       "refused: profile_set sets the main voz, a parent, a support card or the bio"},
      {"profile_set", R"({"field": "main", "card_id": "x"})", "refused: pick a main voz"},
      {"profile_set", R"({"field": "parent"})", "refused: pick a parent"},
      {"profile_set", R"({"field": "main", "card_id": 100101, "name": " Amber "})",
       R"({"field":"main","card_id":100101,"name":"Amber"})"},
      {"profile_set", R"({"field": "bio", "comment": " hi ", "name": "x"})",
       R"({"field":"bio","comment":"hi"})"},
      {"friend_cleanup", "{}",
       R"({"mode":"followers","days":0.0,"skip_mutual":true,"only_not_following_back":false,"limit":100,"keep":[]})"},
      {"friend_cleanup", R"({"mode": "Following"})",
       "refused: clean-up mode is 'followers' or 'following'"},
      {"friend_cleanup",
       R"({"mode": "following", "days": 400, "skip_mutual": false, "limit": -4,
           "keep": [300, "300", "12ab", " 7", 5, 300]})",
       R"({"mode":"following","days":365.0,"skip_mutual":false,"only_not_following_back":false,"limit":1,"keep":[5,300]})"},
      {"friend_cleanup", R"({"days": "7.5", "limit": 250, "keep": "123"})",
       R"({"mode":"followers","days":7.5,"skip_mutual":true,"only_not_following_back":false,"limit":100,"keep":[1,2,3]})"},
  };
  // The row's kind and arguments are printed on failure, and the remaining rows still run.
  for (const auto& row : cases) {
    EXPECT_EQ(checked(row.kind, row.args), row.expected) << row.kind << " " << row.args;
  }
}

TEST(ActionDispatch, PassesConversionErrorsOn) {
  // Arguments that are a bare number throw, as does a count that is no number; neither comes back
  // as a refusal text, so a caller has to handle both ways of failing.
  EXPECT_THROW(checked("club_kick", "5"), Error);
  EXPECT_THROW(checked("club_donate", R"({"request_id": 1, "num": "x"})"), Error);
  EXPECT_THROW(checked("profile_set", R"({"field": "bio", "comment": ""})"), Error);
}

}  // namespace
}  // namespace velmor::activities
