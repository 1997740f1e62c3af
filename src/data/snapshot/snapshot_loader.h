// Reads the data folder into a snapshot.
#pragma once

#include "core/log/line_sink.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::data {

// Never fails: a file that is missing or damaged gives an empty table or a built-in one, and the
// damage that the user should hear of goes to `say`.
GameDataSnapshot game_data_files_load(const Path& base, const LineSink& say);

}  // namespace velmor::data
