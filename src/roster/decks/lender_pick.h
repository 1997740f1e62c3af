// Finding a player who lends a certain support card. The game offers a pool of lenders at a time.
#pragma once

#include <functional>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// How many pools a career start may ask for.
inline constexpr i64 kFriendPickAttempts = 24;

// The viewer id of the offer with the most limit breaks, the lowest id among equals. Throws for an
// offer that cannot be read.
std::optional<i64> lender_pick_for_card(i64 support_card_id, const DynArray& offers);
// Likewise, with nothing in place of an error.
std::optional<i64> lender_for_card(i64 support_card_id, const DynArray& offers);

struct PoolSearch {
  // A failure of either only ends the attempt.
  std::function<DynValue()> fetch;
  std::function<DynArray(const DynValue& pool)> entries;
  // Both are optional. Attempts count from 1.
  std::function<bool()> should_stop;
  std::function<void(i64 attempt, i64 budget)> on_attempt;
};

struct PoolSearchResult {
  // Of the last pool that offered anything, whether or not the card is among it.
  DynArray entries;
  DynValue pool;
  i64 attempts = 0;
};

// Asks for new pools until one offers the card, at most `budget` times.
PoolSearchResult reroll_until_offered(i64 support_card_id, i64 budget, const PoolSearch& search);

struct RerolledPool {
  DynValue pool;
  bool reloaded = false;
};

// Answers nothing when it cannot reload.
using PoolReload = std::function<std::optional<DynValue>(const DynValue& pool)>;

// Asks once for a new pool. `reload` may be empty; `notes`, if given, then hears why nothing
// changed.
RerolledPool friend_pool_reroll(const PoolReload& reload, DynValue pool,
                                std::vector<std::string>* notes);

}  // namespace velmor::roster
