/*
 * Keeps the spirit slots of a snapshot: gained spirits go into slots 1 to 8, and full pairs merge
 * into the tree nodes 9 to 15. An id of 0 marks an empty slot, and every write sets the spirit id
 * and its effect group together. Random draws are made only where a choice is open, so the order
 * of nodes and checks decides how the shared generator advances.
 */
#include "engines/sim_data/spirit_slots.h"

#include <array>

namespace velmor::engines {
namespace {

constexpr i64 kFirstGoddess = 9040;
constexpr std::size_t kGainedSlots = 8;
constexpr std::size_t kWisdomNode = 15;

struct TreeNode {
  std::size_t node, left, right;
};
// Processing order: a call can fill 9 and 10 and then 13 from them.
constexpr std::array<TreeNode, 7> kTree = {
    {{9, 1, 2}, {10, 3, 4}, {11, 5, 6}, {12, 7, 8}, {13, 9, 10}, {14, 11, 12}, {15, 13, 14}}};

// The place 1 to 8 of an id within its block of eight: 11 gives (11 - 1) % 8 + 1 = 3.
i64 kind_of(i64 id) { return (id - 1) % 8 + 1; }

// The effect group slot k (1 to 5) of a spirit's group row; 0 without a row.
i64 effect_group(const GmWorldModel& world, i64 spirit_id, std::size_t k) {
  const auto at = world.spirit_groups.find(spirit_id);
  return at == world.spirit_groups.end() ? 0 : at->second.effect_group_ids[k - 1];
}

// Nodes 13 and 14 decide the colour; if they differ, the colour held more often in slots 1 to 8
// wins. Only an equal count draws a number. An id without a colour gives 0.
i64 goddess_colour(const SimSnapshot& slots, SimRng& rng) {
  const auto c13 = spirit_colour(slots.spirit_ids[13]);
  const auto c14 = spirit_colour(slots.spirit_ids[14]);
  if (!c13 || !c14) return 0;
  if (*c13 == *c14) return *c13;
  const i64 n13 = spirit_colour_count(slots, *c13);
  const i64 n14 = spirit_colour_count(slots, *c14);
  if (n13 != n14) return n13 > n14 ? *c13 : *c14;
  return sim_rng_uniform(rng) < 0.5 ? *c14 : *c13;
}

}  // namespace

std::optional<i64> spirit_colour(i64 id) {
  // Each block of eight ids is one colour, but its last two ids have none: 11 gives colour 1, 7
  // gives nothing.
  if (id >= 1 && id <= 24 && (id - 1) % 8 <= 5) return (id - 1) / 8;
  if (id >= kFirstGoddess && id <= kFirstGoddess + 2) return id - kFirstGoddess;
  return std::nullopt;
}

void spirit_place(SimSnapshot& slots, const GmWorldModel& world, i64 spirit_id) {
  for (std::size_t slot = 1; slot <= kGainedSlots; ++slot) {
    if (slots.spirit_ids[slot] != 0) continue;
    slots.spirit_ids[slot] = spirit_id;
    slots.spirit_effect_group_ids[slot] = effect_group(world, spirit_id, 1);
    return;
  }
}

void spirit_merge(SimSnapshot& slots, const GmWorldModel& world, SimRng& rng, double merge_chance) {
  for (const TreeNode& t : kTree) {
    if (slots.spirit_ids[t.node] != 0 || slots.spirit_ids[t.left] == 0 ||
        slots.spirit_ids[t.right] == 0) {
      continue;
    }
    // The top node takes a goddess id and no effect group, and uses no merge chance.
    if (t.node == kWisdomNode) {
      slots.spirit_ids[t.node] = kFirstGoddess + goddess_colour(slots, rng);
      slots.spirit_effect_group_ids[t.node] = 0;
      continue;
    }
    const i64 left = slots.spirit_ids[t.left];
    const i64 right = slots.spirit_ids[t.right];
    const auto left_colour = spirit_colour(left);
    const auto right_colour = spirit_colour(right);
    if (!left_colour || !right_colour) continue;
    // Drawn after the colour check, so a skipped node uses no number. The left child always gives
    // the colour; the draw picks whose kind is kept. Left 3 and right 12 give 4 when the right is
    // taken, otherwise 3.
    const bool takes_right = sim_rng_chance(rng, merge_chance);
    const i64 merged = 8 * *left_colour + kind_of(takes_right ? right : left);
    const bool same = *left_colour == *right_colour;
    // Nodes 9 to 12 use group 2 for equal colours and 3 for mixed ones; nodes 13 and 14 use 4 and
    // 5.
    const std::size_t group = t.node <= 12 ? (same ? 2 : 3) : (same ? 4 : 5);
    slots.spirit_ids[t.node] = merged;
    slots.spirit_effect_group_ids[t.node] = effect_group(world, merged, group);
  }
}

i64 spirit_colour_count(const SimSnapshot& slots, i64 colour) {
  i64 count = 0;
  for (std::size_t slot = 1; slot <= kGainedSlots; ++slot) {
    if (spirit_colour(slots.spirit_ids[slot]) == colour) ++count;
  }
  return count;
}

}  // namespace velmor::engines
