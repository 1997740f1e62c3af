/*
 * Fills one of the account's support card decks, with cards the caller names or with five it ranks
 * and picks itself. Both actions settle the cards first, refuse by recording a result without
 * writing, and hand the write to deck_write. The automatic path can then limit break and level the
 * same five, after the write, so a write that throws leaves the cards as they were. Both rankings
 * sort their candidates and then walk down, passing over a card that shares a character with one
 * already taken.
 */
#include "activities/social/cards/deck_editing.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "activities/social/cards/card_actions.h"
#include "activities/social/cards/card_list.h"
#include "activities/social/cards/deck_list.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr size_t kCardsPerDeck = 5;
// With "settle" the write waits this long first, and again before its one retry after a busy game.
constexpr double kSettleWait = 5.0;
constexpr double kUpgradePause = 2.0;
// The game's flag of a deck that Velmor chose itself.
constexpr i64 kSavedDeck = 0;
constexpr i64 kAutoDeck = 1;
// The effect that the "fans" pick ranks by, and the levels its table steps through.
constexpr std::string_view kFanEffect = "16";
constexpr i64 kEffectLevelStep = 5;
constexpr i64 kIdsPerRarity = 10'000;

i64 int_or_zero(const DynValue& value) { return value.truthy() ? value_to_i64(value) : 0; }

// Rarity is the id divided by 10,000, rounded down and held to 1 to 3: 30,045 gives 3, and 9,999
// gives 0 and so 1. C++ division rounds toward zero, hence the separate form for negative ids.
i64 rarity_of(i64 card_id) {
  const i64 rarity =
      card_id >= 0 ? card_id / kIdsPerRarity : (card_id - kIdsPerRarity + 1) / kIdsPerRarity;
  return std::clamp<i64>(rarity, 1, 3);
}

// Tests and records in one call: a card without a clash has its whole identity set added to taken,
// a clashing one leaves taken alone. Call it once per card, as a second call for the same
// non-empty set reports a clash.
bool clashes(std::set<i64>& taken, const std::set<i64>& identity) {
  if (std::ranges::any_of(identity, [&](i64 id) { return taken.contains(id); })) return true;
  taken.insert(identity.begin(), identity.end());
  return false;
}

std::string names_of(SocialVisitContext& context, const DynArray& cards) {
  std::vector<std::string> names;
  for (const DynValue& card : cards)
    names.push_back(card_display_name(context.catalog.cards, card));
  return fmt::format("{}", fmt::join(names, ", "));
}

i64 deck_number(const DynValue& args) { return value_to_i64(dict_get_required(args, "deck_id")); }

// The five cards a kept deck holds, when they are all the account's own.
std::optional<std::vector<i64>> kept_deck(SocialVisitContext& context, const DynValue& args) {
  const DeckList decks = deck_list_get(context);
  const i64 deck_id = deck_number(args);
  DynValue deck = DynObject{};
  for (const auto& [id, held] : decks) {
    if (id == deck_id) {
      if (held.truthy()) deck = held;
      break;
    }
  }
  const DynValue& slots = value_get(deck, "support_card_id_array");
  std::vector<i64> ids;
  for (const DynValue& card : slots.truthy() ? py_list(slots) : DynArray{}) {
    if (!card.truthy()) continue;
    if (const i64 id = value_to_i64(card)) ids.push_back(id);
  }
  // Empty slots were left out above, so four cards and a 0 give four ids and the deck counts as
  // not kept. The account's cards are read only when the count is five.
  if (ids.size() == kCardsPerDeck && ids_all_owned(ids, owned_card_ids(context))) return ids;
  return std::nullopt;
}

std::vector<i64> default_pick(SocialVisitContext& context) {
  struct Candidate {
    i64 rarity, limit_break, exp, id;
  };
  std::vector<Candidate> candidates;
  for (const auto& [key, card] : card_list_get(context)) {
    if (!card.is_object()) continue;
    const auto id = attempt([&] { return py_int(card["support_card_id"]); });
    candidates.push_back({.rarity = id ? rarity_of(*id) : 1,
                          .limit_break = int_or_zero(card["limit_break_count"]),
                          .exp = int_or_zero(card["exp"]),
                          .id = int_or_zero(card["support_card_id"])});
  }
  // Fields compare in tuple order, highest first, so rarity 3 with no limit break goes ahead of
  // rarity 2 with four. The present limit break counts here, not the reachable one as in
  // deck_fill_pick.
  std::ranges::stable_sort(candidates, std::greater<>{}, [](const Candidate& candidate) {
    return std::tuple(candidate.rarity, candidate.limit_break, candidate.exp, candidate.id);
  });
  std::vector<i64> chosen;
  std::set<i64> taken;
  for (const Candidate& candidate : candidates) {
    if (chosen.size() == kCardsPerDeck) break;
    if (candidate.id == 0) continue;
    // The walk is greedy: of two cards of one character the better ranked stays. Too few
    // characters leave fewer than five, which deck_set refuses.
    if (!clashes(taken, roster::card_character_set(context.catalog.cards, candidate.id))) {
      chosen.push_back(candidate.id);
    }
  }
  return chosen;
}

void deck_write_settled(SocialVisitContext& context, i64 deck_id, const DynArray& cards,
                        bool settle) {
  if (!settle) return deck_write(context, deck_id, cards, kAutoDeck);
  context.host.sleep(kSettleWait);
  try {
    deck_write(context, deck_id, cards, kAutoDeck);
  } catch (const Error& error) {
    // A stop asked for meanwhile, or any error but a busy one, goes on to the caller. The second
    // write runs inside the handler, so its own failure is not caught here.
    if (!is_busy_error(error) || context.stop_requested()) throw;
    context.host.sleep(kSettleWait);
    deck_write(context, deck_id, cards, kAutoDeck);
  }
}

DynValue held_card(SocialVisitContext& context, i64 card_id) {
  auto card = card_find(context, card_id);
  if (!card) throw social_error(std::to_string(card_id));
  return *card;
}

std::vector<std::string> upgrade_notes(SocialVisitContext& context, const std::vector<i64>& cards,
                                       bool settle) {
  std::vector<std::string> notes;
  for (const i64 card_id : cards) {
    // A stop ends the round but keeps the notes of the cards already done.
    if (context.stop_requested()) break;
    const std::string broken = card_limit_break(context, held_card(context, card_id));
    // Looks the card up again, so that levelling starts from the card as listed after the limit
    // break.
    const std::string levelled = card_level_up(context, held_card(context, card_id));
    const std::vector<std::string> done = nonempty_texts({broken, levelled});
    // A card with nothing done adds no note and costs no pause.
    if (done.empty()) continue;
    notes.push_back(fmt::format("{} {}", card_display_name(context.catalog.cards, card_id),
                                fmt::join(done, "; ")));
    if (settle) context.host.sleep(kUpgradePause);
  }
  return notes;
}

}  // namespace

// The checks come before the write, so a refusal leaves the game's decks untouched. Their order
// also decides which message is recorded when several would fail: count, ownership, characters,
// then a free deck.
void deck_save_action(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  const DynValue& sent = dict_get_required(args, "cards");
  const DynArray cards = sent.truthy() ? py_list(sent) : DynArray{};
  const std::set<i64> owned = owned_card_ids(context);
  std::vector<i64> ids;
  for (const DynValue& card : cards) {
    if (const i64 id = int_or_zero(card)) ids.push_back(id);
  }
  if (ids.size() != kCardsPerDeck) {
    return social_action_result(context, action, false,
                                fmt::format("a deck is {} support cards", kCardsPerDeck));
  }
  std::vector<std::string> missing;
  for (const i64 id : ids) {
    if (!owned.contains(id)) missing.push_back(std::to_string(id));
  }
  if (!missing.empty()) {
    return social_action_result(
        context, action, false,
        fmt::format("this account does not hold card {}", fmt::join(missing, ", ")));
  }
  std::set<i64> taken;
  for (const i64 id : ids) {
    if (clashes(taken, roster::card_character_set(context.catalog.cards, id))) {
      return social_action_result(context, action, false,
                                  "a deck cannot hold the same character twice");
    }
  }
  i64 deck_id = deck_number(args);
  // Deck id 0 asks for the lowest empty deck; a 0 that remains means that none is empty.
  if (deck_id == 0) deck_id = deck_first_empty(context);
  if (deck_id == 0) {
    return social_action_result(
        context, action, false,
        "every deck already has cards - pick one to overwrite on the Deck tab");
  }
  deck_write(context, deck_id, cards, kSavedDeck);
  social_action_result(context, action, true,
                       fmt::format("deck {}: {}", deck_id, names_of(context, cards)));
}

void deck_set(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  const bool settle = args["settle"].truthy();
  std::optional<std::vector<i64>> cards;
  // Despite the argument's name, a deck with one to four cards, or with a card the account does
  // not hold, is not kept but filled anew.
  if (args["only_if_empty"].truthy()) cards = kept_deck(context, args);
  const bool kept = cards.has_value();
  if (!cards) {
    cards = args["pick"].is_string() && args["pick"].text() == "fans"
                ? deck_fill_pick(context.catalog, card_list_get(context))
                : default_pick(context);
    if (cards->size() < kCardsPerDeck) {
      return social_action_result(
          context, action, false,
          fmt::format("only {} different characters among this account's support cards - a "
                      "deck needs 5",
                      cards->size()));
    }
    deck_write_settled(context, deck_number(args), DynArray(cards->begin(), cards->end()), settle);
  }
  std::string upgrade_note;
  // A kept deck skips the write, yet its cards are upgraded too, since cards holds the five either
  // way.
  if (args["upgrade"].truthy()) {
    const std::vector<std::string> notes = upgrade_notes(context, *cards, settle);
    upgrade_note = notes.empty() ? " | nothing to limit break or level"
                                 : fmt::format(" | {}", fmt::join(notes, " | "));
  }
  social_action_result(
      context, action, true,
      fmt::format("deck {}{}: {}{}", py_str(dict_get_required(args, "deck_id")),
                  kept ? " (kept - it already had cards)" : "",
                  names_of(context, DynArray(cards->begin(), cards->end())), upgrade_note));
}

i64 effect_at_level(const DynValue& effects_table, i64 card_id, i64 level) {
  const DynValue& steps = effects_table[std::to_string(card_id)]["effects"][kFanEffect];
  std::vector<std::pair<i64, i64>> points;
  i64 position = 0;
  for (const DynValue& value : steps.items()) {
    const auto number = value.is_int() ? value.as_int() : std::nullopt;
    // Entry 0 stands for level 1 and entry n for level 5n: 1, 5, 10, 15. A negative or non-integer
    // entry adds no point, but position still advances, so later entries keep their levels and a
    // gap between two points is interpolated.
    if (number && *number >= 0)
      points.emplace_back(position == 0 ? 1 : kEffectLevelStep * position, *number);
    ++position;
  }
  // Below the first known point the effect counts as 0; past the last one it stays at the last
  // value.
  if (points.empty() || level < points.front().first) return 0;
  for (size_t index = 0; index < points.size(); ++index) {
    const auto [at, value] = points[index];
    if (level == at) return value;
    if (index + 1 < points.size() && level < points[index + 1].first) {
      const auto [next_at, next_value] = points[index + 1];
      // Linear between two points, with the division last so that only the gain is rounded: 10 at
      // level 5 and 13 at level 10 give 10 + (3 * 3) / 5 = 11 at level 8.
      return value + ((level - at) * (next_value - value)) / (next_at - at);
    }
  }
  return points.back().second;
}

std::vector<i64> deck_fill_pick(const GameCatalog& catalog, const CardList& owned) {
  struct Candidate {
    i64 effect, reach, rarity, exp, id;
  };
  std::vector<Candidate> candidates;
  for (const auto& [key, card] : owned) {
    if (!card.is_object()) continue;
    const i64 id = int_or_zero(card["support_card_id"]);
    if (id == 0) continue;
    // Ranks by what a card can become: limit break 1 with two breaks available is judged as limit
    // break 3, at the level cap of that, even if its level is low today.
    const i64 reach = int_or_zero(card["limit_break_count"]) + roster::card_breaks_available(card);
    const i64 cap = roster::card_level_cap(catalog.cards, id, reach);
    candidates.push_back({.effect = effect_at_level(catalog.support_card_effects, id, cap),
                          .reach = reach,
                          .rarity = rarity_of(id),
                          .exp = int_or_zero(card["exp"]),
                          .id = id});
  }
  std::ranges::stable_sort(candidates, std::greater<>{}, [](const Candidate& candidate) {
    return std::tuple(candidate.effect, candidate.reach, candidate.rarity, candidate.exp,
                      candidate.id);
  });
  std::vector<i64> picked;
  std::set<i64> taken;
  for (const Candidate& candidate : candidates) {
    if (picked.size() == kCardsPerDeck) break;
    if (!clashes(taken, roster::card_character_set(catalog.cards, candidate.id))) {
      picked.push_back(candidate.id);
    }
  }
  return picked;
}

std::set<i64> owned_card_ids(SocialVisitContext& context) {
  std::set<i64> owned;
  for (const auto& [id, card] : card_list_get(context)) owned.insert(id);
  return owned;
}

// True for an empty list, so kept_deck checks the count itself.
bool ids_all_owned(const std::vector<i64>& ids, const std::set<i64>& owned) {
  return std::ranges::all_of(ids, [&](i64 id) { return owned.contains(id); });
}

}  // namespace velmor::activities
