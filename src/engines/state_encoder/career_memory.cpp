// The story events and chains the running career has been through, and how far each partner card
// of the deck has come. Missing or odd members leave flags false; nothing here fails.
#include <algorithm>
#include <map>

#include "engines/brain/numbers.h"
#include "engines/state_encoder/encoder_reads.h"
#include "engines/state_encoder/encoder_steps.h"

namespace velmor::engines {
namespace {

// The director's fan events, in the order of their flags.
constexpr i64 kDirectorFanStories[] = {400001028, 400001029, 400001026, 400001023};

bool contains(const Ints& ids, i64 id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Returns a reference in both cases, so loops can run over a missing or odd member as over an
// empty list; the empty array is static so that the reference outlives the call.
const DynArray& items_of(const DynValue* value) {
  static const DynArray kNone;
  return value != nullptr && value->is_array() ? value->items() : kNone;
}

// Position -> support card id; a later card at the same position wins.
std::map<i64, i64> deck_map(const DynValue* chara) {
  std::map<i64, i64> deck;
  for (const DynValue& card : items_of(member_of(chara, "support_card_array"))) {
    const auto position = int_or(member_of(&card, "position"));
    const auto id = int_or(member_of(&card, "support_card_id"));
    // A card lacking a readable position or id is left out, and its position then counts as empty.
    if (position && id) deck[*position] = *id;
  }
  return deck;
}

// An empty position gives card 0, which the callers look up like any other id.
i64 card_at(const std::map<i64, i64>& deck, i64 position) {
  const auto found = deck.find(position);
  return found == deck.end() ? 0 : found->second;
}

// A card's partner state, when the state holds one for it.
const DynValue* pal_state_of(const DynValue* pal_states, i64 card) {
  const DynValue* entry = member_of(pal_states, decimal(card));
  return entry != nullptr && entry->is_object() ? entry : nullptr;
}

// Each lookup passes null on, so a missing card, partner state or flag all end as false.
bool pal_card_flag(const DynValue* pal_states, const std::map<i64, i64>& deck, i64 position,
                   std::string_view name) {
  const DynValue* flag = member_of(pal_state_of(pal_states, card_at(deck, position)), name);
  return flag != nullptr && flag->truthy();
}

// "support:" and ASCII digits, nothing else.
std::optional<i64> support_chain_card(const std::string& text) {
  constexpr std::string_view kPrefix = "support:";
  if (!text.starts_with(kPrefix) || text.size() == kPrefix.size()) return std::nullopt;
  const std::string_view digits = std::string_view(text).substr(kPrefix.size());
  // Checked before strict_decimal because that also takes a sign: "support:-5" is refused here.
  // Digits too large for the signed range pass this test and are then refused by strict_decimal.
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return strict_decimal(digits);
}

void support_chains(const PackIndex& ids, const DynValue& state, EventFlags& flags) {
  const i64 cards = size_of(ids.ev_cards);
  flags.support_chain_ended.assign(ids.ev_cards.size(), 0);
  for (const DynValue& item : items_of(state.find("ended_support_chains"))) {
    const std::string* text = item.as_string();
    const auto card = text ? support_chain_card(*text) : std::nullopt;
    // No lower bound is needed, since support_chain_card accepts digits alone and so cannot give a
    // negative id.
    if (!card || cards == 0 || *card >= size_of(ids.ev_card_index)) continue;
    const i64 x = ids.ev_card_index[static_cast<size_t>(*card)];
    // A negative index counts back from the end and stops at 0: with 40 cards, -1 becomes 39 and
    // -50 becomes 0.
    const i64 position = x >= 0 ? x : std::max<i64>(x + cards, 0);
    if (position < cards) {
      // What is written is whether the card is listed in ev_cards, so an id that merely has an
      // index entry does not raise a flag.
      flags.support_chain_ended[static_cast<size_t>(position)] = contains(ids.ev_cards, *card);
    }
  }
}

}  // namespace

// Sizes the three table-dependent flag lists from the tables before filling them, so their lengths
// stay the same whatever the career holds. Stories the tables do not know are passed over rather
// than failing the encoding.
void encode_event_flags(const PackIndex& ids, const DynValue& state, const DynValue* chara,
                        EngineState& out) {
  EventFlags& flags = out.encoder.events;
  const Ints fired = int_list(state.find("fired_career_events"));

  flags.sup_event_fired.assign(ids.sup_pos.size(), 0);
  for (const i64 id : fired) {
    const auto slot = ids.sup_pos.find(id);
    if (slot != ids.sup_pos.end() && slot->second >= 0 &&
        static_cast<u64>(slot->second) < flags.sup_event_fired.size()) {
      flags.sup_event_fired[static_cast<size_t>(slot->second)] = 1;
    }
  }

  const i64 card_id = int_or(member_of(chara, "card_id"), 0);
  const u64 width = ids.ev_tr_sids_width;
  flags.trainee_event_fired.assign(width, 0);
  if (card_id >= 0 && card_id < size_of(ids.ev_tr_index)) {
    const i64 row = ids.ev_tr_index[static_cast<size_t>(card_id)];
    // A negative row means the trainee has no stories in the table, and the loop then does not
    // run.
    for (u64 n = 0; row >= 0 && n < width; ++n) {
      // Rows lie one after another: with a width of 8, row 2 and column 3 read entry 19.
      const i64 story =
          bounded(ids.ev_tr_sids, row * static_cast<i64>(width) + static_cast<i64>(n));
      // Story 0 marks an unused column, so a 0 among the fired events must not raise its flag.
      if (story != 0 && contains(fired, story)) flags.trainee_event_fired[n] = 1;
    }
  }

  support_chains(ids, state, flags);
  // The trainee's chain shares the list with the support cards' chains and is told apart by its
  // prefix: card 100101 looks for "chara:100101".
  const std::string own_chain = "chara:" + decimal(card_id);
  flags.trainee_chain_ended = false;
  for (const DynValue& item : items_of(state.find("ended_support_chains"))) {
    if (const std::string* text = item.as_string(); text && *text == own_chain) {
      flags.trainee_chain_ended = true;
    }
  }

  const Ints director = int_list(state.find("director_fan_fired"));
  for (size_t k = 0; k < std::size(kDirectorFanStories); ++k) {
    flags.director_fan_fired[k] = contains(director, kDirectorFanStories[k]);
  }
  const Ints unique = int_list(state.find("unique_skill_events_fired"));
  // Divides by 100 rounding down, for negative ids too, where plain division would round toward
  // zero: -150 gives -2. Card 100101 gives 1001 and a base of 1001000, so the three stories looked
  // for are 501001107, 501001108 and 501001109.
  const i64 base = (card_id >= 0 ? card_id / 100 : -((-card_id + 99) / 100)) * 1000;
  for (i64 k = 0; k < 3; ++k) {
    flags.unique_skill_event_fired[static_cast<size_t>(k)] = contains(unique, base + 500000107 + k);
  }

  const auto deck = deck_map(chara);
  const DynValue* pal_states = state.find("pal_card_state");
  // Deck positions count from 1 while the flag slots count from 0.
  for (i64 position = 1; position <= 6; ++position) {
    const auto slot = static_cast<size_t>(position - 1);
    flags.pal_met[slot] = pal_card_flag(pal_states, deck, position, "met");
    flags.pal_unlocked[slot] = pal_card_flag(pal_states, deck, position, "unlocked");
  }
  // The record carries these two lists twice, here and among the encoder's event flags; both
  // copies must agree.
  out.pal_met = flags.pal_met;
  out.pal_unlocked = flags.pal_unlocked;

  const DynValue* crane = state.find("crane_game_played");
  flags.crane_game_played = crane != nullptr && crane->truthy();

  out.encoder.fixed_minus_ones_8.assign(8, -1);
  out.encoder.fixed_zeros_40.assign(40, 0);
  out.encoder.fixed_zero_7 = 0;
}

// Collects everything in a local PalProgress and publishes it at the end, partly as copies in the
// main record. It relies on no result of encode_event_flags and builds the deck map itself.
void encode_pal_progress(const PackIndex& ids, const DynValue& state, const DynValue* chara,
                         EngineState& out) {
  PalProgress progress;
  const auto deck = deck_map(chara);
  const DynValue* pal_states = state.find("pal_card_state");
  for (i64 position = 1; position <= 6; ++position) {
    const auto p = static_cast<size_t>(position - 1);
    const i64 card = card_at(deck, position);
    const DynValue* entry = pal_state_of(pal_states, card);
    const auto listed = std::find(ids.ev_cards.begin(), ids.ev_cards.end(), card);
    // An unlisted card, such as the 0 of an empty position, takes row 0; the search's end would
    // otherwise give an index one past the last row.
    const i64 row = listed == ids.ev_cards.end() ? 0 : listed - ids.ev_cards.begin();

    progress.step[p] = loose_int(member_of(entry, "step"));
    const DynValue* steps = member_of(entry, "steps");
    if (steps != nullptr && !steps->is_object()) steps = nullptr;
    const Ints outed = int_list(member_of(entry, "outed"));
    for (i64 k = 0; k < 6; ++k) {
      // The table holds six parts per card and the output six cells per position: row 4 with k = 5
      // reads entry 29, and for position 3, where p is 2, it fills cell 17.
      const i64 part = bounded(ids.pal_part, 6 * row + k);
      const auto cell = static_cast<size_t>(6 * p + static_cast<size_t>(k));
      // Part 0 is an unused column; its cell keeps the default 0.
      if (part == 0) continue;
      progress.part_steps[cell] = loose_int(member_of(steps, decimal(part)));
      progress.part_outed[cell] = contains(outed, part);
    }
    const auto truth = [&](std::string_view name) {
      const DynValue* value = member_of(entry, name);
      return value != nullptr && value->truthy();
    };
    progress.new_year_fired[p] = truth("new_year_fired");
    progress.finale[p] = truth("finale");
    progress.finale_pending[p] = truth("finale_pending") ? 1 : 0;
    progress.unlocked[p] = truth("unlocked");
  }
  const DynValue* until = state.find("pure_passion_until");
  const Ints effects = int_list(member_of(chara, "chara_effect_id_array"));
  constexpr i64 kPurePassion[] = {100, 101};
  for (size_t k = 0; k < 2; ++k) {
    // The end turn and the active flag come from different places, the state's own record and the
    // trainee's current effects, so one can be set without the other.
    progress.pure_passion_until[k] = loose_int(member_of(until, decimal(kPurePassion[k])));
    progress.pure_passion_active[k] = contains(effects, kPurePassion[k]);
  }

  // These copies must be taken before the move below, which leaves progress without its lists.
  out.pal_step = progress.step;
  out.pal_steps = progress.part_steps;
  out.pal_new_year_fired.assign(progress.new_year_fired.begin(), progress.new_year_fired.end());
  out.encoder.pal_progress = std::move(progress);
}

}  // namespace velmor::engines
