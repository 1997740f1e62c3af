/*
 * Works out, without saving anything, what a run would meet for each trainee and distance. Decks
 * depend on the distance alone, so they are picked once and shared by all rows. Each row then
 * joins the trainee's projected grades with those decks and with the preset already stored under
 * her AUTO name. Context, deck choice and name come from the same functions that the run uses.
 */
#include "roster/auto_presets/auto_preset_plan.h"

#include "core/value/value.h"
#include "roster/auto_presets/distance_decks.h"
#include "roster/presets/auto_preset_readers.h"
#include "roster/presets/preset_store.h"

namespace velmor::roster {
namespace {

// Makes one cell for each distance, with a deck or without.
DynObject plan_cells(const AptitudeProjection& aptitudes, const DynObject& deck_by_distance) {
  DynObject cells;
  for (const auto& [distance, deck] : deck_by_distance) {
    const std::string base_grade = py_str_or_empty(aptitudes.base_distance_aptitude[distance]);
    // Without a projected grade the card's own is shown, and the cell is then not boosted.
    const std::string grade = py_str_or(aptitudes.distance_aptitude[distance], base_grade);
    // A distance is selectable by its projected grade, not by the card's own. From "B" to "A" a
    // cell is boosted and selectable; from "A" to "A" it is selectable only. A missing deck does
    // not make it unselectable, it only clears "has_deck".
    cells.set(distance, DynObject{{"grade", grade},
                                  {"base_grade", base_grade},
                                  {"boosted", aptitude_rank(grade) > aptitude_rank(base_grade)},
                                  {"selectable", aptitude_rank(grade) >= aptitude_rank("A")},
                                  {"has_deck", !deck.is_null()},
                                  {"deck_name", deck["name"]},
                                  {"deck_id", deck["id"]}});
  }
  return cells;
}

}  // namespace

DynObject auto_plan_build(const AutoPresetContext& context, const PresetStore& presets,
                          const DynArray& card_ids, const DynValue& distance_priority,
                          i64 scenario) {
  DynArray columns;
  DynObject deck_by_distance;
  for (const std::string_view distance : kAutoDistances) {
    columns.emplace_back(distance);
    deck_by_distance.set(distance, auto_deck_pick(context.account["decks"], distance));
  }

  DynArray rows;
  for (const DynValue& card_id : card_ids) {
    const DynValue& trainee = context.trainee(card_id);
    // Cards that the account does not own get no row, so there may be fewer rows than card ids.
    if (!trainee.truthy()) continue;
    const AptitudeProjection aptitudes = context.auto_preset_aptitudes(card_id);
    // The first of these becomes the row's default distance, so their order matters.
    const DynValue selectable = strong_distances(aptitudes.distance_aptitude, distance_priority);
    const std::string preset_name = auto_preset_key(trainee, scenario);
    const auto existing = presets.find_by_name(preset_name);
    // With no stored preset "protected" and "existing_auto" are both false. An AUTO preset sets
    // only the second, and a hand-made one only the first, which is the case that a run refuses to
    // overwrite.
    const bool existing_auto = existing && preset_is_auto_generated(*existing);
    rows.push_back(DynObject{{"card_id", card_id},
                             {"name", trainee["name"]},
                             {"cells", plan_cells(aptitudes, deck_by_distance)},
                             {"default_distance", selectable[0]},
                             {"selectable", selectable},
                             {"preset_name", preset_name},
                             {"protected", existing && !existing_auto},
                             {"existing_auto", existing_auto}});
  }
  return {{"success", true},
          {"columns", std::move(columns)},
          {"priority", distance_order_normalize(distance_priority)},
          {"rows", std::move(rows)},
          {"scenario_id", scenario},
          {"projected_parents", context.parent_candidates.size()},
          {"distance_tokens", distance_deck_words()}};
}

}  // namespace velmor::roster
