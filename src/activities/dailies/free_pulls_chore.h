// The free-pulls chore: every free 10-pull and free single pull on the account's banners, but on
// the banners the account has switched off, each drawn only while the game still offers it.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/dailies/chore_context.h"

namespace velmor::activities {

// The banner's state at a reading.
struct FreePullOffer {
  enum class Shown { No, Yes, Absent } shown = Shown::No;
  i64 remaining = 0;
};

struct FreePullOutcome {
  std::string stopped;  // Empty when no free pull was left.
  i64 gacha_id = 0;
  i64 offered = 0;
  i64 drawn = 0;
  i64 unread = 0;  // Draws whose answer was lost, that a re-read showed had gone through.
  i64 new_cards = 0;
};

// (offers, remaining) by the game's offer rules.
std::pair<bool, i64> multi_pull_offer(const DynValue& entry);
std::pair<bool, i64> single_pull_offer(const DynValue& data, i64 gacha_id);
std::vector<std::pair<i64, i64>> multi_pull_candidates(const DynValue& data);
std::vector<std::pair<i64, i64>> single_pull_candidates(const DynValue& data);
DynValue free_pull_outcome_json(const FreePullOutcome& outcome);

// Never fails: {"skipped": ...}, or {drawn, banners, off[, singles_drawn, singles]}.
DynValue free_pulls_check(DailiesRunContext& run, ChoreContext& chore);
FreePullOutcome free_pull_draw(DailiesRunContext& run, ChoreContext& chore, i64 gacha_id, i64 count,
                               bool single);

}  // namespace velmor::activities
