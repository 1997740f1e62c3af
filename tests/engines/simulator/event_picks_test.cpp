/*
 * Checks how a random event is weighed, masked and drawn, and which outing stories are open. The
 * draw is passed in as a number from 0 to 1, so every pick can be worked out by hand.
 */
#include "engines/simulator/event_picks.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

EventOptionStats row(i64 id) {
  EventOptionStats stats;
  stats.event_id = id;
  return stats;
}

// The kind is read from the last digits of the id. The sign matters: -500 gets the plain weight,
// not that of kind 500.
TEST(EventPicks, ARandomEventWeighsByItsKind) {
  const std::vector<std::pair<i64, double>> cases{
      {501001500, 1.4832}, {501001517, 0.3962}, {501001501, 1.0}, {802, 1.2834}, {-500, 1.0}};
  for (const auto& [id, weight] : cases) EXPECT_EQ(pool_event_weight(id), weight) << id;
}

TEST(EventPicks, ThePickWalksTheOpenRowsByWeight) {
  // Weights 1.4832, 1.0 and 0.3962: 2.8794 in all.
  const std::vector<EventOptionStats> rows{row(501001500), row(501001501), row(501001517)};
  EXPECT_EQ(pick_weighted_unmasked(rows, 0, 20, 0.0), 0u);
  EXPECT_EQ(pick_weighted_unmasked(rows, 0, 20, 0.6), 1u);  // 1.73 is past the first
  // 0.9 x 2.8794 is 2.59, past the first two weights, which add up to 2.4832.
  EXPECT_EQ(pick_weighted_unmasked(rows, 0, 20, 0.9), 2u);
  EXPECT_EQ(pick_weighted_unmasked(rows, 0, 20, 1.0), 2u);      // rounding past the end
  EXPECT_EQ(pick_weighted_unmasked(rows, 0b001, 20, 0.0), 1u);  // a fired row is skipped
  EXPECT_EQ(pick_weighted_unmasked(rows, 0b011, 20, 0.0), 2u);
  EXPECT_EQ(pick_weighted_unmasked(rows, 0b111, 20, 0.5), std::nullopt);
}

// At turn 12 both rows are closed, so there is no pick at all; from turn 13 the first one can be
// drawn.
TEST(EventPicks, SomeKindsWaitForTheDebutYear) {
  const std::vector<EventOptionStats> rows{row(501001507), row(501001523)};
  EXPECT_EQ(pick_weighted_unmasked(rows, 0, 12, 0.5), std::nullopt);
  EXPECT_EQ(pick_weighted_unmasked(rows, 0, 13, 0.0), 0u);
}

// The mask has 64 bits, one per row. With all of them set, the six rows beyond must not be picked
// either, and with none set a draw near 1 ends at row 63.
TEST(EventPicks, OnlyTheFirst64RowsCanBePicked) {
  std::vector<EventOptionStats> rows(70, row(501001501));
  EXPECT_EQ(pick_weighted_unmasked(rows, ~u64{0}, 20, 0.5), std::nullopt);
  EXPECT_EQ(pick_weighted_unmasked(rows, 0, 20, 0.999999), 63u);
}

// Bit 0 of the told mask is 702 and bit 1 is 703. 726 needs at least one outing, and 0x1f marks
// all five stories as told, which leaves nothing.
TEST(EventPicks, OutingStoriesAreToldOnceAndInOrder) {
  const std::vector<std::tuple<u8, i64, std::vector<i64>>> cases{
      {0x00, 0, {702, 705, 706}},
      {0x00, 1, {702, 705, 706, 726}},
      {0x01, 1, {703, 705, 706, 726}},
      {0x03, 1, {705, 706, 726}},
      {0x02, 0, {702, 705, 706}},  // 703 only after 702
      {0x1f, 3, {}},
  };
  for (const auto& [told, outings, ends] : cases) {
    EXPECT_EQ(trainee_event_candidates(told, outings), ends) << int(told);
  }
}

}  // namespace
}  // namespace velmor::engines
