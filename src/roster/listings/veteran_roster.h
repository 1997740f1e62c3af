// The dashboard's veterans list, made from the game's own.
#pragma once

#include <functional>

#include "roster/veterans/auto_clean.h"

namespace velmor::roster {

struct RosterListing {
  const VeteranIds& favourites;
  const SessionVeterans& session;
  std::optional<double> session_started_at;
  const DynValue& chara_names;  // Character id -> name.
  // The "sparks" of a row, from the game's record and its card id.
  std::function<DynValue(const DynValue& veteran, i64 card_id)> sparks_of;
};

// Answers {"success", "veterans", "count", "raw_count", "session_count", "session_started_at"} for
// the `data` of a veteran list reply. The newest veteran comes first.
DynValue veteran_roster(const DynValue& data, const RosterListing& listing);

}  // namespace velmor::roster
