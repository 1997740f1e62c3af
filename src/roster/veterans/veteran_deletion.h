// Deleting the veterans that the user picked on the dashboard.
#pragma once

#include "game/api/game_api.h"
#include "roster/veterans/keep_rules.h"

namespace velmor::roster {

struct VeteranDeleteContext {
  // The own rows of the dashboard's "parents". Without them nothing is deleted.
  const DynArray& roster;
  // The veterans in use and those waiting to be locked.
  VeteranIds selected_ids;
  const DynValue& chara_names;
  ParentRule rule = ParentRule::Strict;
};

// Answers {"success": true, "deleted", "count", "skipped", "failed", "detail"}, or {"success":
// false, "detail"} when nothing was sent. Protected veterans are skipped, and so are those that the
// roster does not know yet. The caller holds the game client throughout, and afterwards takes the
// "deleted" out of its roster (parents_remove).
DynValue veterans_delete(game::GameApi& api, const DynArray& ids,
                         const VeteranDeleteContext& context);

}  // namespace velmor::roster
