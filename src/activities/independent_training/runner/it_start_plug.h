// The runner's session start: the session code's start with the services it reads, made once for
// the runner from the game data and the account's marks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "activities/independent_training/runner/it_runner.h"
#include "activities/independent_training/sessions/marks_store.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::activities {

struct ItStartServices {
  std::function<data::SharedGameData()> game_data;
  // The game's own words for a result code, if it has any.
  std::function<std::optional<std::string>(i64 code)> code_detail;
  std::function<bool(i64 code)> is_maintenance;
};

ItSessionStart it_session_start_plug(ItStartServices services);

}  // namespace velmor::activities
