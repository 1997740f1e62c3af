/*
 * Exercises the loop that answers pending events until a reply has none left. Each test queues
 * replies in the fixture's api, starts from a reply with open events and then inspects the calls
 * that were sent. An event with choices first asks for its reward preview, and the reply to each
 * answer supplies the next event.
 */
#include "career/events/event_settling.h"

#include "career/support/runner_fixture.h"

namespace velmor::career {
namespace {

class EventSettling : public RunnerTest {
 protected:
  // The turn of 7 is what the answers must carry as current_turn.
  static DynValue pending(const DynArray& events) {
    return DynObject{{"chara_info", DynObject{{"turn", 7}}}, {"unchecked_event_array", events}};
  }

  const DynValue plain_ = R"({"event_id": 1})"_json;
  const DynValue choice_ =
      R"({"event_id": 2, "chara_id": 1001, "story_id": 5, "event_contents_info":
      {"choice_array": [{"select_index": 1}, {"select_index": 2}]}})"_json;
};

TEST_F(EventSettling, AnswersTheFirstEventOfEachReplyUntilNoneIsLeft) {
  api.reply("check_event", pending({choice_}));
  api.reply("get_choice_reward", R"({"choice_reward_array": [{"select_index": 2, "gain_param_array":
      [{"display_id": 1, "effect_value_0": 1, "effect_value_1": 10}]}]})"_json);
  api.reply("check_event", pending({}));

  // The choice event in this first reply is not answered from here: it is handled when the next
  // reply brings it again, so two answers are sent and not three. The preview favours option 2.
  EXPECT_EQ(pending_events_settle(runner, reply_of(pending({plain_, choice_})))["data"],
            pending({}));
  EXPECT_EQ(api.sent(), "check_event get_choice_reward check_event");
  EXPECT_EQ(api.sent("check_event"), R"([
      {"event_id": 1, "chara_id": 0, "choice_number": 0, "current_turn": 7},
      {"event_id": 2, "chara_id": 1001, "choice_number": 2, "current_turn": 7}])"_json.items());
  EXPECT_THAT(status_rows(), testing::ElementsAre("event_choice: 2 -> 2"));
  EXPECT_TRUE(log.contains("[REWARD]   -> Speed +10"));
}

TEST_F(EventSettling, EndsAtItsLimitAndOnAStop) {
  api.reply_always("check_event", pending({plain_}));
  pending_events_settle(runner, reply_of(pending({plain_})), 2);
  EXPECT_EQ(api.calls.size(), 2);

  // The stop arrives while an answer is under way; that reply is still returned, with its event
  // open, and nothing more is sent. The total of 3 includes the two calls from above.
  api.once("check_event", [&](const DynValue&) {
    run_state.request_stop();
    return pending({plain_});
  });
  EXPECT_EQ(pending_events_settle(runner, reply_of(pending({plain_})))["data"], pending({plain_}));
  EXPECT_EQ(api.calls.size(), 3);
}

TEST_F(EventSettling, AnEventIsAnsweredWithoutItsPreview) {
  api.refuse("get_choice_reward", 205);
  api.reply("check_event");
  pending_events_settle(runner, reply_of(pending({choice_})));
  // Without a preview the choice falls back to option 1.
  EXPECT_EQ(api.calls.back().arguments["choice_number"], 1);
  EXPECT_TRUE(log.contains("get_choice_reward failed: "));
}

TEST_F(EventSettling, OneEventOfGrandMastersTakesAChoiceThatItDoesNotList) {
  api.reply_always("check_event");
  for (const auto& [scenario, choice] :
       {std::pair(ScenarioKind::UraFinale, 0), std::pair(ScenarioKind::GrandMasters, 2)}) {
    runner.career.strategy.scenario_kind = scenario;
    pending_events_settle(runner, reply_of(pending({R"({"event_id": 205028})"_json})));
    EXPECT_EQ(api.calls.back().arguments["choice_number"], choice);
  }
}

// An unknown argument raises before any call goes out, and a request without an event loads the
// career instead; the single entry in sent() proves both.
TEST_F(EventSettling, AMalformedRequestSendsNoAnswer) {
  EXPECT_EQ(error_of([&] { check_event_flow(runner, R"({"event_id": 1, "why": 2})"_json, {}); }),
            "TypeError: check_event() got an unexpected keyword argument 'why'");
  api.reply("load_career", pending({}));
  check_event_flow(runner, DynObject{}, {});
  EXPECT_EQ(api.sent(), "load_career");
}

}  // namespace
}  // namespace velmor::career
