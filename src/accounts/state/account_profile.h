// The snapshot in an account's state file: its profile and holdings as the game last showed them,
// so that the dashboard can show an account that is not signed in.
#pragma once

#include <optional>
#include <vector>

#include "game/api/account_resources.h"

namespace velmor::accounts {

struct SnapshotContext {
  const DynValue& reply;  // Of the account load.
  const game::AccountResources& resources;
  std::vector<i64> parfait_ids{};
  i64 viewer_id = 0;
  DynValue veterans{};
  std::optional<DynArray> friends{};
  i64 now = 0;
};

// Sets team_eval, team_rank, profile, viewer_id, name, updated_at, resources, trainees, decks,
// bonds, pieces, veterans, friends, support_cards, inventory and circle, with the times of those
// that have one. What the reply does not carry keeps its earlier value. Never fails.
void account_profile_snapshot(DynValue& state, const SnapshotContext& context);

}  // namespace velmor::accounts
