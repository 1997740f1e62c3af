/*
 * Tests when a pal outing is chosen and which partner it names in select_id. The fixture runs its
 * tests once for each of two scenarios, while the Grand Masters and Grand Live tests build a board
 * of their own because their rules differ.
 */
#include "career/support/turn_board.h"

namespace velmor::career {
namespace {

class PalOutings : public testing::TestWithParam<ScenarioKind>, public TurnBoard {
 protected:
  // The outing is offered from the start, so a test that ends in training has turned it down.
  PalOutings() : TurnBoard(GetParam()) { offer(kOutingCommandType, kPalOutingCommandId); }

  DynValue partner_sent() { return ask().args["select_id"]; }
};

TEST_P(PalOutings, APalIsVisitedUntilHerStoryEnds) {
  trainee(R"({"evaluation_info_array": [{"target_id": 3, "is_outing": 1, "story_step": 4}]})"_json);
  // The outing's id travels as command_group_id, with command_id 0. Step 4 still has a visit left;
  // step 5 ends the story and the turn goes to training.
  EXPECT_EQ(ask().args, R"({"command_type": 3, "command_id": 0, "command_group_id": 390,
      "select_id": 9003, "current_turn": 30, "current_vital": 80})"_json);
  trainee(R"({"evaluation_info_array": [{"target_id": 3, "is_outing": 1, "story_step": 5}]})"_json);
  EXPECT_EQ(sent(), 101);
}

TEST_P(PalOutings, TeamMembersAreCountedByTheNameThatTheHistoryShows) {
  trainee(R"({"support_card_array": [{"position": 1, "support_card_id": 30081}],
              "evaluation_info_array": [{"target_id": 12, "is_outing": 1}]})"_json);
  EXPECT_EQ(partner_sent(), 1013);
  // One entry names the member by her shown name and the other by a bare id. With both counted,
  // the choice passes from 1013 to 1035.
  inputs.action_history =
      R"js([{"action": "recreation", "facility": "Mejiro McQueen (Team Sirius)"},
                              {"action": "recreation", "facility": "1030"}])js"_json;
  EXPECT_EQ(partner_sent(), 1035);
  // A member whose outing failed is passed over in favour of the next, 1016.
  inputs.failed_commands = {{.command_type = 3, .command_id = 390, .select_id = 1035}};
  EXPECT_EQ(partner_sent(), 1016);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, PalOutings,
                         testing::Values(ScenarioKind::UraFinale, ScenarioKind::Mant));

TEST(PalOuting, AGroupSendsTheMemberWhoHasBeenOutLeastAndGrandMastersWaitsForLowEnergy) {
  TurnBoard board(ScenarioKind::GrandMasters);
  board.offer(kOutingCommandType, kPalOutingCommandId);
  // The low threshold keeps a rest from settling the turn at energy 41.
  board.preset.set("rest_threshold", 10);
  board.trainee(R"({"vital": 41, "evaluation_info_array": [{"target_id": 4, "is_outing": 1,
      "group_outing_info_array": [{"chara_id": 9040, "is_outing": 1, "story_step": 1},
                                  {"chara_id": 9041, "is_outing": 1, "story_step": 0}]}]})"_json);
  EXPECT_EQ(board.sent(), 101);
  board.trainee(R"({"turn": 75})"_json);  // three outings left, and three turns
  // 9041 is at step 0 and 9040 at step 1, so 9041 has been out least and goes first.
  EXPECT_EQ(board.ask().args["select_id"], 9041);
}

TEST(PalOuting, GrandLiveNamesThePalByHerCharacter) {
  TurnBoard board(ScenarioKind::GrandLive);
  board.offer(kOutingCommandType, kPalOutingCommandId);
  board.trainee(
      R"({"evaluation_info_array": [{"target_id": 4, "is_outing": 1, "story_step": 2}]})"_json);
  // The two arrays are joined by target_id: 4 leads to chara_id 9008, which becomes select_id.
  board.data.set("live_data_set",
                 R"({"evaluation_info_array": [{"target_id": 4, "chara_id": 9008}]})"_json);
  EXPECT_EQ(board.ask().args["select_id"], 9008);
}

}  // namespace
}  // namespace velmor::career
