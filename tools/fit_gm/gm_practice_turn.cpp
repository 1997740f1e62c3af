/*
 * Carries a practice career's home turn between the game's replies and a model's choice: it tests
 * for the turn, reshapes the reply, looks a command up by id and sends it, then plays the career
 * to its score.
 */
#include "fit_gm/gm_practice_turn.h"

#include "career/grand_masters/venus_rows.h"
#include "fit_policy/practice_command.h"
#include "practice/game/game.h"
#include "practice/support/player.h"
#include "support/support.h"

namespace velmor::fit {

bool gm_at_home_turn(const practice::Career& career) {
  return career.screen == practice::Screen::Home && career.events.empty();
}

DynValue gm_model_reply(DynValue reply) {
  career::gm_command_fold(reply);
  return career::venus_reply_unfold(std::move(reply));
}

const DynValue* gm_offered_command(const DynValue& reply, i64 command_id) {
  for (const DynValue& command : reply["home_info"]["command_info_array"].items()) {
    if (command["command_id"].as_int() == command_id && command["is_enable"].truthy())
      return &command;
  }
  return nullptr;
}

bool gm_command_send(practice::Player& player, const DynValue& command, bool wisdom) {
  // A refusal at either step ends the attempt as false, so the command is not sent once the wisdom
  // has been refused.
  return attempt([&] {
           if (wisdom) player.send("spirit_use");
           practice_command_exec(player, command);
           return true;
         })
      .value_or(false);
}

double gm_finished_score(practice::Game& game, practice::Player& player, bool& goals_met) {
  // The career has to be played out first, because the score is read from the newest veteran on
  // the account.
  goals_met = player.play_out();
  return game.account().veterans.back().rank_score;
}

}  // namespace velmor::fit
