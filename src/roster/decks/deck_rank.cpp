/*
 * Proposes a deck of up to six owned cards and finds the weakest card of the current one.
 * deck_rank first gathers from the career records how often each card was used and with what rank
 * scores. It then scores and sorts the owned cards, and picks from the top within the limits per
 * type. The scores, the reported runs and the weakest link all read that Evidence, so it must be
 * complete before the ranking starts.
 */
#include "roster/decks/deck_rank.h"

#include <algorithm>
#include <limits>
#include <map>

#include "core/text/numbers.h"
#include "core/value/refusal.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

constexpr size_t kDeckSize = 6;
constexpr i64 kMostOfOneType = 2;

// Without evidence a card is judged by its rarity.
double rarity_prior(const DynValue& rarity) {
  // The priors are compared directly with mean rank scores: an unused SSR card at 6000 ranks above
  // a card whose careers averaged 5500.
  if (!rarity.truthy()) return 3500;
  const std::string text = py_str(rarity);
  if (text == "SSR") return 6000;
  if (text == "SR") return 4500;
  if (text == "R") return 3000;
  return 3500;
}

// Both maps must be filled together, since mean takes a use as proof that a total exists and at
// would throw without one.
struct Evidence {
  std::map<i64, i64> total;
  std::map<i64, i64> uses;

  i64 uses_of(i64 card) const {
    const auto found = uses.find(card);
    return found == uses.end() ? 0 : found->second;
  }
  std::optional<double> mean(i64 card) const {
    const i64 count = uses_of(card);
    if (count == 0) return {};
    return static_cast<double>(total.at(card)) / static_cast<double>(count);
  }
  double card_score(i64 card, const DynValue& rarity) const {
    return mean(card).value_or(rarity_prior(rarity));
  }
};

// The owned-card list names the friend type "Pal", and a Pal card shares the one slot as well.
bool is_shared_slot_type(std::string_view type) {
  return type == "Group" || type == "Friend" || type == "Friends" || type == "Pal";
}

i64 whole_score(double score) {
  // As a double this literal rounds up to 2 to the power 63, which no longer fits, so reaching it
  // must already saturate.
  constexpr double kLimit = 9223372036854775807.0;
  return score >= kLimit ? std::numeric_limits<i64>::max() : py_round_to_int(score);
}

// The ids of a value, without the ones that count as false.
std::vector<i64> int_list(const DynValue& value) {
  std::vector<i64> ids;
  if (!value.truthy()) return ids;
  for (const DynValue& item : py_list(value)) {
    if (item.truthy()) ids.push_back(py_int(item));
  }
  return ids;
}

}  // namespace

std::vector<i64> unique_int_list(const DynValue& value) {
  std::vector<i64> ids;
  if (!value.truthy()) return ids;
  for (const DynValue& item : py_list(value)) {
    if (!item.truthy()) continue;
    const i64 id = py_int(item);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  return ids;
}

DynObject deck_rank(const DynValue& account_data, const DynArray& career_records,
                    const DynValue& current_ids) {
  if (!account_data.truthy() || !py_dict_get(account_data, "supports").truthy()) {
    return refusal_reply(kNoOwnedCardsText);
  }
  Evidence evidence;
  i64 history_size = 0;
  for (const DynValue& record : career_records) {
    const DynValue& rank_score = py_dict_get(record, "rank_score");
    if (!rank_score.truthy()) continue;
    // Counted before the deck is looked at, so a scored career without a deck adds to the history
    // but gives no evidence.
    history_size += 1;
    const DynValue& deck = py_dict_get(record, "deck");
    if (!deck.truthy()) continue;
    for (const DynValue& item : py_list(deck)) {
      const i64 card = py_int(item);
      evidence.total[card] += py_int_or_zero(rank_score);
      evidence.uses[card] += 1;
    }
  }

  // ranked holds pointers into this array, so it must stay alive and unchanged until the deck is
  // picked.
  const DynArray owned = py_list(py_dict_get(account_data, "supports"));
  std::vector<std::pair<double, const DynValue*>> ranked;
  for (const DynValue& card : owned) {
    ranked.emplace_back(
        evidence.card_score(py_int_or_zero(py_dict_get(card, "id")), py_dict_get(card, "rarity")),
        &card);
  }
  // Stable, so cards of equal score, such as unused ones of one rarity, keep the account's order.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });

  DynArray deck;
  bool shared_slot_taken = false;
  std::map<std::string, i64> per_type;
  // A card over its limit is passed over and the walk goes on: types A, A, A, Pal, Group, B in
  // ranked order give A, A, Pal, B. The deck can therefore end with fewer than six cards.
  for (const auto& [score, card] : ranked) {
    const i64 id = py_int_or_zero(py_dict_get(*card, "id"));
    const DynValue& type_value = py_dict_get(*card, "type");
    const std::string type = type_value.truthy() ? py_str(type_value) : std::string();
    if (is_shared_slot_type(type)) {
      if (shared_slot_taken) continue;
      shared_slot_taken = true;
    } else {
      // Cards without a type share the empty key, so at most two of them are taken.
      i64& taken = per_type[type];
      if (taken >= kMostOfOneType) continue;
      taken += 1;
    }
    deck.emplace_back(
        DynObject{{"id", id},
                  {"name", py_dict_get(*card, "name")},
                  {"type", type},
                  {"rarity", py_dict_get(*card, "rarity")},
                  {"evidence_runs", evidence.uses_of(id)},
                  {"score", whole_score(evidence.card_score(id, py_dict_get(*card, "rarity")))}});
    if (deck.size() == kDeckSize) break;
  }

  DynValue weakest_link;
  const std::vector<i64> current = int_list(current_ids);
  if (!current.empty()) {
    i64 weakest = current.front();
    for (const i64 id : current) {
      // An unused card counts as 0 here, not as its rarity prior, so it is weaker than a card with
      // any positive mean. Among equals the earlier card stays, as the comparison is strict.
      if (evidence.mean(id).value_or(0.0) < evidence.mean(weakest).value_or(0.0)) weakest = id;
    }
    // The id stands in for the name when the weakest card is not among the owned ones.
    DynValue name = std::to_string(weakest);
    for (const DynValue& card : owned) {
      if (py_int_or_zero(py_dict_get(card, "id")) == weakest) {
        name = py_dict_get(card, "name");
        break;
      }
    }
    weakest_link = DynObject{
        {"id", weakest}, {"name", std::move(name)}, {"evidence_runs", evidence.uses_of(weakest)}};
  }
  return {{"success", true},
          {"deck", std::move(deck)},
          {"weakest_link", std::move(weakest_link)},
          {"history_size", history_size}};
}

}  // namespace velmor::roster
