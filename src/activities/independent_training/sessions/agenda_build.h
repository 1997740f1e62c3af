// The race agenda of a session: where its race schedule comes from (the account's preset or the
// Agenda reserved in game), the trainee's objective races, and the races that a fan fill adds to
// free turns; and the copy of the preset that the start reads, which carries them.
#pragma once

#include <optional>
#include <string>

#include "activities/independent_training/runner/it_status.h"
#include "core/value/dyn_value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::activities {

struct ItAgenda {
  DynArray objective_races;  // {"year", "turn", "program_id"}, by turn
  DynArray added_races;      // {"year", "program_id"} of the fill, by turn
  std::optional<std::string> fill_message;
  std::optional<std::string> fill_mode;  // "fan_farm", "all_g1" or "fan_support"
  DynValue start_request;                // the preset copy that the start reads
  bool use_game_agenda = false;
};

struct ItAgendaEnv {
  const data::GameDataSnapshot& game_data;
  const ItRunnerHandle& handle;
  // The session's borrowed card; 0 for none.
  i64 friend_viewer_id = 0;
  i64 friend_card_id = 0;
};

// "velmor" (the preset's schedule), "game" (the Agenda reserved in game) or "auto" (that Agenda
// when one is reserved).
std::string it_agenda_source_mode(const DynValue& preset);

// Throws the error of a preset or route that can't be read; the start is then given up.
ItAgenda it_agenda_build(const ItAgendaEnv& env, const DynValue& start_info_reply,
                         const DynValue& preset, const DynValue& setup);

}  // namespace velmor::activities
