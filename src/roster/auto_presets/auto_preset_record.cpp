/*
 * Assembles a complete preset from a trainee, a deck, parents and a running style that the caller
 * has already chosen. The selection is cut down to ids and a few descriptive fields. Stat targets
 * come from the caller when all five are usable, and otherwise from the table row for scenario,
 * distance and style. auto_running_style is the separate step before it, which turns style grades
 * into the number passed in.
 */
#include "roster/auto_presets/auto_preset_record.h"

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/tables/stat_target_rows.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/presets/running_style.h"
#include "roster/presets/training_engine.h"

namespace velmor::roster {
namespace {

constexpr i64 kPaceStyle = 2;

i64 rounded_target(const DynValue& target) { return py_int(py_round(py_float(target), 0)); }

// These two answer five targets, or none.
std::vector<i64> stat_targets_from_values(const DynValue& values) {
  std::vector<i64> targets;
  // The targets are told apart by position alone, so this order is part of the result.
  for (const auto* stat : {"speed", "stamina", "power", "guts", "wiz"}) {
    targets.push_back(rounded_target(py_or(values.get(stat), 0)));
    // Judged after rounding, so 0.4 counts as 0. One missing or non-positive stat discards all
    // five, and the table decides instead.
    if (targets.back() < 1) return {};
  }
  return targets;
}

// The table has other words for two of the distances.
std::string table_distance_word(std::string_view distance) {
  // " Sprint " becomes "short" and "Medium" becomes "middle"; a word that the table does not know
  // becomes empty.
  const std::string word = to_lower(py_strip(distance));
  if (word == "sprint") return "short";
  if (word == "medium") return "middle";
  return is_one_of(word, "short", "mile", "middle", "long") ? word : "";
}

std::vector<i64> stat_targets_from_table(const DynValue& table, const AutoPresetArgs& args) {
  // Null for a number that is no known style; the row is then asked for with an empty style key.
  const AptitudeItem* style = running_style_item(args.running_style);
  const auto row = data::stat_target_row(table, args.scenario, table_distance_word(args.distance),
                                         style ? style->key : "");
  std::vector<i64> targets;
  // Without a matching row the loop runs over an empty list, and the answer is no targets.
  for (const DynValue& target : row.value_or(DynArray{})) targets.push_back(rounded_target(target));
  return targets;
}

DynValue get_or_empty_text(const DynValue& record, std::string_view key) {
  return py_or(record.get(key), "");
}

// Reduces the deck's cards to four fields. Cards without a usable id are left out, so the list can
// be shorter than the deck.
DynArray selected_cards(const DynValue& deck) {
  DynArray cards;
  for (const DynValue& card : py_items(deck.get("cards"))) {
    // The first usable of three keys wins: a card with "id" 0 and "support_card_id" 30 gets 30.
    const DynValue& id =
        py_or(py_dict_get(card, "id"), py_or(card["support_card_id"], card["card_id"]));
    if (!id.truthy()) continue;
    cards.push_back(DynObject{{"id", id},
                              {"name", get_or_empty_text(card, "name")},
                              {"type", get_or_empty_text(card, "type")},
                              {"rarity", get_or_empty_text(card, "rarity")}});
  }
  return cards;
}

DynArray selected_veterans(const DynArray& veterans) {
  DynArray rows;
  for (const DynValue& veteran : veterans) {
    // A veteran without an instance id cannot be found again, so she gets no row.
    if (!veteran.get("instance_id").truthy()) continue;
    rows.push_back(
        DynObject{{"instance_id", veteran["instance_id"]}, {"card_id", veteran["card_id"]}});
  }
  return rows;
}

// Only own veterans are recorded as parents; guests and friend stay empty.
DynObject selection_of(const AutoPresetArgs& args) {
  return {{"trainee", DynObject{{"id", args.trainee.get("id")}}},
          {"deck", DynObject{{"id", args.deck.get("id")},
                             {"name", get_or_empty_text(args.deck, "name")},
                             {"cards", selected_cards(args.deck)}}},
          {"veterans", selected_veterans(args.veterans)},
          {"guestParents", DynArray{}},
          {"friend", nullptr}};
}

}  // namespace

DynValue auto_preset_generate(const AutoPresetArgs& args, const DynValue& stat_target_table) {
  const i64 style = args.running_style;
  DynObject preset{{"name", auto_preset_name_compose(args.trainee.get("name"), args.scenario)},
                   {"scenario_id", args.scenario},
                   {"auto_generated", true},
                   {"default_running_style", style},
                   {"tactics", DynArray{style, style, style}},
                   {"selection", selection_of(args)},
                   {"learn_skill_list", DynArray{}},
                   {"learn_skill_blacklist", DynArray{}},
                   {"manual_purchase_at_end", false}};

  std::vector<i64> targets = stat_targets_from_values(args.stat_targets);
  if (targets.empty()) targets = stat_targets_from_table(stat_target_table, args);
  // With no targets from either source the scoring block is left out altogether, rather than
  // written empty.
  if (!targets.empty()) {
    preset.set(kScoringBlock,
               DynObject{{"stat_targets_mode", "custom"}, {"stat_targets", targets}});
  }
  return preset;
}

i64 auto_running_style(const DynValue& style_aptitudes) {
  i64 best = kPaceStyle;
  // Below every rank that counts: a style needs a rank of at least 0 to replace pace.
  i64 best_rank = -1;
  // The style number advances with the list, starting at the front style, so the list must stay in
  // the order of the numbers. The strict comparison keeps the earlier style among equals: "A" for
  // the first two gives the first.
  for (i64 style = kFrontStyle; const AptitudeItem& item : kRunningStyles) {
    if (const i64 rank = aptitude_rank(style_aptitudes.get(item.key)); rank > best_rank) {
      best = style;
      best_rank = rank;
    }
    ++style;
  }
  return best;
}

}  // namespace velmor::roster
