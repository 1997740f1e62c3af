// The parfaits, which lift a racer's mood for one race.
#pragma once

#include <vector>

#include "platform/files.h"

namespace velmor::data {

// Their item ids in order; the one well-known id when the database cannot be read.
std::vector<i64> parfait_item_ids_read(const Path& master_mdb);

}  // namespace velmor::data
