/*
 * Reads which characters each support card shows and checks a chosen deck against the rules. Each
 * chosen id is first turned into a description holding its label, characters and banned scenarios,
 * and the checks work on those descriptions alone. They append texts to one shared list, and the
 * test for a borrowed card compares two such lists, so the wording is part of how the code works.
 */
#include "data/tables/support_cards.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "data/tables/row_readers.h"

namespace velmor::data {
namespace {

// One chosen card with all that the checks need, copied out of the table.
struct DeckCard {
  i64 id = 0;
  std::string label;
  std::set<i64> charas;
  std::vector<i64> banned_in;

  bool shares_chara_with(const DeckCard& other) const {
    return std::ranges::any_of(charas, [&](i64 chara) { return other.charas.contains(chara); });
  }
};

// A card without a record still gets a label with its id, but no characters and no bans. Of the
// rules here, only the one against borrowing a card already in the deck can then apply to it.
DeckCard describe(const SupportCharaTable& cards, i64 id) {
  const SupportCardChara* record = support_card_record_find(cards, id);
  return {.id = id,
          .label = record && !record->name.empty() ? fmt::format("{} ({})", record->name, id)
                                                   : fmt::format("support card {}", id),
          .charas = support_card_charas(record),
          .banned_in = record ? record->banned_in : std::vector<i64>{}};
}

using Problems = std::vector<std::string>;

void check_card(const DeckChoice& choice, const DeckCard& card, std::string_view place,
                Problems& problems) {
  // The trainee is chosen by card id, so it is turned into a character id before it is compared.
  if (card.charas.contains(chara_id_of_card(choice.trainee_card_id))) {
    problems.push_back(
        fmt::format("{} {} is the trainee's own character - the game does not let a trainee train "
                    "with a support card of herself",
                    card.label, place));
  }
  if (choice.scenario_id != 0 && contains(card.banned_in, choice.scenario_id)) {
    problems.push_back(fmt::format("{} {} cannot be used in this scenario", card.label, place));
  }
}

void check_borrowed_against_deck(const DeckCard& borrowed, const std::vector<DeckCard>& deck,
                                 Problems& problems) {
  // The same card would also share its characters with its twin in the deck. Returning here
  // reports the clash once, under the more exact wording.
  if (std::ranges::count(deck, borrowed.id, &DeckCard::id) > 0) {
    problems.push_back(borrowed.label +
                       " is borrowed AND already in the deck - the same card cannot be used twice");
    return;
  }
  for (const DeckCard& card : deck) {
    if (!borrowed.shares_chara_with(card)) continue;
    problems.push_back(fmt::format("{} (borrowed) is the same character as {} in the deck",
                                   borrowed.label, card.label));
  }
}

void check_pairs(const std::vector<DeckCard>& deck, Problems& problems) {
  for (auto first = deck.begin(); first != deck.end(); ++first) {
    // Starting after `first` visits each pair once and never compares a card with itself. Three
    // cards of one character give three texts.
    for (auto second = first + 1; second != deck.end(); ++second) {
      if (!first->shares_chara_with(*second)) continue;
      problems.push_back(
          fmt::format("{} and {} in the deck share a character", first->label, second->label));
    }
  }
}

}  // namespace

SupportCharaTable support_card_chara_load(const DynValue& document) {
  SupportCharaTable cards;
  for (const auto& [key, row] : document.members()) {
    if (row.members().empty()) continue;
    SupportCardChara card{.chara = quiet_int(row["chara"]),
                          .name = py_str_stripped(row["name"]),
                          .group = py_int_or_zero_list(row["group"]),
                          .banned_in = py_int_or_zero_list(row["banned_in"])};
    // A falsy group entry was read as 0, which stands for no character. Zeros may stay in
    // `banned_in`, since check_card does not look up scenario 0.
    std::erase(card.group, 0);
    cards[key] = std::move(card);
  }
  return cards;
}

const SupportCardChara* support_card_record_find(const SupportCharaTable& cards, i64 card_id) {
  return find_in(cards, std::to_string(card_id));
}

std::set<i64> support_card_charas(const SupportCardChara* record) {
  if (!record) return {};
  std::set<i64> charas(record->group.begin(), record->group.end());
  charas.insert(record->chara);
  // The erase has to follow the insert, because a card without a single character of its own has
  // `chara` 0. A group of 1001 and 1002 with `chara` 0 gives just those two.
  charas.erase(0);
  return charas;
}

std::vector<std::string> deck_start_check(const DeckChoice& choice,
                                          const SupportCharaTable& cards) {
  // Without any card data no rule is checked, not even the one against using a card twice.
  if (cards.empty()) return {};
  std::vector<DeckCard> deck;
  for (const i64 id : choice.deck) {
    if (id != 0) deck.push_back(describe(cards, id));
  }

  Problems problems;
  // Texts come in a fixed order: each deck card alone, then the borrowed card, then pairs within
  // the deck.
  for (const DeckCard& card : deck) check_card(choice, card, "in the deck", problems);
  if (choice.borrowed_card_id != 0) {
    const DeckCard borrowed = describe(cards, choice.borrowed_card_id);
    check_card(choice, borrowed, "as the borrowed card", problems);
    check_borrowed_against_deck(borrowed, deck, problems);
  }
  check_pairs(deck, problems);
  return problems;
}

bool borrowed_card_fits(const DeckChoice& choice, const SupportCharaTable& cards) {
  // The copy shares the caller's deck through its span; only the borrowed id differs.
  DeckChoice alone = choice;
  alone.borrowed_card_id = 0;
  const Problems known = deck_start_check(alone, cards);
  // Problems are matched by their full text. Those of the deck itself read the same in both runs
  // and cancel out, while a text that names the borrowed card is new and makes the answer false.
  return std::ranges::all_of(deck_start_check(choice, cards),
                             [&](const std::string& problem) { return contains(known, problem); });
}

}  // namespace velmor::data
