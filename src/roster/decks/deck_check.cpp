/*
 * Repairs a deck in which two cards share a character by trading one of them for an owned card.
 * deck_check gives the owned cards and a working copy of the deck to a DeckMender, then calls
 * swap_once until it has nothing to mend. Each call sees the deck that the previous one left, so
 * the order of swaps matters. The caller's choice stays unchanged. The two name helpers at the end
 * take no part in the repair.
 */
#include "roster/decks/deck_check.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/ranges.h"
#include "core/value/value.h"
#include "core/value/whole_number.h"
#include "data/routes/career_route.h"
#include "roster/presets/chara_name.h"

namespace velmor::roster {
namespace {

// A backstop for the loop in deck_check. A card swapped in clashes with no other slot, so a slot
// is swapped at most once and a deck of up to ten cards never needs more.
constexpr size_t kMostSwaps = 10;

struct SupportCardRow {
  std::string type;
  i64 id = 0;
  i64 rarity = 0;
  i64 limit_break_count = 0;
  i64 exp = 0;
};

// Puts words and numbers on one scale from 0 to 3, so that merit can compare them: "SR" gives 2, a
// number of 5 is cut to 3, and anything unreadable gives 0.
i64 rarity_of(const DynValue& rarity) {
  const std::string_view word = str_trim(rarity.text());
  if (word == "R") return 1;
  if (word == "SR") return 2;
  if (word == "SSR") return 3;
  return std::clamp<i64>(whole_number_of(rarity).value_or(0), 0, 3);
}

std::vector<SupportCardRow> support_card_rows(const DynValue& supports) {
  std::vector<SupportCardRow> rows;
  for (const DynValue& card : supports.items()) {
    const auto number = [&](std::string_view key) {
      return whole_number_of(card[key]).value_or(0);
    };
    // An unreadable id reads as 0 and drops the row, while the other numbers may be 0 without
    // harm.
    if (number("id") < 1) continue;
    rows.push_back({.type = card["type"].text(),
                    .id = number("id"),
                    .rarity = rarity_of(card["rarity"]),
                    .limit_break_count = number("limit_break_count"),
                    .exp = number("exp")});
  }
  return rows;
}

// An empty set overlaps nothing, so a card without known characters never makes a clash.
bool overlap(const std::set<i64>& a, const std::set<i64>& b) {
  return std::ranges::any_of(a, [&](i64 chara) { return b.contains(chara); });
}

// Owns the rows and the working deck, but holds the card table and the choice by reference, so
// both must outlive it. The pointers that best_replacement returns point into owned_, which must
// not change while they are in use.
class DeckMender {
 public:
  DeckMender(const DynValue& supports, const data::SupportCharaTable& cards,
             const data::DeckChoice& choice)
      : owned_(support_card_rows(supports)),
        cards_(cards),
        choice_(choice),
        deck_(choice.deck.begin(), choice.deck.end()) {}

  const std::vector<i64>& deck() const { return deck_; }

  // Mends the first clash and tells how; nothing when there is none or it cannot be mended.
  std::optional<std::string> swap_once() {
    // The stronger card is replaced only when no owned card fits the weaker one's slot.
    for (const size_t slot : first_clash()) {
      const SupportCardRow* replacement = best_replacement(slot);
      if (!replacement) continue;
      const i64 replaced = std::exchange(deck_[slot], replacement->id);
      return fmt::format(
          "The deck holds two cards of one character, which the game never starts - swapped for "
          "this career: {} -> {}.",
          card_text(replaced), card_text(replacement->id));
    }
    return std::nullopt;
  }

 private:
  std::set<i64> charas_of(i64 card_id) const {
    return data::support_card_charas(data::support_card_record_find(cards_, card_id));
  }

  // A card that is not owned gives an empty row: its zero strength counts against it in a clash,
  // and its empty type gives no replacement a preference.
  SupportCardRow owned_row(i64 card_id) const {
    const auto found = std::ranges::find(owned_, card_id, &SupportCardRow::id);
    return found == owned_.end() ? SupportCardRow{} : *found;
  }

  std::string card_text(i64 card_id) const {
    const auto* record = data::support_card_record_find(cards_, card_id);
    if (!record || record->name.empty()) return fmt::format("support card {}", card_id);
    return fmt::format("{} ({})", record->name, card_id);
  }

  // The slots of two cards of one character, the weaker first.
  std::vector<size_t> first_clash() const {
    const auto strength = [&](size_t slot) {
      const SupportCardRow row = owned_row(deck_[slot]);
      // Limit breaks decide before experience, so (3, 100) beats (2, 900).
      return std::pair(row.limit_break_count, row.exp);
    };
    for (size_t a = 0; a < deck_.size(); ++a) {
      for (size_t b = a + 1; b < deck_.size(); ++b) {
        if (!overlap(charas_of(deck_[a]), charas_of(deck_[b]))) continue;
        // On equal strength the later slot counts as the weaker.
        if (strength(a) < strength(b)) return {a, b};
        return {b, a};
      }
    }
    return {};
  }

  std::set<i64> charas_taken_beside(size_t slot) const {
    // A replacement must also avoid the characters of the borrowed card and of the trainee. The
    // slot's own card is left out below, since it is the one to go.
    std::set<i64> taken = charas_of(choice_.borrowed_card_id);
    taken.insert(data::chara_id_of_card(choice_.trainee_card_id));
    for (size_t other = 0; other < deck_.size(); ++other) {
      if (other != slot) taken.merge(charas_of(deck_[other]));
    }
    return taken;
  }

  bool card_fits_deck(i64 card_id, const std::set<i64>& taken) const {
    const auto* record = data::support_card_record_find(cards_, card_id);
    const std::set<i64> charas = data::support_card_charas(record);
    // Must come before the next line, which reads through record: a card missing from the table is
    // expected to give no characters and to be refused here.
    if (charas.empty() || overlap(charas, taken) || contains(deck_, card_id)) return false;
    return choice_.scenario_id == 0 || !contains(record->banned_in, choice_.scenario_id);
  }

  const SupportCardRow* best_replacement(size_t slot) const {
    const std::set<i64> taken = charas_taken_beside(slot);
    const std::string type = owned_row(deck_[slot]).type;
    const auto merit = [&](const SupportCardRow& card) {
      // Compared from left to right, so a card of the replaced card's type without limit breaks
      // beats one of another type with four. The negated id lets the lower id win when all else is
      // equal.
      return std::tuple(!type.empty() && card.type == type, card.limit_break_count, card.rarity,
                        card.exp, -card.id);
    };
    const SupportCardRow* best = nullptr;
    for (const SupportCardRow& card : owned_) {
      if (card_fits_deck(card.id, taken) && (!best || merit(card) > merit(*best))) best = &card;
    }
    return best;
  }

  std::vector<SupportCardRow> owned_;
  const data::SupportCharaTable& cards_;
  const data::DeckChoice& choice_;
  std::vector<i64> deck_;
};

}  // namespace

std::optional<DeckRepair> deck_check(const DynValue& supports, const data::SupportCharaTable& cards,
                                     const data::DeckChoice& choice) {
  DeckMender mender(supports, cards, choice);
  std::vector<std::string> swaps;
  while (swaps.size() < kMostSwaps) {
    const auto swap = mender.swap_once();
    if (!swap) break;
    swaps.push_back(*swap);
  }
  if (swaps.empty()) return std::nullopt;
  return DeckRepair{.deck = mender.deck(), .swap_texts = std::move(swaps)};
}

std::string value_name_key(const DynValue& name) { return chara_name_key(py_str_or_empty(name)); }

// Shares value_name_key with plain names, so both kinds of key can be compared with each other.
std::string card_name_key(const data::GameDataLookup& lookup, i64 support_card_id) {
  const DynValue record = lookup.support_card_info(std::to_string(support_card_id));
  return value_name_key(record.get("name"));
}

}  // namespace velmor::roster
