// GM-24 at play: each decision the hooks ask of it (the turn's command, the goddess's wisdom, the
// race of a free turn, the skills of a turn and of the career's end) built as a GM-24 state from
// the reply and the career record, decided by the loaded model and its rules, and answered in the
// game's own terms: a command id, a race's programme, obtain or keep, skill ids with their costs.
// Whatever it cannot answer it passes on, in words that say why.
#pragma once

#include <memory>

#include "engines/gm_state/gm_state.h"
#include "engines/grand_masters/gm24.h"
#include "engines/grand_masters_model/gm_loaded_model.h"

namespace velmor::engines {

std::shared_ptr<Gm24Model> gm24_player_make(std::shared_ptr<GmLoadedModel> model,
                                            std::vector<std::string> warnings);

// GM-24's actions for the game's command ids the caller rules out: a training, rest, outing or
// infirmary id its action, 390 the pal outings and 401 the race slots.
std::vector<u64> gm24_excluded_actions(std::span<const i64> excluded_ids,
                                       const std::array<i64, kGmStateCommands>& command_ids);

}  // namespace velmor::engines
