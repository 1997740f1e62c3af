// "Every voz once": each owned card trains once per round, in card id order. A card the game
// refused today, or one whose own support card is in the deck, waits; a round whose remaining
// cards cannot start is cut short. The round lives in the loop's state, which the caller saves.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "roster/looping/succession_settings.h"

namespace velmor::roster {

struct EveryChosen {
  i64 card = 0;
  u64 left = 0;   // not yet trained in the round that was searched
  u64 total = 0;  // the document's cards
  std::vector<i64> blocked;
  bool new_round = false;
  u64 carried = 0;  // cards left in the round that a new one replaced
};
struct EveryNoneCanStart {
  std::vector<i64> blocked;
  u64 left = 0;
  u64 total = 0;
  bool new_round = false;
};
struct EveryNoRazo {};
using EveryPick = std::variant<EveryChosen, EveryNoneCanStart, EveryNoRazo>;

// Whether a card cannot start now.
using CardBlockedTest = std::function<bool(i64 card_id)>;

// The six-digit card ids of the roster document's "razo", each once.
std::vector<i64> voz_card_ids(const DynValue& document);
// Sorted: the cards trained this round, and in the first round the cards of the own parents.
std::vector<i64> every_used_cards(const EveryState& every, const DynValue& document);
// Sorted: the cards that the skip record refuses on `today`, the game day as text.
std::vector<i64> skip_today_ids(const DynValue& skip, std::string_view today);

struct EveryPass {
  bool found = false;
  i64 card = 0;
  u64 left = 0;
  std::vector<i64> blocked;
};
EveryPass every_voz_pass(const EveryState& every, const DynValue& document,
                         const std::vector<i64>& cards, const std::vector<i64>& refused,
                         const CardBlockedTest& blocked);

// May start a new round in `every`.
EveryPick every_voz_pick(EveryState& every, const DynValue& document, std::string_view today,
                         const CardBlockedTest& blocked);

struct RoundProgress {
  u64 trained = 0;
  u64 total = 0;
};
RoundProgress every_round_progress(const EveryState& every, const DynValue& document);

}  // namespace velmor::roster
