// The affinity of a planned career: how well a trainee matches her two parents and four
// grandparents, by the relation groups they share and the G1 wins that linked members have in
// common.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <span>

#include "data/tables/succession.h"
#include "roster/succession/lineage.h"

namespace velmor::roster {

// The game's relation groups and G1 saddles, as the game data's snapshot builds them
// (data::succession_relations_build).
using RelationTables = data::SuccessionRelations;

// The positions of a family tree, in the order in which trees, sides and plans list them.
enum TreeSlot : size_t {
  kParent1,
  kParent2,
  kGrandparent1,
  kGrandparent2,
  kGrandparent3,
  kGrandparent4
};
inline constexpr size_t kTreeSlots = 6;

// Grandparents 1 and 2 are the first parent's parents, 3 and 4 the second's.
struct CareerTree {
  i64 trainee = 0;
  std::array<std::optional<Forebear>, kTreeSlots> slots;
};

// The first parent's side, the second's, then what each grandparent brings.
using AffinitySides = std::array<i64, kTreeSlots>;

// The points of the relation groups that all of the characters share; 0 when one of them has none.
i64 relation_points(const RelationTables& tables, std::initializer_list<i64> charas);
// The distinct G1 saddles that both lists hold.
i64 shared_g1_wins(const RelationTables& tables, std::span<const i64> a, std::span<const i64> b);

i64 career_affinity(const RelationTables& tables, const CareerTree& tree);
// The link between the parents counts on both sides.
AffinitySides career_affinity_sides(const RelationTables& tables, const CareerTree& tree);

// (side, index) of each grandparent who is the trainee herself, which gives that link no points.
std::vector<std::pair<int, int>> self_grandparent_slots(const CareerTree& tree);

// The parent of a grandparent slot.
constexpr size_t parent_of_slot(size_t slot) { return slot < kGrandparent3 ? kParent1 : kParent2; }

}  // namespace velmor::roster
