// An account's home card on the dashboard: its wallet and, when one is running, its career.
#pragma once

#include "data/lookup/game_data_lookup.h"
#include "game/api/account_resources.h"

namespace velmor::accounts {

// What the client of a signed-in account remembers, for what a reply lacks.
struct CachedAccount {
  i64 viewer_id = 0;
  game::AccountResources resources;
};

// Answers "viewer_id", "tp", "rp", "carrots", "gold", "clocks", "fuji_unlocked_level" and "career".
// `home` is the `data` of the home reply; `career_reply` may be null, and so may `cached`.
// `remembered` is the AccountSnapshot's account_data.
DynValue home_snapshot_read(const DynValue& home, const DynValue& career_reply,
                            const CachedAccount* cached, const data::GameDataLookup& lookup,
                            const DynValue& remembered);

// The highest open level of the Showtime event; nothing while it is not running.
std::optional<i64> showtime_level(const DynValue& difficulties);

}  // namespace velmor::accounts
