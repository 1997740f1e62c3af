// Friendship trainings counted per card: a card of the training's own type counts from bond 80,
// a linked card while its condition is held, and every card with a row while window 421 is open.
#include <gtest/gtest.h>

#include "engines/simulator/card_presence.h"

namespace velmor::engines {
namespace {

// Cards 1 to 3 on rows 1 to 3: two speed cards and a linked card of condition 100.
SimCardTable cards() {
  SimCardTable t;
  t.row_of_card = {0, 1, 2, 3};
  t.card_types = {-1, 0, 0, 6};
  t.link_ids = {0, 0, 0, 100};
  return t;
}

SimState at_speed(std::vector<i64> bonds, std::vector<i64> conditions) {
  SimState state;
  SimSnapshot& s = state.snapshot;
  s.support_card_ids = {1, 2, 3, 0, 0, 0};
  s.card_training_slot = {0, 0, 0, 5, 5, 5};
  s.eval_target_ids = {1, 2};
  s.evaluations = std::move(bonds);
  s.chara_effect_ids = std::move(conditions);
  return state;
}

TEST(FriendshipCount, CountsTheCardsThatMakeTheirTrainingAFriendshipOne) {
  struct Row {
    std::vector<i64> bonds;
    std::vector<i64> conditions;
    bool all_cards;
    std::vector<i64> counts;
  };
  const std::vector<Row> rows{
      {{80, 79}, {}, false, {1, 0, 0, 0, 0, 0}},     // 80 counts, 79 not
      {{10, 90}, {100}, false, {0, 1, 1, 0, 0, 0}},  // the linked card by its condition
      {{0, 0}, {}, true, {1, 1, 1, 0, 0, 0}},        // window 421: every card with a row
  };
  for (const Row& row : rows) {
    SimState state = at_speed(row.bonds, row.conditions);
    count_friendship_trainings(state, cards(), 0, row.all_cards);
    EXPECT_EQ(state.friendship_counts, row.counts);
    count_friendship_trainings(state, cards(), 1, row.all_cards);  // nobody stands at stamina
    EXPECT_EQ(state.friendship_counts, row.counts);
  }
}

}  // namespace
}  // namespace velmor::engines
