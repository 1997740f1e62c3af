// The places in a veteran's family tree: as the game numbers them in "succession_chara_array", as
// our "tree" objects key them, and as the dashboard shows them.
#pragma once

#include <array>

#include "core/value/dyn_value.h"

namespace velmor::data {

struct FamilyPosition {
  i64 position_id;
  std::string_view key;
  std::string_view label;
};

inline constexpr std::array<FamilyPosition, 6> kAncestorPositions{{{10, "p1", "Parent 1"},
                                                                   {20, "p2", "Parent 2"},
                                                                   {11, "gp1", "GP 1"},
                                                                   {12, "gp2", "GP 2"},
                                                                   {21, "gp3", "GP 3"},
                                                                   {22, "gp4", "GP 4"}}};
inline constexpr std::array kParentPositions{kAncestorPositions[0], kAncestorPositions[1]};

// The tree key of a "position_id".
inline std::optional<std::string_view> position_key_of(const DynValue& position_id) {
  for (const FamilyPosition& position : kAncestorPositions) {
    if (position_id == position.position_id) return position.key;
  }
  return std::nullopt;
}

}  // namespace velmor::data
