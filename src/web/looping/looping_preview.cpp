/*
 * Forecasts the next career from one set of inputs. The roster, the Setup's selection and the
 * stored settings are read once into a struct that the later steps share. The order matters: the
 * Every round comes first because it may replace the trainee, then the parents are picked for that
 * trainee and their ids noted in the struct, and only then are the pool, per-trainee and box
 * sections added to the same reply. Missing data shows up as nulls, zeros or a reason text rather
 * than as a failure.
 */
#include "web/looping/looping_preview.h"

#include <algorithm>

#include "career/start/start_rules.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "roster/loop_planner/every_voz_rounds.h"
#include "roster/succession/succession_pick.h"
#include "web/looping/preview_inputs.h"

namespace velmor::web {
namespace {

using roster::LoopingMode;

// Own veterans: guests are borrowed and never count.
DynArray own_veterans_filter(const DynValue& roster) {
  DynArray own;
  for (const auto& entry : roster["parents"].items()) {
    // Entries that are not objects are dropped here, so that later loops can index each veteran
    // without testing her again.
    if (entry.is_object() && !entry["_is_guest"].truthy()) own.push_back(entry);
  }
  return own;
}

// The first entry with a given instance id wins. Later duplicates and entries without a positive
// id and card id are left out, so instance ids 5, 5 and 0 give one pair. The list of own veterans
// keeps those entries, so the two lists can differ in length.
std::vector<roster::VeteranCard> veteran_card_pairs(const DynArray& own) {
  std::vector<roster::VeteranCard> pairs;
  for (const auto& entry : own) {
    const roster::VeteranCard pair{int_or_zero(entry["instance_id"]),
                                   int_or_zero(entry["card_id"])};
    const bool seen = std::any_of(pairs.begin(), pairs.end(),
                                  [&](const auto& other) { return other.id == pair.id; });
    if (pair.id > 0 && pair.card_id > 0 && !seen) pairs.push_back(pair);
  }
  return pairs;
}

// The Setup's trainee goes before the last run's, which is used when the selection has no trainee
// object or no positive id in it. A result of 0 or less means that no trainee is known, and
// callers test for that.
i64 trainee_card_of(const DynValue& selection, const DynValue& settings) {
  if (selection["trainee"].is_object()) {
    if (const auto id = try_int(selection["trainee"]["id"]); id && *id > 0) return *id;
  }
  return int_or_zero(settings["last_run_request"]["card_id"]);
}

PreviewInputs inputs_read(const LoopingPreviewSources& sources, const DynValue& settings, i64 now) {
  PreviewInputs inputs{
      .sources = sources, .settings = settings, .looping = roster::looping_settings_read(settings)};
  // A source that was not set counts as null, since calling an empty std::function throws. The
  // steps below build on each other: the veterans come from the roster, the pairs from the
  // veterans and the trainee from the selection.
  inputs.roster = sources.roster_record ? sources.roster_record() : DynValue();
  inputs.selection = sources.selection ? sources.selection() : DynValue();
  inputs.own_veterans = own_veterans_filter(inputs.roster);
  inputs.pairs = veteran_card_pairs(inputs.own_veterans);
  // Tells an account without veterans from one whose data has not arrived: an empty "parents" list
  // still counts as loaded.
  inputs.loaded = inputs.roster.is_object() && inputs.roster.contains("parents");
  inputs.trainee = trainee_card_of(inputs.selection, settings);
  inputs.now = now;
  return inputs;
}

// The Setup's deck: the selection's, else the last run's.
std::vector<i64> setup_deck_cards(const PreviewInputs& inputs) {
  std::vector<i64> cards;
  for (const auto& card : inputs.selection["deck"]["cards"].items()) {
    if (const auto id = card.is_object() ? try_int(card["id"]) : std::nullopt; id && *id > 0) {
      cards.push_back(*id);
    }
  }
  // The last run's cards are used only when the selection gives no valid card at all; the two
  // decks are not mixed.
  if (!cards.empty()) return cards;
  for (const auto& card : inputs.settings["last_run_request"]["support_card_ids"].items()) {
    if (const auto id = card.as_int(); id && *id > 0) cards.push_back(*id);
  }
  return cards;
}

// An unknown affinity becomes null, so that it cannot be taken for a score of 0 points.
DynValue affinity_object(const std::optional<i64>& points) {
  if (!points) return DynValue();
  return DynObject{{"points", *points}, {"symbol", roster::affinity_mark(*points)}};
}

DynValue veteran_name_by_id(const PreviewInputs& inputs, i64 id) {
  for (const auto& veteran : inputs.own_veterans) {
    if (int_or_zero(veteran["instance_id"]) == id) return veteran["name"];
  }
  return DynValue();
}

DynValue parent_row(const PreviewInputs& inputs, i64 id) {
  return DynObject{
      {"id", id}, {"card_id", veteran_card(inputs, id)}, {"name", veteran_name_by_id(inputs, id)}};
}

DynValue voz_row(const PreviewInputs& inputs, i64 card_id) {
  return DynObject{{"card_id", card_id}, {"name", voz_display_name(inputs, card_id)}};
}

// Every voz once: who trains next in the round, who the deck passes over and who waits for the
// next game day. It works on a copy of the round; the loop keeps the real one.
DynValue every_block(const PreviewInputs& inputs, i64& trainee) {
  roster::EveryState every = inputs.looping.state.every;
  // If no game day can be worked out from the time, the day is left empty and the preview goes on.
  const std::string day =
      attempt([&] { return game_day_of(static_cast<double>(inputs.now)); }).value_or(std::string());
  const auto progress = roster::every_round_progress(every, inputs.roster);
  DynArray passed;
  // The pick calls this to test a card. A clash rules the card out and is noted for the panel
  // once, even if the pick asks about the same card again.
  const auto blocked = [&](i64 card_id) {
    const auto problem = deck_clash_check(inputs, card_id);
    if (!problem) return false;
    const bool listed = std::any_of(passed.begin(), passed.end(), [&](const DynValue& entry) {
      return entry["card_id"] == DynValue(card_id);
    });
    if (!listed) {
      passed.push_back(DynObject{{"card_id", card_id},
                                 {"name", voz_display_name(inputs, card_id)},
                                 {"card", std::string(career::clash_card_text(*problem))}});
    }
    return true;
  };
  // Noted before the pick, which may move the copy on to another round. A stored round below 1 is
  // shown as round 1.
  const i64 round = std::max<i64>(every.round, 1);
  const auto pick = roster::every_voz_pick(every, inputs.roster, day, blocked);

  DynArray set_aside;
  // Reads the stored skip list, not the copy that the pick has just worked on.
  for (const i64 card : roster::skip_today_ids(inputs.looping.state.every.skip, day)) {
    set_aside.push_back(voz_row(inputs, card));
  }
  // Being unsigned, this count would wrap if more were trained than are owned now, so the "left"
  // value tests first: 3 trained with 2 owned gives 0 left.
  const u64 owned = progress.total;
  DynValue block = DynObject{{"round", round},
                             {"trained", progress.trained},
                             {"owned", owned},
                             {"left", progress.trained > owned ? 0 : owned - progress.trained},
                             {"next", DynValue()},
                             {"new_round", false},
                             {"passed", std::move(passed)},
                             {"set_aside", std::move(set_aside)},
                             {"loaded", owned != 0}};
  bool new_round = false;
  // A chosen card also goes into the caller's trainee, so the parents are then picked for her and
  // not for the Setup's trainee. When nobody can start, the trainee stays as she was and "next"
  // stays null, yet a new round may still have begun.
  if (const auto* chosen = std::get_if<roster::EveryChosen>(&pick)) {
    block.set("next", voz_row(inputs, chosen->card));
    new_round = chosen->new_round;
    trainee = chosen->card;
  } else if (const auto* none = std::get_if<roster::EveryNoneCanStart>(&pick)) {
    new_round = none->new_round;
  }
  block.set("new_round", new_round);
  // The counts above belong to the round before the pick. If round 2 ended with 30 owned, the
  // block is rewritten as round 3 with 0 trained and 30 left.
  if (new_round) {
    block.set("round", std::max<i64>(every.round, 1));
    block.set("trained", 0);
    block.set("left", owned);
  }
  return block;
}

DynValue veteran_rows(const PreviewInputs& inputs) {
  DynArray rows;
  for (const auto& veteran : inputs.own_veterans) {
    const i64 id = int_or_zero(veteran["instance_id"]);
    if (id < 1) continue;
    rows.push_back(DynObject{{"id", id},
                             {"card_id", veteran_card(inputs, id)},
                             {"name", veteran["name"]},
                             {"rating", veteran_rating(inputs, id)}});
  }
  // Highest instance id first. Duplicate ids are not removed from these rows, and the stable sort
  // keeps such rows in roster order.
  std::stable_sort(rows.begin(), rows.end(), [](const DynValue& a, const DynValue& b) {
    return a["id"].as_int().value_or(0) > b["id"].as_int().value_or(0);
  });
  return rows;
}

// The two parents of the next career, as the step between careers would pick them. Only the game
// answers the start rules and the affinity, so every pair passes here and no affinity is known.
void parent_pick_add(PreviewInputs& inputs, DynValue& reply) {
  // Both early exits leave "next" null and no parent picked; the reason text tells the panel what
  // is missing. The trainee must already be final here, so the Every round has to run earlier.
  if (!inputs.loaded) {
    reply.set("reason", "The account's veterans are not loaded yet.");
    return;
  }
  if (inputs.trainee <= 0) {
    reply.set("reason", "Pick a trainee in the Setup to see the next parents.");
    return;
  }
  const roster::VeteranList veterans{inputs.pairs, inputs.roster["parents"].items()};
  const auto pick = roster::succession_pick(
      {.settings = inputs.looping,
       .last_parents = inputs.looping.state.last_parents,
       .card_id = inputs.trainee,
       .veterans = &veterans},
      {.start_rules_test = [](i64, i64) { return true; },
       .affinity_lookup = [](i64, i64, i64) { return std::optional<i64>(); }});
  reply.set("reason", pick.reason);
  reply.set("skipped", DynArray(pick.skipped.begin(), pick.skipped.end()));
  // Only the account's own veterans are noted as picked: both ids of an own pair, or the one own
  // parent when the other is borrowed. In the borrowed case "next" stays null.
  if (const auto* pair = std::get_if<roster::OwnPair>(&pick.parents)) {
    reply.set("next", DynObject{{"kind", "own"},
                                {"parents", DynArray{parent_row(inputs, pair->first),
                                                     parent_row(inputs, pair->second)}},
                                {"affinity", affinity_object(pick.affinity)},
                                {"used", roster::looping_mode_word(pick.used)}});
    inputs.picked = {pair->first, pair->second};
  } else if (const auto* own = std::get_if<roster::OwnAndBorrowed>(&pick.parents)) {
    inputs.picked = {own->own};
  } else if (std::holds_alternative<roster::LoopingPaused>(pick.parents)) {
    reply.set("paused", true);
  }
  reply.set("checked", roster::kPreviewPickNote);
}

}  // namespace

// A falsy value gives 0 without being parsed, and so does one that cannot be read as a whole
// number. Negative numbers pass through, so callers that need an id must test for more than 0.
i64 int_or_zero(const DynValue& value) {
  if (!value.truthy()) return 0;
  return try_int(value).value_or(0);
}

// Searches the filtered pairs, so a veteran in the roster without a positive card id gives 0, just
// as an unknown id does.
i64 veteran_card(const PreviewInputs& inputs, i64 id) {
  for (const auto& pair : inputs.pairs) {
    if (pair.id == id) return pair.card_id;
  }
  return 0;
}

// A result of 0 is ambiguous: the id may be unknown, the score missing, or the score negative and
// raised to 0.
i64 veteran_rating(const PreviewInputs& inputs, i64 id) {
  for (const auto& veteran : inputs.own_veterans) {
    if (int_or_zero(veteran["instance_id"]) == id) {
      return std::max<i64>(int_or_zero(veteran["rank_score"]), 0);
    }
  }
  return 0;
}

// A blank table name, or one that begins with "Unknown", gives way to the name in the roster. The
// first roster entry with this card id ends the search, even if its name is not text, and the
// result is then empty.
std::string voz_display_name(const PreviewInputs& inputs, i64 card_id) {
  const DynValue listed = inputs.sources.card_name ? inputs.sources.card_name(card_id) : DynValue();
  const std::string name = listed.is_string() ? listed.text() : std::string();
  const bool placeholder = name.size() > 6 && name.starts_with("Unknown");
  if (!str_trim(name).empty() && !placeholder) return name;
  for (const auto& voz : inputs.roster["razo"].items()) {
    if (int_or_zero(voz["id"]) == card_id) return voz["name"].is_string() ? voz["name"].text() : "";
  }
  return "";
}

// No value means that she has no deck of her own or that the roster lacks it; an empty list means
// that the deck is there without cards. The clash check relies on the difference, as only the
// first case falls back to the Setup's deck.
std::optional<std::vector<i64>> voz_deck_cards(const PreviewInputs& inputs, i64 chara) {
  const auto own = inputs.looping.razo.find(chara);
  if (own == inputs.looping.razo.end() || own->second.deck < 1) return std::nullopt;
  for (const auto& deck : inputs.roster["decks"].items()) {
    if (int_or_zero(deck["id"]) != own->second.deck) continue;
    std::vector<i64> cards;
    for (const auto& card : deck["cards"].items()) cards.push_back(int_or_zero(card["id"]));
    return cards;
  }
  return std::nullopt;
}

// Decks are set for a character, whose id is the card id without its last two digits: card 100102
// looks up 1001. With no cards to test or no rule check set, no clash is reported and the card may
// be picked.
std::optional<std::string> deck_clash_check(const PreviewInputs& inputs, i64 card_id) {
  const auto cards = voz_deck_cards(inputs, card_id / 100).value_or(setup_deck_cards(inputs));
  if (cards.empty() || !inputs.sources.start_rules_check) return std::nullopt;
  return inputs.sources.start_rules_check(card_id, cards);
}

DynValue loop_preview_build(const LoopingPreviewSources& sources, const DynValue& settings,
                            DryRunSlot& last_dry_run, i64 now) {
  PreviewInputs inputs = inputs_read(sources, settings, now);
  const auto& looping = inputs.looping;
  // Has to run before the reply is built, since it may write the round's choice into the trainee
  // that the reply and the parent pick read. Without a saved record it is skipped and the reply
  // has no "every" key.
  DynValue every;
  if (looping.mode == LoopingMode::Every && looping.stored)
    every = every_block(inputs, inputs.trainee);

  // "next", "reason" and "trainee" are given blank values at the start, so the panel finds these
  // keys even when a later step has nothing to set.
  DynValue reply = DynObject{
      {"success", true},
      {"source", looping.stored ? "saved" : "none"},
      {"mode", roster::looping_mode_word(looping.mode)},
      {"label", roster::looping_mode_label(looping.mode)},
      {"summary", roster::looping_summary_text(looping)},
      {"loaded", inputs.loaded},
      {"next", DynValue()},
      {"reason", ""},
      {"trainee", DynValue()},
      {"loop", DynObject{{"careers", looping.state.careers},
                         {"careers_max", looping.careers_max},
                         {"loop_veterans", looping.state.loop_ids.size()}}},
  };
  if (inputs.trainee > 0) {
    reply.set("trainee", DynObject{{"card_id", inputs.trainee},
                                   {"name", sources.card_name ? sources.card_name(inputs.trainee)
                                                              : DynValue()}});
  }
  if (!every.is_null()) reply.set("every", std::move(every));
  reply.set("veterans", veteran_rows(inputs));
  parent_pick_add(inputs, reply);
  pool_section_add(inputs, reply);
  per_voz_section_add(inputs, reply);
  // The slot outlives this call: a later settings change compares its digest with the dry run held
  // there before it arms the freeing.
  box_section_add(inputs, last_dry_run, reply);
  return reply;
}

}  // namespace velmor::web
