/*
 * Tests the small helpers the social activities share: the text shown for an error, conversions of
 * loose JSON values, and the feed of recent entries. The feed keeps a bounded list in which
 * entries carry their account's name, and it can be filled once from saved logs.
 */
#include <gmock/gmock.h>

#include "activities/social/common/recent_feed.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_values.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using game::GameApiError;
using Type = GameApiError::Type;

TEST(PyErrMessage, SaysWhetherTheGameRefusedOrNoAnswerCameBack) {
  // The pointer converts to one of the base Error but still refers to a GameApiError, so
  // py_err_message can tell the types apart through its base reference.
  const auto game = [](Type type, std::string message, std::optional<i64> code = std::nullopt) {
    return std::make_shared<const GameApiError>(type, std::move(message), code);
  };
  // The wording depends on type and code together. A known code adds its text, an unknown one
  // stands alone. TransportRejected means no answer for 503, 200 or no code, yet 208 with an API
  // error message reads as a refusal. An error without a message shows its kind.
  const struct {
    std::shared_ptr<const Error> error;
    std::string_view text;
  } cases[] = {
      {game(Type::ApiError, "API error 3103 on club/donate", 3103),
       "the game refused it (3103: Donation limit reached)"},
      {game(Type::ApiError, "API error 9876 on x", 9876), "the game refused it (9876)"},
      {game(Type::EdgeBlocked, "blocked", 403), "the game refused it (403)"},
      {game(Type::TransportRejected, "HTTP 503 from the game", 503),
       "no answer came back from the game (HTTP 503) - it may have gone through; check before "
       "trying again"},
      {game(Type::TransportRejected, "garbled", 200),
       "no answer came back from the game (an unreadable answer) - it may have gone through; "
       "check before trying again"},
      {game(Type::TransportRejected, "timed out"),
       "no answer came back from the game (a network error) - it may have gone through; check "
       "before trying again"},
      {game(Type::TransportRejected, "API error 208 on x", 208),
       "the game refused it (208: Servers busy)"},
      {game(Type::RuntimeError, "Not logged in"), "Not logged in"},
      {std::make_shared<const Error>("OSError", ""), "OSError"},
      {std::make_shared<const Error>(social_error("a plain failure")), "a plain failure"},
  };
  for (const auto& row : cases) EXPECT_EQ(py_err_message(*row.error), row.text) << row.text;
}

TEST(SocialValues, FailWithTheConversionsOwnWords) {
  try {
    // A lookup in a non-empty list must throw; ADD_FAILURE catches the case where it returns.
    value_get(R"([1])"_json, "x");
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), "Exception");
    EXPECT_EQ(error.message(), "'list' object has no attribute 'get'");
  }
  // An empty list counts as having no value, so the same lookup gives null.
  EXPECT_TRUE(value_get(DynArray{}, "x").is_null());
  // Spaces and underscores are accepted in text and a fraction is cut towards zero, but text
  // holding a fraction throws.
  EXPECT_EQ(value_to_i64(" 1_000 "), 1000);
  EXPECT_EQ(value_to_i64(-4.9), -4);
  EXPECT_THROW(value_to_i64("4.5"), Error);
  EXPECT_EQ(value_to_i64_or_zero(DynObject{}), 0);
  // Comparison is strict about type, so 1 and 1.0 differ, while the order of keys does not matter.
  EXPECT_FALSE(json_value_eq(DynValue(1), DynValue(1.0)));
  EXPECT_FALSE(json_value_eq(DynValue("5"), DynValue(5)));
  EXPECT_TRUE(json_value_eq(R"({"a": 1, "b": [2]})"_json, R"({"b": [2], "a": 1})"_json));
}

TEST(RecentFeed, KeepsTheFortyNewestTaggedWithTheirAccount) {
  RecentFeed feed;
  // The 41st push drops the entry with at 1, so 2 is in front; the tag "main" replaces the account
  // "x".
  for (int index = 1; index <= 41; ++index) {
    recent_feed_push_tagged(feed, DynObject{{"at", index}, {"account", "x"}}, "main");
  }
  const auto entries = feed.lock();
  ASSERT_EQ(entries->entries.size(), kRecentFeedKept);
  EXPECT_EQ(entries->entries.front()["at"], 2);
  EXPECT_EQ(recent_feed_newest(*entries, 1)[0]["at"], 41);
  EXPECT_EQ(entries->entries.back(), R"({"at": 41, "account": "main"})"_json);
  EXPECT_EQ(with_account_key(DynArray{}, "a"), R"({"account": "a"})"_json);
  // A time that is not a number counts as 0.0, which puts such an entry first when the feed is
  // sorted.
  EXPECT_EQ(feed_entry_time(R"({"at": "soon"})"_json), 0.0);
}

TEST(RecentFeed, SeedsOnceFromTheSavedLogsInTimeOrder) {
  RecentFeedEntries feed;
  // The held entry and the saved one share account and time, so the saved one is dropped although
  // its message differs.
  recent_feed_push(feed, R"({"at": 5, "account": "a", "message": "held"})"_json);
  const std::vector<std::pair<std::string, DynValue>> saved{
      {"a", R"([{"at": 5, "message": "the same"}, {"at": 1}, {"at": "x"}])"_json},
      {"b", R"([{"at": 3}])"_json}};
  recent_feed_seed(feed, saved);
  std::vector<std::string> order;
  for (const DynValue& entry : feed.entries) order.push_back(json_dumps(entry));
  EXPECT_THAT(order, testing::ElementsAre(R"({"at":"x","account":"a"})",
                                          R"({"at":1,"account":"a"})", R"({"at":3,"account":"b"})",
                                          R"({"at":5,"account":"a","message":"held"})"));
  recent_feed_seed(feed, {{"c", R"([{"at": 9}])"_json}});
  EXPECT_EQ(feed.entries.size(), 4u) << "only the first reading merges";
}

}  // namespace
}  // namespace velmor::activities
