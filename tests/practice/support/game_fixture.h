// A practice game with a player at it, for tests of its rules.
#pragma once

#include "practice/support/player.h"
#include "support/support.h"

namespace velmor::practice {

class GameTest : public testing::Test {
 protected:
  // Sends a request of the practice account, for the current turn if a career is running.
  Reply ask(std::string_view endpoint, DynValue arguments = DynObject{}) {
    if (account.career) arguments.ensure_object().set_default("current_turn", account.career->turn);
    return game.call(kPracticeViewerId, endpoint, arguments);
  }

  void play_to(int turn, Screen screen = Screen::Home) {
    player.play_until([&](const Career& career) {
      return career.turn >= turn && career.screen == screen && career.events.empty();
    });
  }

  // A trainee who meets every goal, whatever the dice do.
  void start_champion(int scenario_id) {
    player.start(scenario_id);
    account.career->stats.fill(kStatCap);
  }

  ManualClock clock;
  Game game{1, clock};
  Account& account = game.account();
  Ledger& ledger = game.ledger();
  Player player{game};
};

}  // namespace velmor::practice
