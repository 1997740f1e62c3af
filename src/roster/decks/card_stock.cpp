/*
 * Turns an account state into the stock view: a sorted row for each usable card, along with the
 * decks, the budget and the update time. Each row joins catalogue facts with two level plans from
 * the card inventory. A state without support_cards gives no view at all, while an empty list
 * gives a view without cards.
 */
#include "roster/decks/card_stock.h"

#include <algorithm>

#include "core/value/value.h"

namespace velmor::roster {
namespace {

DynValue level_plan_row(const CardLevelPlan& plan) {
  return DynObject{
      {"level", plan.level},           {"target", plan.target},       {"cap", plan.cap},
      {"use_points", plan.use_points}, {"use_money", plan.use_money}, {"short", plan.is_short}};
}

// Holding the key beside the row lets the sort compare integers without reading them back from the
// row.
struct StockRow {
  StockOrderKey key;
  DynValue row;
};

}  // namespace

std::optional<DynValue> support_card_stock(const DynValue& state, const CardCatalogue& catalogue,
                                           i64 points, i64 money) {
  if (!state.is_object() || state["support_cards"].is_null()) return std::nullopt;
  std::vector<StockRow> rows;
  for (const DynValue& card : py_items(py_list(py_or(state["support_cards"], DynArray{})))) {
    if (!card.is_object()) continue;
    const i64 id = py_int_or_zero(card["support_card_id"]);
    if (id == 0) continue;
    const i64 limit_breaks = py_int_or_zero(card["limit_break_count"]);
    const i64 can_break = card_breaks_available(card);
    const SupportCardSummary summary = support_card_summary(catalogue, id);
    const i64 exp = py_int_or_zero(card["exp"]);
    const i64 stock = py_int_or_zero(card["stock"]);
    // level_up keeps the current limit breaks, and both adds those that the spare copies allow: 2
    // now and 1 possible plans with the cap for 3. Each plan may spend the whole budget, so the
    // costs of different rows can't be added up as one affordable purchase.
    DynValue row =
        DynObject{{"name", summary.name},
                  {"chara", summary.chara},
                  {"type", summary.type},
                  {"rarity", summary.rarity},
                  {"id", id},
                  {"exp", exp},
                  {"lb", limit_breaks},
                  {"stock", stock},
                  {"can_break", can_break},
                  {"level_up", level_plan_row(card_level_plan(catalogue, card, points, money))},
                  {"both", level_plan_row(card_level_plan(catalogue, card, points, money,
                                                          limit_breaks + can_break))}};
    rows.push_back({{summary.rarity, limit_breaks, exp, id}, std::move(row)});
  }
  // The key compares rarity first, so an SSR without limit breaks comes before an SR with four.
  std::ranges::stable_sort(rows,
                           [](const StockRow& a, const StockRow& b) { return a.key > b.key; });
  DynArray cards;
  for (StockRow& row : rows) cards.push_back(std::move(row.row));
  const DynValue updated = py_or(state["cards_updated_at"], py_or(state["updated_at"], 0));
  return DynObject{{"cards", std::move(cards)},
                   {"decks", py_or(state["decks"], DynArray{})},
                   {"points", points},
                   {"money", money},
                   {"updated_at", updated}};
}

}  // namespace velmor::roster
