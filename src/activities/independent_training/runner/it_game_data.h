// The game data as the Independent Training runner reads it, over the program's shared snapshot:
// the current tables, whether master.mdb was regenerated since the runner last asked, and the
// signature that the runner's marks are made under, so that they clear after a game update.
#pragma once

#include <functional>
#include <optional>

#include "activities/independent_training/sessions/marks_store.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::activities {

struct ItGameData {
  std::function<data::SharedGameData()> current;
  // True when the game data were regenerated since the last call; the snapshot is then new.
  std::function<bool()> reload;
  // (master.mdb's stamp, the game's data version), or nothing when neither is known.
  std::function<std::optional<ItDataSignature>()> signature;
  // When the signature last changed, seconds since the Unix epoch; 0 when never seen to.
  std::function<double()> changed_at;
};

}  // namespace velmor::activities
