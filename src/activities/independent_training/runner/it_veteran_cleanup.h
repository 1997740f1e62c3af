// Freeing a few slots of the veteran box so that Independent Training can keep starting: the
// weakest veterans that the keep rules allow, each choice checked once more against the account's
// live list right before the deletion, so that nothing locked, favourited, in use or already gone
// is ever sent.
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "activities/independent_training/sessions/it_game_api.h"
#include "data/lookup/game_data_lookup.h"

namespace velmor::activities {

struct CleanupOutcome {
  std::vector<i64> deleted;                       // in the order they were sent
  std::vector<std::pair<i64, std::string>> kept;  // and why
};

// `candidates` are the account's own veterans; `keep` the ids that must stay.
std::variant<CleanupOutcome, std::string> it_veteran_cleanup(ItGameApi& game, i64 limit,
                                                             const std::vector<DynValue>& keep,
                                                             const DynValue& candidates);

// The candidates of the account's veterans in the game's list (the "data" of its answer), as the
// keep rules read them: the roster's entries, with their ids and family trees.
DynArray it_cleanup_candidates(const DynValue& list_data, const data::GameDataLookup& lookup);

// The truthy ids of the list that read as integers other than 0, in order.
std::vector<i64> json_int_ids(const std::vector<DynValue>& values);

}  // namespace velmor::activities
