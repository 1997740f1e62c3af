/*
 * Reads the pal outing table from its text. The text becomes a generic document, every entry of
 * "cards" becomes a card with its steps, and the "default" entry goes through the same card reader
 * to become the fallback. Only an unreadable document or a "cards" that is not an array makes the
 * whole read fail.
 */
#include "engines/simulator/pal_outing_table.h"

#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

PalOutingRow row_of(const DynValue& row) {
  PalOutingRow out;
  // The size checks let a short list through: a spread of one number, say 10, gives an amount of
  // 10 and a count of 0.
  const std::vector<i64> spread = int_list_or_zeros(row["spread"]);
  out.spread_amount = spread.size() > 0 ? spread[0] : 0;
  out.spread_count = spread.size() > 1 ? spread[1] : 0;
  for (const DynValue& hint : row["hints"].items()) {
    const std::vector<i64> pair = int_list_or_zeros(hint);
    out.hints.emplace_back(pair.size() > 0 ? pair[0] : 0, pair.size() > 1 ? pair[1] : 0);
  }
  const std::vector<i64> stats = int_list_or_zeros(row["s"]);
  for (std::size_t i = 0; i < out.stats.size() && i < stats.size(); ++i) out.stats[i] = stats[i];
  out.skill_points = whole_or_zero(row["sp"]);
  out.vital = whole_or_zero(row["v"]);
  out.further = whole_or_zero(row["further"]);
  out.bond = whole_or_zero(row["b"]);
  out.motivation = whole_or_zero(row["m"]);
  return out;
}

PalOutingCard card_of(const DynValue& card) {
  PalOutingCard out{whole_or_zero(card["card"]), whole_or_zero(card["outings"]), {}};
  for (const DynValue& step : card["steps"].items()) {
    PalOutingStep read{row_of(step["row"]), number_or(step["p"], 0), std::nullopt};
    // The variant stays empty unless the step names one, which keeps "no second row" distinct from
    // a second row of zeros.
    if (step.contains("variant")) read.variant = row_of(step["variant"]);
    out.steps.push_back(std::move(read));
  }
  return out;
}

}  // namespace

Outcome<PalOutingTable> pal_outing_table_parse(std::string_view text) {
  auto document = document_parse(text, "pal outings: ");
  if (!document.ok()) return document.failure();
  if (!(*document)["cards"].is_array()) return Failure{"pal outings: no cards"};
  PalOutingTable table;
  for (const DynValue& card : (*document)["cards"].items()) table.cards.push_back(card_of(card));
  table.fallback = card_of((*document)["default"]);
  return table;
}

}  // namespace velmor::engines
