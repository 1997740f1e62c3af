/*
 * Resolves ids against the tables of one shared, read-only snapshot. Cards take a common path that
 * turns to the optional fallback when the table has no entry, while skills, factors and saddles
 * are looked up in the snapshot alone. The free functions build on these look-ups to produce
 * labels and tallies for display.
 */
#include "data/lookup/game_data_lookup.h"

#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::data {

// An empty snapshot instead of a null pointer, because the methods use data_ without checking it.
GameDataLookup::GameDataLookup() : data_(std::make_shared<const GameDataSnapshot>()) {}

// The data must not be null. The fallback may be left empty.
GameDataLookup::GameDataLookup(SharedGameData data, CardFallback fallback)
    : data_(std::move(data)), fallback_(std::move(fallback)) {}

std::optional<DynValue> GameDataLookup::card(const DynValue& table, CardKind kind,
                                             std::string_view id) const {
  if (const DynValue* entry = table.find(id)) return *entry;
  // Calling an empty std::function throws, so it is tested first.
  if (!fallback_) return std::nullopt;
  return fallback_(kind, id);
}

std::optional<DynValue> GameDataLookup::card_name(std::string_view card_id) const {
  return card(data_->chara_list, CardKind::Trainee, card_id);
}

std::optional<DynValue> GameDataLookup::support_card_info(std::string_view support_card_id) const {
  return card(data_->support_list, CardKind::Support, support_card_id);
}

std::optional<DynValue> GameDataLookup::skill_name(std::string_view skill_id) const {
  const DynValue* skill = data_->skill_data.find(skill_id);
  if (!skill) return std::nullopt;
  // An entry is either the name itself or an object that holds it. An object without a usable name
  // gives an empty text, not nullopt, so callers that need a real name must test for both.
  if (!skill->is_object()) return *skill;
  return py_or((*skill)["name"], "");
}

// The reference leads into the snapshot and must not outlive it.
const DynValue& GameDataLookup::factor_info(std::string_view factor_id) const {
  return data_->factor_map[factor_id];
}

const DynValue& GameDataLookup::saddle_info(std::string_view saddle_id) const {
  return data_->race_map["saddle"][saddle_id];
}

std::string placeholder_name_text(std::string_view id) { return fmt::format("Unknown ({})", id); }

DynValue card_name_or_unknown(const GameDataLookup& lookup, std::string_view card_id) {
  return lookup.card_name(card_id).value_or(placeholder_name_text(card_id));
}

DynValue card_type_label(DynValue type) {
  if (type.text() == "Wisdom") return "Wit";
  if (type.text() == "Friends") return "Pal";
  return type;
}

// Repeated ids count each time, and saddles of other grades count nowhere, not even in the total.
// Grades G1, G1, G3 and one other give g1 2, g2 0, g3 1 and total 3.
DynValue win_tally(const GameDataLookup& lookup, const DynValue& saddle_ids) {
  i64 g1 = 0;
  i64 g2 = 0;
  i64 g3 = 0;
  for (const DynValue& id : py_items(saddle_ids)) {
    const std::string& grade = lookup.saddle_info(py_str(id)).get("grade").text();
    g1 += grade == "G1";
    g2 += grade == "G2";
    g3 += grade == "G3";
  }
  return DynObject{{"g1", g1}, {"g2", g2}, {"g3", g3}, {"total", g1 + g2 + g3}};
}

}  // namespace velmor::data
