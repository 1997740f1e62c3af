// The AUTO-PARENT choice: the pair of the account's own veterans that suits a trainee's aptitudes
// best (see pair_score.h). It writes nothing and sends nothing.
#pragma once

#include "roster/parents/rejected_pairs.h"

namespace velmor::data {
struct GameDataSnapshot;
}

namespace velmor::roster {

struct AutoParentHost {
  const data::GameDataSnapshot& game_data;
  const DynValue& home_data;       // Null before it is loaded.
  const DynValue& veterans_by_id;  // The account snapshot's trained_by_id, unpacked.
  std::filesystem::path rejected_pairs_path;
};

// Answers "parent_id_1" and "parent_id_2" (0 when no pair is eligible) with the "reasons" for them,
// a "shortlist" and the counts of the search; or {"success": false, "detail"} without veterans. It
// leaves out the request's extra ids, the trainee's own character, and every pair that the request
// or the file names as refused. With an anchor, only pairs with that veteran count.
DynValue auto_parent_pick(const AutoParentHost& host, const ReplacementRequest& request,
                          i64 anchor_id = 0);

}  // namespace velmor::roster
