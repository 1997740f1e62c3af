// What the loop planner reads of one of the game's veteran objects: her character, the races she
// won and the same of her two parents. The affinity of a pairing counts shared relation groups and
// shared G1 wins, so this is all it needs of a family.
#pragma once

#include <optional>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// A member of a family tree as the affinity sees her.
struct Forebear {
  std::vector<i64> saddles;  // the ids of the races she won
  i64 chara = 0;
};

// The spark of a family member that the loop planner counts.
struct LoopSpark {
  std::string key;  // "skill:<name>" or "blue:<stat>"
  i64 stars = 0;
};

struct LineageRecord {
  std::vector<i64> saddles;
  i64 chara = 0;
  std::vector<LoopSpark> sparks;  // her own
  std::vector<LoopSpark> parent_1_sparks;
  std::vector<LoopSpark> parent_2_sparks;
  std::optional<Forebear> parent_1;  // at position 10
  std::optional<Forebear> parent_2;  // at position 20
  i64 id = 0;                        // the game's trained_chara_id
};

// The game's objects give ids as integers or as texts; anything else, or an integer text that
// does not fit, reads as 0.
i64 json_int_lenient(const DynValue& value) noexcept;

// The spark lists stay empty: the member records fill them.
LineageRecord lineage_read(i64 veteran_id, const DynValue& veteran);

// The first veteran with that id, or nullptr.
const LineageRecord* lineage_find(const std::vector<LineageRecord>& veterans, i64 id);

}  // namespace velmor::roster
