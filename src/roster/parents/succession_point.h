// The succession point that a career start must name for its parents.
#pragma once

#include "core/json/packed_records.h"
#include "data/tables/succession.h"

namespace velmor::roster {

// The affinity of a trainee with two of the game's trained-character records: the relations that
// they and the grandparents share, and the G1 wins that two of them have in common. Null stands for
// a missing parent.
i64 succession_point_of(i64 card_id, const DynValue& parent_1, const DynValue& parent_2,
                        const data::SuccessionRelations& relations);

// The share of one parent, for when the pair's records are not both at hand: the point that the
// game stored, or else one estimated from ranks. An integer or a float. `veterans_by_id` is the
// account snapshot's trained_by_id; `details` is the dashboard's data, or null.
DynValue parent_succession_point(const DynValue& parent_id, const PackedRecords& veterans_by_id,
                                 const DynValue& details);

// The affinity of two veterans of `veterans_by_id`, the account snapshot's trained_by_id unpacked,
// for ranking pairs; 0 when it cannot be told.
double pair_value_lookup(i64 card_id, i64 first_id, i64 second_id, const DynValue& veterans_by_id,
                         const data::SuccessionRelations& relations);

}  // namespace velmor::roster
