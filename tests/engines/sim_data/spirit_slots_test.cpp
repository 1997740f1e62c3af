/*
 * Places spirits into a snapshot's slots and merges pairs upward, using one world of invented
 * effect groups. Placing fills slots 1 to 8, merging writes the results from slot 9 on, and slot
 * 15 takes the goddess. Index 0 stays unused.
 */
#include "engines/sim_data/spirit_slots.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

// Each run of eight ids belongs to one goddess, so id 12 gives 9040 + 11 / 8 = 9041. Group ids are
// the spirit id times ten plus their place, which makes an expected 43 readable as the third group
// of spirit 4.
GmWorldModel world_with_groups() {
  GmWorldModel world;
  for (i64 id = 1; id <= 24; ++id) {
    world.spirit_groups[id] = SpiritGroup{
        9040 + (id - 1) / 8, 1, {id * 10 + 1, id * 10 + 2, id * 10 + 3, id * 10 + 4, id * 10 + 5}};
  }
  return world;
}

TEST(SpiritSlots, PlaceIntoTheFirstEmptySlotOnly) {
  const GmWorldModel world = world_with_groups();
  SimSnapshot slots;
  spirit_place(slots, world, 3);
  EXPECT_EQ(slots.spirit_ids[1], 3);
  EXPECT_EQ(slots.spirit_effect_group_ids[1], 31);
  spirit_place(slots, world, 99);  // without a group row
  EXPECT_EQ(slots.spirit_effect_group_ids[2], 0);
  // Slots 1 and 2 are taken, so six more fill the eight; the next placement must leave the
  // snapshot untouched.
  for (int i = 0; i < 6; ++i) spirit_place(slots, world, 1);
  const SimSnapshot full = slots;
  spirit_place(slots, world, 2);
  EXPECT_EQ(slots, full);
}

// The chance of 1.0 or 0.0 settles which kind is kept, 4 in the first merge and 2 in the second.
// Different colours give the third group of the result, the same colour the second.
TEST(SpiritSlots, MergeFullPairsUpToTheGoddess) {
  const GmWorldModel world = world_with_groups();
  SimSnapshot slots;
  slots.spirit_ids[1] = 3;   // colour 0
  slots.spirit_ids[2] = 12;  // colour 1, kind 4
  SimRng rng = sim_rng_at_site(1, 0, 0x20, 10);
  spirit_merge(slots, world, rng, 1.0);
  EXPECT_EQ(slots.spirit_ids[9], 4);
  EXPECT_EQ(slots.spirit_effect_group_ids[9], 43);  // colours differ
  SimSnapshot kept;
  kept.spirit_ids[3] = 2;
  kept.spirit_ids[4] = 5;
  spirit_merge(kept, world, rng, 0.0);
  EXPECT_EQ(kept.spirit_ids[10], 2);
  EXPECT_EQ(kept.spirit_effect_group_ids[10], 22);  // same colour

  SimSnapshot top;
  top.spirit_ids = {0, 9, 9, 17, 17, 17, 1, 1, 1, 0, 0, 0, 0, 9, 17, 0};
  spirit_merge(top, world, rng, 1.0);
  // Slots 13 and 14 hold 9 and 17 as well, but only the first eight slots are counted. Colour 2
  // leads colour 1 by three to two, and 9042 is its goddess.
  EXPECT_EQ(spirit_colour_count(top, 1), 2);
  EXPECT_EQ(spirit_colour_count(top, 2), 3);
  EXPECT_EQ(top.spirit_ids[15], 9042);
  EXPECT_EQ(spirit_colour(9041), 1);
  EXPECT_EQ(spirit_colour(7), std::nullopt);  // a kind beyond the wisdom's
}

}  // namespace
}  // namespace velmor::engines
