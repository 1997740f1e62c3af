// What the Grand Masters fits share about a home turn of a practice career played in process:
// where one stands, the reply as the program's engine hooks hand it to a model, and the sending of
// the command a model picked.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::practice {
struct Career;
class Game;
class Player;
}  // namespace velmor::practice

namespace velmor::fit {

bool gm_at_home_turn(const practice::Career& career);

// The goddesses' gains folded into the commands by the career's own reader, then unfolded and
// marked.
DynValue gm_model_reply(DynValue reply);

// The command of the turn with that id, when the game offers it enabled; null otherwise.
const DynValue* gm_offered_command(const DynValue& reply, i64 command_id);

// Sends an offered command, with the goddess's wisdom first when asked; false when the game
// refuses it.
bool gm_command_send(practice::Player& player, const DynValue& command, bool wisdom);

// Plays the career out as the practice player would; its final rank score.
double gm_finished_score(practice::Game& game, practice::Player& player, bool& goals_met);

}  // namespace velmor::fit
