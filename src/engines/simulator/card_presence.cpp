/*
 * Turns a deck card's table row and the career snapshot into six relative weights, one for each
 * training and a last one for staying away, and decides which cards make a training a friendship
 * training. Row 0 means no usable row: card_row folds a bad id or a failed lookup into it, and
 * callers test for a row above 0 before they rely on the card. The weights are not scaled to a
 * fixed sum. Only count_friendship_trainings writes to the state; the other functions just read
 * it.
 */
#include "engines/simulator/card_presence.h"

#include <algorithm>

#include "career/state/career_calendar.h"
#include "core/ranges.h"
#include "engines/simulator/step_phases.h"

namespace velmor::engines {
namespace {

constexpr i64 kLinkedCardType = 6;
constexpr i64 kFriendshipBond = 80;
constexpr double kAbsentWeight = 55;
constexpr double kUnlinkedAbsentWeight = 125;
constexpr double kCampAbsentShare = 0.6;
constexpr double kOtherTrainingWeight = 100;

// A row outside the column reads as the caller's fallback, so a short or empty column never runs
// past its end.
template <typename T>
T at_row(const std::vector<T>& list, i64 row, T outside) {
  return row >= 0 && row < static_cast<i64>(list.size()) ? list[static_cast<std::size_t>(row)]
                                                         : outside;
}

i64 card_row(const SimCardTable& cards, i64 card_id) {
  if (card_id <= 0) return 0;
  return std::max<i64>(sim_card_row(cards, card_id), 0);
}

// The level is how many thresholds in the card's matrix row exp has reached, and at least 1. With
// thresholds 0, 100 and 250, an exp of 120 reaches two, so the level is 2. A matrix too short to
// hold the whole row also gives 1.
i64 card_level(const SimCardTable& cards, i64 row, i64 exp) {
  const i64 o = at_row(cards.threshold_rows, row, i64{0});
  const i64 columns = cards.threshold_columns;
  if (o < 0 || columns <= 0 ||
      (o + 1) * columns > static_cast<i64>(cards.threshold_matrix.size())) {
    return 1;
  }
  i64 level = 0;
  for (i64 j = 0; j < columns; ++j) {
    if (cards.threshold_matrix[static_cast<std::size_t>(o * columns + j)] <= exp) ++level;
  }
  return std::max<i64>(level, 1);
}

// Link 102 counts for a type 6 card of any id, 101 only for card 30067 and 100 only for card
// 30081, and the condition must be held now. This is narrower than card_gives_friendship, which
// accepts any link above 0.
bool linked(const SimCardTable& cards, const SimSnapshot& s, i64 row, i64 card_id) {
  if (at_row(cards.card_types, row, i64{-1}) != kLinkedCardType) return false;
  const i64 link = at_row(cards.link_ids, row, i64{0});
  if (link <= 0) return false;
  const bool own =
      link == 102 || (card_id == 30067 && link == 101) || (card_id == 30081 && link == 100);
  return own && contains(s.chara_effect_ids, link);
}

}  // namespace

std::optional<std::array<double, 6>> card_placement_weights(const SimState& state,
                                                            std::size_t position) {
  if (!state.support_tables) return std::nullopt;
  const SimCardTable& cards = *state.support_tables;
  const SimSnapshot& s = state.snapshot;
  const i64 card = s.support_card_ids[position];
  const i64 row = card_row(cards, card);
  if (row <= 0 || contains(state.no_placement_turns, s.turn)) return std::nullopt;

  const i64 type = at_row(cards.card_types, row, i64{-1});
  double unique = 0;
  const i64 unlock = at_row(cards.unique_unlock_levels, row, i64{0});
  // An unlock level of 0 leaves the unique specialty out at every card level.
  if (unlock > 0 && card_level(cards, row, s.support_card_exp[position]) >= unlock) {
    unique = at_row(cards.unique_specialty_bonus, row, 0.0);
  }
  const double specialty = 100 + at_row(cards.specialty_rates, row, 0.0);
  const bool training_card = type >= 0 && type <= 4;
  // In summer camp the absent weight shrinks by the same factor for both groups: 55 becomes 33 and
  // 125 becomes 75.
  double absent =
      training_card || linked(cards, s, row, card) ? kAbsentWeight : kUnlinkedAbsentWeight;
  if (career::is_summer_camp(s.turn)) absent *= kCampAbsentShare;

  std::array<double, 6> w{};
  w[5] = absent;
  // On turns 1 and 2 this card keeps 0 for all five trainings, so absence is its only possible
  // draw.
  if (s.turn <= 2 && card == 30137) return w;
  for (std::size_t t = 0; t < kStatCount; ++t) w[t] = kOtherTrainingWeight;
  // The card's own training alone departs from 100. A specialty rate of 50 with a unique bonus of
  // 20 gives 1.2 * 150 = 180.
  if (training_card) w[static_cast<std::size_t>(type)] = (1 + unique / 100) * specialty;
  return w;
}

// Whether the card at deck position i, standing at the training, makes it a friendship training:
// a card of the training's own type at bond 80 or more, or a linked card whose condition is held.
bool card_gives_friendship(const SimState& state, const SimCardTable& cards, std::size_t i,
                           std::size_t training) {
  const SimSnapshot& s = state.snapshot;
  const i64 row = card_row(cards, s.support_card_ids[i]);
  if (row <= 0) return false;
  const auto at = partner_evaluation_index(s, i);
  // The index is tested before it is used, so a card with no evaluation entry counts as not close.
  const bool close = at && s.evaluations[*at] >= kFriendshipBond;
  const i64 type = at_row(cards.card_types, row, i64{-1});
  if (type == static_cast<i64>(training) && close) return true;
  const i64 link = at_row(cards.link_ids, row, i64{0});
  return type == kLinkedCardType && link > 0 && contains(s.chara_effect_ids, link);
}

bool training_has_friendship(const SimState& state, const SimCardTable& cards,
                             std::size_t training) {
  const SimSnapshot& s = state.snapshot;
  for (std::size_t i = 0; i < kDeckSlots; ++i) {
    if (s.card_training_slot[i] != static_cast<i64>(training)) continue;
    if (card_gives_friendship(state, cards, i, training)) return true;
  }
  return false;
}

void count_friendship_trainings(SimState& state, const SimCardTable& cards, std::size_t training,
                                bool all_cards) {
  const SimSnapshot& s = state.snapshot;
  // The counts must cover the whole deck before the loop indexes them by slot; growing the list
  // keeps the counts already there.
  if (state.friendship_counts.size() < kDeckSlots) state.friendship_counts.resize(kDeckSlots, 0);
  for (std::size_t i = 0; i < kDeckSlots; ++i) {
    if (s.card_training_slot[i] != static_cast<i64>(training)) continue;
    const bool counts = all_cards ? card_row(cards, s.support_card_ids[i]) > 0
                                  : card_gives_friendship(state, cards, i, training);
    if (counts) ++state.friendship_counts[i];
  }
}

}  // namespace velmor::engines
