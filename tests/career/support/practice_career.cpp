#include "career/support/practice_career.h"

#include "game/api/game_error.h"
#include "practice/support/player.h"

namespace velmor::career {

void PracticeCareerTest::play(ScenarioKind scenario,
                              const std::function<void(DynValue& state)>& act) {
  practice::Game game(/*seed=*/1, clock);
  for (const char* key : {"load_career", "exchange_items", "use_items", "master_square"}) {
    api.always(key, [&game, key](const DynValue& arguments) {
      practice::Reply reply = game.call(practice::kPracticeViewerId, key, arguments);
      if (reply.code != practice::kSuccess) throw game::api_error(reply.code, key);
      return std::move(reply.data);
    });
  }
  practice::Player player(game);
  player.start(static_cast<int>(scenario_number(scenario)));

  int last_turn = 0;
  player.play_until([&](const practice::Career& career) {
    if (career.turn == last_turn || career.screen != practice::Screen::Home) return false;
    DynValue state = reply_of(player.send("load_career"));
    if (state["data"]["unchecked_event_array"].truthy()) return false;
    last_turn = career.turn;
    act(state);
    player.send("load_career");
    return false;
  });
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
}

}  // namespace velmor::career
