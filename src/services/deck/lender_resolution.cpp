/*
 * Looks for a lender in widening steps: the friends, the game's current pool, then the pool again
 * after each follow. The first lender found ends the search, and running out of candidates or of
 * follows gives null.
 */
#include "services/deck/lender_resolution.h"

#include <set>

#include "core/value/value.h"
#include "roster/decks/lender_pick.h"

namespace velmor::services {
namespace {

// A lender counts only with a viewer id.
std::optional<i64> lender_in(i64 card, const DynArray& pool) {
  const auto lender = roster::lender_pick_for_card(card, pool);
  return lender && *lender != 0 ? lender : std::nullopt;
}

DynValue found(i64 lender, i64 card, const std::vector<i64>& followed) {
  return DynObject{{"viewer_id", lender},
                   {"support_card_id", card},
                   {"followed", DynValue(followed)},
                   {"attempts", followed.size()}};
}

// The game's new pool, or the old one when the game offers none.
DynArray pool_reload(const LenderGame& game, DynArray pool) {
  DynArray offered = game.friend_support_list();
  return offered.empty() ? pool : offered;
}

}  // namespace

DynValue lender_resolve(const LenderResolutionInput& input, i64 follow_cap, i64 follow_limit,
                        const LenderGame& game) {
  const i64 card = input.borrowed_card_id;
  if (const auto lender = lender_in(card, input.friends)) return found(*lender, card, {});

  DynArray pool = pool_reload(game, input.friends);
  if (const auto lender = lender_in(card, pool)) return found(*lender, card, {});

  std::set<i64> seen;
  std::vector<i64> followed;
  i64 follow_count = input.follow_count;
  const DynArray candidates = input.lenders.truthy() ? py_list(input.lenders) : DynArray{};
  // The cap bounds the account's total and the limit the follows of this call. With a count of 98,
  // a cap of 100 and a limit of 5, two follows are made at most.
  while (follow_count < follow_cap && static_cast<i64>(followed.size()) < follow_limit) {
    std::optional<i64> next;
    // The scan restarts each time and skips ids in `seen`, so a duplicate is followed once. An
    // entry that py_int rejects throws only when the scan reaches it.
    for (const DynValue& candidate : candidates) {
      const i64 viewer = py_int(candidate);
      if (!seen.contains(viewer)) {
        next = viewer;
        break;
      }
    }
    if (!next) return DynValue();
    const i64 count = game.friend_follow(*next);
    // A 0 means the game gave no count, so the follow is counted here.
    follow_count = count != 0 ? count : follow_count + 1;
    seen.insert(*next);
    followed.push_back(*next);
    pool = pool_reload(game, std::move(pool));
    if (const auto lender = lender_in(card, pool)) return found(*lender, card, followed);
  }
  return DynValue();
}

}  // namespace velmor::services
