// Keeps an account's home card current between home reads, without a request to the game.
#pragma once

#include "game/api/account_resources.h"

namespace velmor::accounts {

// `base` with the "tp", "rp", "carrots", "gold" and "clocks" that the client has `cached` (which
// may be null), and with its career marked inactive once the runner has finished it. Null for an
// empty base.
DynValue tp_rp_coin_summary(const DynValue& base, const game::AccountResources* cached,
                            bool career_finished);

// {"free", "paid", "total"} of a "coin_info".
DynValue carat_summary(const DynValue& coin_info);

}  // namespace velmor::accounts
