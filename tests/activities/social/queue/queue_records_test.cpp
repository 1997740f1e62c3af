/*
 * Covers the edits to an account's social_queue and social_log: storing the outcome of a run,
 * removing entries by id, appending actions and cancelling them. The first two take and return
 * plain JSON values; append and cancel work on a state file in a temporary folder, which the tests
 * read back. Repeats are judged by kind and arguments and not by id, so the helpers that build
 * actions vary the arguments.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "activities/social/queue/social_queue_edit.h"
#include "activities/social/queue/social_records.h"
#include "core/value/value.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

// The index in each message shows afterwards which entries were cut and in what order the rest
// stand.
DynArray log_of(size_t count, std::string_view tag) {
  DynArray log;
  for (size_t index = 0; index < count; ++index) {
    log.push_back(DynObject{{"message", fmt::format("{}{}", tag, index)}});
  }
  return log;
}

TEST(SocialStateWrite, DropsDoneIdsMarksKeptOnesAndKeepsTheNewestSixtyResults) {
  DynValue state = R"({"social_queue": [{"id": "a", "x": 1}, {"id": 5}, {"id": "5"},
                        {"kind": "no id"}, "text", {"id": "k", "busy_retry": 1, "y": 2}],
                       "profile": 7})"_json;
  state.set("social_log", log_of(58, "old"));
  // The id "a" is both done and kept, and done wins: its entry leaves the queue. Entry k already
  // has busy_retry 1 and keeps that value instead of counting up.
  SocialRunOutcome outcome{
      .results = log_of(5, "new"), .done_ids = {"a", 5}, .kept_ids = {"k", "a"}};
  const DynValue written = social_state_write(state, outcome);
  // The text id "5" is not the integer 5; an entry without id or no object stays as it was.
  EXPECT_EQ(
      written["social_queue"],
      R"([{"id": "5"}, {"kind": "no id"}, "text", {"id": "k", "busy_retry": 1, "y": 2}])"_json);
  // 58 old and 5 new results make 63, so the three oldest, old0 to old2, fall out. That leaves
  // old3 in front and new4 at index 59.
  EXPECT_EQ(written["social_log"].size(), kSocialLogKept);
  EXPECT_EQ(written["social_log"][0]["message"], "old3");
  EXPECT_EQ(written["social_log"][59]["message"], "new4");
  EXPECT_EQ(written["profile"], 7) << "no profile changes leave a malformed profile alone";

  outcome = {.profile_partner = 42, .profile_changes = DynObject{{"comment", "hi"}}};
  // Profile changes are merged key by key: comment is replaced and a survives.
  const DynValue profiled =
      social_state_write(R"({"profile": {"a": 1, "comment": "x"}})"_json, outcome);
  EXPECT_EQ(profiled["profile"], R"({"a": 1, "comment": "hi"})"_json);
  EXPECT_EQ(profiled["profile_partner"], 42);
  // A state without a queue is written back with an empty one.
  EXPECT_EQ(profiled["social_queue"], DynArray{});
}

TEST(SocialQueueRemove, DropsEveryEntryOfTheIdAndTheElementsThatAreNoObjects) {
  auto [state, removed] = social_queue_remove_id(
      R"({"social_queue": ["t", {"kind": "x"}, {"id": "a1"}, {"id": "a1"}]})"_json, "a1");
  // The text "t" goes as well but is not counted; the 2 stands for the two entries with id a1. The
  // object without an id stays.
  EXPECT_EQ(removed, 2u);
  EXPECT_EQ(state["social_queue"], R"([{"kind": "x"}])"_json);
  auto [emptied, all] =
      social_queue_remove_id(R"({"social_queue": [{"id": "a"}, {"id": "b"}, 3]})"_json, "");
  // Three elements go, yet the answer is 2, since the bare 3 is no object and is not counted.
  EXPECT_EQ(all, 2u);
  EXPECT_EQ(emptied["social_queue"], DynArray{});
}

class QueueAppend : public testing::Test {
 protected:
  // Kind and time are the same for each action, so two of them can differ only in id and args.
  static DynValue action(std::string_view id, DynValue args) {
    return DynObject{{"id", id}, {"kind", "club_kick"}, {"args", std::move(args)}, {"at", 1.0}};
  }
  // Actions that differ from each other, and from those of another `first`.
  static DynArray different(size_t count, std::string_view prefix, size_t first = 0) {
    DynArray actions;
    for (size_t index = first; index < first + count; ++index) {
      // The number n is what keeps these apart. The prefix alone would not do it, because ids play
      // no part in finding repeats.
      actions.push_back(action(fmt::format("{}{}", prefix, index), DynObject{{"n", index}}));
    }
    return actions;
  }

  ManualClock clock;
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
};

TEST_F(QueueAppend, SkipsRepeatsByKindAndArgumentReprs) {
  social_queue_append(states, "main", {action("a", R"({"x": 1, "y": 2})"_json)});
  // Key order does not matter, so b repeats a. The values 1.0 and true are written differently
  // from 1, so c and d are new. Missing arguments count as empty ones, so f repeats e.
  const DynArray queue = social_queue_append(
      states, "main",
      {action("b", R"({"y": 2, "x": 1})"_json), action("c", R"({"x": 1.0, "y": 2})"_json),
       action("d", R"({"x": true, "y": 2})"_json), action("e", DynValue()),
       action("f", DynObject{})});
  std::vector<std::string> ids;
  for (const DynValue& entry : queue) ids.push_back(entry["id"].text());
  EXPECT_THAT(ids, testing::ElementsAre("a", "c", "d", "e"));
}

TEST_F(QueueAppend, RefusesTheWholeAppendBeyondThreeHundred) {
  // One action over the limit, on an account that has no state yet.
  EXPECT_THROW(social_queue_append(states, "fresh", different(301, "n")), Error);
  EXPECT_FALSE(states.account_state_exists("fresh")) << "a refused append makes no state file";

  social_queue_append(states, "main", different(299, "a"));
  try {
    // 299 waiting and 2 new make 301. The append is not filled up to the limit: neither action is
    // taken and 299 remain.
    social_queue_append(states, "main", different(2, "b", 299));
    ADD_FAILURE();
  } catch (const Error& error) {
    EXPECT_EQ(error.kind(), "ValueError");
    EXPECT_EQ(error.message(), "at most 300 actions can wait on one account");
  }
  EXPECT_EQ(states.account_state_read("main")["social_queue"].size(), 299u);
  // Exactly 300 is still allowed.
  EXPECT_EQ(social_queue_append(states, "main", different(1, "b", 299)).size(), 300u);
  // Repeats are dropped before the limit is checked, so a full queue accepts an append that brings
  // nothing new.
  EXPECT_EQ(social_queue_append(states, "main", different(299, "a")).size(), 300u);
  EXPECT_TRUE(social_queue_append(states, "", different(500, "x")).empty());
}

TEST_F(QueueAppend, CancelTakesBackOneIdOrAll) {
  social_queue_append(states, "main", different(3, "a"));
  // The answer is the number of entries taken out, and an unknown id is no error.
  EXPECT_EQ(social_queue_cancel_id(states, "main", "zz"), 0u);
  EXPECT_EQ(social_queue_cancel_id(states, "main", "a1"), 1u);
  EXPECT_EQ(social_queue_cancel_id(states, "main", ""), 2u);
  EXPECT_EQ(social_queue_cancel_id(states, "", ""), 0u);
  EXPECT_EQ(states.account_state_read("main")["social_queue"], DynArray{});
}

}  // namespace
}  // namespace velmor::activities
