/*
 * Picks the next card to train, lowest id first, so that each comes up once per round.
 * every_voz_pick searches the current round with every_voz_pass and, when nothing there can start,
 * tries a fresh round on a copy of the state. A card leaves the round by being in `every.done`;
 * picking one does not add it, so the caller has to.
 */
#include "roster/loop_planner/every_voz_rounds.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

// Trainee cards have six digits.
constexpr i64 kFirstCard = 100000;
constexpr i64 kLastCard = 999999;
// The first round counts the cards of the own parents as trained.
constexpr i64 kSecondRound = 2;

bool valid_card(i64 id) { return id >= kFirstCard && id <= kLastCard; }

// An entry that cannot be read as a number or is not a six-digit id gives nothing, so callers skip
// it and do not fail.
std::optional<i64> card_of(const DynValue& value) {
  const auto id = attempt([&] { return py_int_or_zero(value); });
  if (!id || !valid_card(*id)) return std::nullopt;
  return id;
}

void sort_unique(std::vector<i64>& ids) {
  std::ranges::sort(ids);
  const auto [first, last] = std::ranges::unique(ids);
  ids.erase(first, last);
}

// Rounds 0 and 1 both lead to 2, and 2 leads to 3. From round 2 on the parents' cards no longer
// count as trained.
EveryState next_round_of(const EveryState& every) {
  EveryState next = every;
  next.done.clear();
  next.round = every.round >= kSecondRound ? every.round + 1 : kSecondRound;
  return next;
}

}  // namespace

std::vector<i64> voz_card_ids(const DynValue& document) {
  std::vector<i64> ids;
  for (const DynValue& element : document["razo"].items()) {
    if (!element.is_object()) continue;
    if (const auto id = card_of(element["id"])) push_unique(ids, *id);
  }
  return ids;
}

std::vector<i64> every_used_cards(const EveryState& every, const DynValue& document) {
  std::vector<i64> used;
  std::ranges::copy_if(every.done, std::back_inserter(used), valid_card);
  if (every.round < kSecondRound) {
    for (const DynValue& parent : document["parents"].items()) {
      // A guest parent is not one of the own parents, so her card stays open in the first round.
      if (!parent.is_object() || parent["_is_guest"].truthy()) continue;
      if (const auto id = card_of(parent["card_id"])) used.push_back(*id);
    }
  }
  // every_voz_pass and every_round_progress search this list by halves, which needs it sorted.
  sort_unique(used);
  return used;
}

std::vector<i64> skip_today_ids(const DynValue& skip, std::string_view today) {
  std::vector<i64> ids;
  if (!skip.is_object()) return ids;
  const DynValue& day = skip["day"];
  // A record of another day refuses nothing.
  if ((day.truthy() ? py_str(day) : std::string()) != today) return ids;
  for (const DynValue& id : skip["ids"].items()) {
    if (const auto card = card_of(id)) ids.push_back(*card);
  }
  sort_unique(ids);
  return ids;
}

EveryPass every_voz_pass(const EveryState& every, const DynValue& document,
                         const std::vector<i64>& cards, const std::vector<i64>& refused,
                         const CardBlockedTest& blocked) {
  const std::vector<i64> used = every_used_cards(every, document);
  std::vector<i64> left;
  for (const i64 card : cards) {
    if (valid_card(card) && !std::ranges::binary_search(used, card)) left.push_back(card);
  }
  sort_unique(left);
  // `left` includes cards that are refused or blocked. With 100101, 100201 and 100301, the first
  // trained and the second refused, `left` is 2 and the pick is 100301.
  EveryPass pass{.left = left.size()};
  for (const i64 card : left) {
    if (contains(refused, card)) continue;
    if (!blocked(card)) {
      pass.found = true;
      pass.card = card;
      break;
    }
    // Holds just the blocked cards met before the pick, as the search ends there. Refused cards
    // are not listed.
    pass.blocked.push_back(card);
  }
  return pass;
}

EveryPick every_voz_pick(EveryState& every, const DynValue& document, std::string_view today,
                         const CardBlockedTest& blocked) {
  const std::vector<i64> cards = voz_card_ids(document);
  if (cards.empty()) return EveryNoRazo{};
  const std::vector<i64> refused = skip_today_ids(every.skip, today);
  const u64 total = cards.size();

  EveryPass first = every_voz_pass(every, document, cards, refused, blocked);
  if (first.found)
    return EveryChosen{first.card, first.left, total, std::move(first.blocked), false, 0};

  EveryState next = next_round_of(every);
  EveryPass second = every_voz_pass(next, document, cards, refused, blocked);
  if (second.found) {
    // The caller's state moves on only now that the new round has a card to start. `carried` tells
    // how many cards the old round gave up.
    every = std::move(next);
    return EveryChosen{second.card, second.left, total, std::move(second.blocked),
                       true,        first.left};
  }
  // Cards are still open in this round and a new one would not help, so the state stays as it was
  // and they keep waiting.
  if (first.left > 0) return EveryNoneCanStart{std::move(first.blocked), first.left, total, false};
  // The old round is complete, so the new one begins even though none of its cards can start yet.
  every = std::move(next);
  return EveryNoneCanStart{std::move(second.blocked), second.left, total, true};
}

RoundProgress every_round_progress(const EveryState& every, const DynValue& document) {
  const std::vector<i64> cards = voz_card_ids(document);
  const std::vector<i64> used = every_used_cards(every, document);
  // Counting over the document's cards leaves out trained cards that it no longer lists, so
  // `trained` cannot exceed `total`.
  const auto trained = std::ranges::count_if(
      cards, [&](i64 card) { return std::ranges::binary_search(used, card); });
  return {static_cast<u64>(trained), cards.size()};
}

}  // namespace velmor::roster
