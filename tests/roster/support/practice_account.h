// An account of the practice game, reached as the roster code reaches a real one.
#pragma once

#include "game/support/fake_game_api.h"
#include "practice/game/game.h"
#include "support/support.h"

namespace velmor::roster {

// Every request goes to the practice game, unless a test scripts another answer for it.
class PracticeAccountApi : public game::FakeAccountApi {
 public:
  explicit PracticeAccountApi(practice::Game& game);

  // The `data` of the game's own answer. A refusal throws.
  DynValue forward(const std::string& key, const DynValue& arguments = DynObject{});

 private:
  practice::Game& game_;
};

}  // namespace velmor::roster
