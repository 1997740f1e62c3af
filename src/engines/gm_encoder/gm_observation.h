// GM-24's view of a decision: one `GmState` turned into the 1248 numbers of layout "gm-obs-v2",
// segment by segment in layout order. It is a pure function of the state, the loaded model's
// support-card tables and the pal cards' outing chains of the world.
#pragma once

#include <array>

#include "engines/grand_masters_model/gm_layouts.h"

namespace velmor::engines {

struct GmState;
struct GmCardTables;
struct PalOutingTable;

using GmObservation = std::array<float, kGmObsWidthV2>;

GmObservation encode_gm_observation(const GmState& state, const GmCardTables& cards,
                                    const PalOutingTable& pal_chains);

// A card's level from its experience: the thresholds of its rarity that it reached, at least 1.
i64 gm_card_level(const GmCardTables& cards, i64 card_id, i64 exp);

}  // namespace velmor::engines
