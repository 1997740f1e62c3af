// Which of the veterans that Looping bred may be freed when the box is full, in which order, and
// why each of the others stays. The dashboard shows it as a dry run; after a career the loop frees
// the plan's removals, within a cap, once the user armed the freeing from that dry run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "roster/looping/succession_settings.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {

// The stored byte is the position here; the first rule that holds wins.
enum class BoxKeepReason : u8 {
  NextParent,
  KeepList,
  Favourited,
  Locked,
  OnTeam,
  Selected,
  Latest,
  OnlyOfKind,
  ParentOfKept,
  ThreeStarKeeper,
  ParentOfNonLoop,
  SoleThreeStar,
  TopQuartile,
  RankUnknown,
  OverCap,
};

// "next-parent"
std::string_view box_keep_word(BoxKeepReason reason);
// "a parent of the next career"
std::string_view box_keep_text(BoxKeepReason reason);

struct BoxReleaseInput {
  std::optional<u64> cap;    // the most that this event may free; none: no limit
  const DynArray& veterans;  // the account's records, guests included
  const BoxSettings& box;
  std::vector<i64> trained_ids;    // bred by Looping: only these can go
  std::vector<i64> looping_keeps;  // the fixed veteran, farm hits and others the loop needs
  std::vector<i64> next_parents;
  std::vector<i64> setup_parents;
};

struct ReleaseEntry {
  std::string name;
  i64 id = 0;
  i64 card_id = 0;
  i64 score = 0;  // the veteran's evaluation
};

struct KeptEntry {
  std::string name;
  i64 id = 0;
  i64 card_id = 0;
  BoxKeepReason reason = BoxKeepReason::NextParent;
};

struct BoxReleasePlan {
  std::vector<ReleaseEntry> removals;  // in the order in which they go
  std::vector<KeptEntry> kept;         // highest id first
  std::vector<i64> not_in_box;         // bred by Looping, but freed or gone since
  std::optional<std::string> error;    // the plan could not be made; nothing is removed
  u64 box_size = 0;                    // own veterans
  bool enabled = false;                // freeing is on and armed from a dry run
};

// Never fails: a failure to read the records ends in `error`, with no removals.
BoxReleasePlan box_release_plan(const BoxReleaseInput& input);

// Copies of the records that are objects and no guests.
DynArray own_veteran_records(const DynArray& veterans);
// The parents that the veterans passing `filter` name, and the parents those name in turn.
VeteranIds lineage_id_set(const DynArray& veterans, const std::function<bool(i64)>& filter);

}  // namespace velmor::roster
