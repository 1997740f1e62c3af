/*
 * Scores a family tree as a sum of links: the trainee with each parent, the parents with each
 * other, and each grandparent together with her child and the trainee. A link earns the points of
 * the relation groups that all its members share, and links between two forebears also earn points
 * for shared G1 wins. An empty slot drops just the links that need it. career_affinity adds each
 * link once, while career_affinity_sides splits the same links by parent.
 */
#include "roster/loop_planner/career_affinity.h"

#include <algorithm>

#include "core/ranges.h"

namespace velmor::roster {
namespace {

// A G1 race that two linked members both won.
constexpr i64 kSharedG1Points = 3;

// Saddles that are not G1 are dropped, and a set makes a repeated win count once.
std::set<i64> g1_wins(const RelationTables& tables, std::span<const i64> saddles) {
  std::set<i64> wins;
  for (const i64 saddle : saddles) {
    if (tables.g1_saddle_ids.contains(saddle)) wins.insert(saddle);
  }
  return wins;
}

i64 linked_g1_points(const RelationTables& tables, const Forebear& a, const Forebear& b) {
  return kSharedG1Points * shared_g1_wins(tables, a.saddles, b.saddles);
}

// Reads both slots without a check, so callers must ask grandparent_counts first.
i64 grandparent_term(const RelationTables& tables, const CareerTree& tree, size_t slot) {
  const Forebear& parent = *tree.slots[parent_of_slot(slot)];
  const Forebear& grandparent = *tree.slots[slot];
  // relation_points would compare the trainee's groups with themselves and pay for all that she
  // shares with the parent. The link therefore gets 0 here, but G1 wins shared by parent and
  // grandparent still count.
  const i64 relation =
      grandparent.chara == tree.trainee
          ? 0
          : relation_points(tables, {tree.trainee, parent.chara, grandparent.chara});
  return relation + linked_g1_points(tables, parent, grandparent);
}

bool grandparent_counts(const CareerTree& tree, size_t slot) {
  return tree.slots[slot] && tree.slots[parent_of_slot(slot)];
}

i64 parents_link(const RelationTables& tables, const CareerTree& tree) {
  const auto& first = tree.slots[kParent1];
  const auto& second = tree.slots[kParent2];
  if (!first || !second) return 0;
  return relation_points(tables, {first->chara, second->chara}) +
         linked_g1_points(tables, *first, *second);
}

}  // namespace

i64 relation_points(const RelationTables& tables, std::initializer_list<i64> charas) {
  if (charas.size() == 0) return 0;
  std::vector<const std::set<i64>*> sets;
  for (const i64 chara : charas) {
    const auto* types = find_in(tables.relation_types_by_chara, chara);
    if (!types) return 0;
    sets.push_back(types);
  }
  // Walking the smallest set keeps the lookups few. With the groups {1, 4, 7}, {4, 7, 9} and {4,
  // 7}, only 4 and 7 are shared; worth 2 and 5, they give 7.
  std::ranges::stable_sort(sets, {}, [](const std::set<i64>* types) { return types->size(); });
  i64 points = 0;
  for (const i64 type : *sets.front()) {
    const bool shared = std::all_of(sets.begin() + 1, sets.end(), [&](const std::set<i64>* types) {
      return types->contains(type);
    });
    if (shared) points += value_or(tables.relation_points, type);
  }
  return points;
}

i64 shared_g1_wins(const RelationTables& tables, std::span<const i64> a, std::span<const i64> b) {
  const std::set<i64> wins_a = g1_wins(tables, a);
  const std::set<i64> wins_b = g1_wins(tables, b);
  return std::ranges::count_if(wins_a, [&](i64 saddle) { return wins_b.contains(saddle); });
}

i64 career_affinity(const RelationTables& tables, const CareerTree& tree) {
  i64 total = parents_link(tables, tree);
  for (const size_t parent : {kParent1, kParent2}) {
    if (tree.slots[parent])
      total += relation_points(tables, {tree.trainee, tree.slots[parent]->chara});
  }
  for (size_t slot = kGrandparent1; slot < kTreeSlots; ++slot) {
    if (grandparent_counts(tree, slot)) total += grandparent_term(tables, tree, slot);
  }
  return total;
}

AffinitySides career_affinity_sides(const RelationTables& tables, const CareerTree& tree) {
  AffinitySides sides{};
  // The grandparents come first because the parents' sides below add their values.
  for (size_t slot = kGrandparent1; slot < kTreeSlots; ++slot) {
    if (grandparent_counts(tree, slot)) sides[slot] = grandparent_term(tables, tree, slot);
  }
  const i64 link = parents_link(tables, tree);
  for (const size_t parent : {kParent1, kParent2}) {
    if (!tree.slots[parent]) continue;
    const size_t first_grandparent = parent == kParent1 ? kGrandparent1 : kGrandparent3;
    // With a link of 10, trainee and parent points of 20 and 15, and grandparents bringing 10 and
    // 4, the sides are 40 and 29. Their sum of 69 exceeds career_affinity's 59 by the link, so the
    // sides must not be added up for a total.
    sides[parent] = link + relation_points(tables, {tree.trainee, tree.slots[parent]->chara}) +
                    sides[first_grandparent] + sides[first_grandparent + 1];
  }
  return sides;
}

std::vector<std::pair<int, int>> self_grandparent_slots(const CareerTree& tree) {
  std::vector<std::pair<int, int>> slots;
  for (size_t slot = kGrandparent1; slot < kTreeSlots; ++slot) {
    if (tree.slots[slot] && tree.slots[slot]->chara == tree.trainee) {
      // kGrandparent3 has index 2 and becomes (1, 0): the second parent's first parent.
      const int index = static_cast<int>(slot - kGrandparent1);
      slots.emplace_back(index / 2, index % 2);
    }
  }
  return slots;
}

}  // namespace velmor::roster
