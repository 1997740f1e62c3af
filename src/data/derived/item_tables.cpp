/*
 * Builds an item catalogue and a list of the trainees that vouchers buy. Both builders collect
 * into ordered maps first and write the result afterwards, so the output follows numeric keys and
 * not table order. For the vouchers, exchange rows are filtered, turned into options and grouped
 * by the item that pays.
 */
#include "data/derived/item_tables.h"

#include "data/derived/master_rows.h"

namespace velmor::data {
namespace {

constexpr i64 kVoucherCategory = 41;
constexpr i64 kTraineeCategory = 50;

// All three tests must hold: an exchange that asks two vouchers for a trainee fails the last one.
bool buys_trainee_for_one_voucher(SqliteRow exchange) {
  return sqlite_row_int(exchange, "pay_item_category") == kVoucherCategory &&
         sqlite_row_int(exchange, "change_item_category") == kTraineeCategory &&
         sqlite_row_int(exchange, "pay_item_num") == 1;
}

DynObject voucher_option(const MasterTables& master, SqliteRow exchange) {
  // The changed item's id can be read as a card id only because the caller has already checked its
  // category.
  const i64 card_id = sqlite_row_int(exchange, "change_item_id");
  return {{"exchange_id", sqlite_row_int(exchange, "id")},
          {"card_id", card_id},
          {"name", master_text_or_empty(master, TextCategory::CardName, card_id)},
          {"pieces", sqlite_row_int(exchange, "additional_piece_num")},
          {"order", sqlite_row_int(exchange, "disp_order")},
          {"start", sqlite_row_int(exchange, "start_date")},
          {"end", sqlite_row_int(exchange, "end_date")}};
}

}  // namespace

DynObject item_catalog_build(const MasterTables& master) {
  std::map<i64, DynObject> items;
  for (const SqliteRow row : master_rows(master, "item_data")) {
    const i64 id = sqlite_row_int(row, "id");
    // A later row with the same id replaces the whole record.
    items[id] = DynObject{{"name", master_text_or_empty(master, TextCategory::ItemName, id)},
                          {"category", sqlite_row_int(row, "item_category")},
                          {"sort", sqlite_row_int(row, "sort")},
                          {"sell_item_id", sqlite_row_int(row, "sell_item_id")},
                          {"sell_price", sqlite_row_int(row, "sell_price")},
                          {"limit", sqlite_row_int(row, "limit_num")}};
  }
  return int_map_to_object(std::move(items));
}

DynObject trainee_vouchers_build(const MasterTables& master) {
  // Voucher id, then display order and exchange id. An offer with order 1 and id 20 comes before
  // one with order 2 and id 5.
  std::map<i64, std::multimap<std::pair<i64, i64>, DynValue>> options;
  for (const SqliteRow row : master_rows(master, "item_exchange")) {
    if (!buys_trainee_for_one_voucher(row)) continue;
    DynObject option = voucher_option(master, row);
    options[sqlite_row_int(row, "pay_item_id")].emplace(
        std::pair(sqlite_row_int(row, "disp_order"), sqlite_row_int(row, "id")), std::move(option));
  }
  DynObject vouchers;
  // Only vouchers with at least one matching exchange have an entry here, so "options" is never
  // empty. The sort keys are dropped as the values move into the list.
  for (auto& [id, offered] : options) {
    vouchers.set(
        std::to_string(id),
        DynObject{{"name", master_text_or_empty(master, TextCategory::ItemName, id)},
                  {"about", master_text_or_empty(master, TextCategory::ItemDescription, id)},
                  {"options", values_in_key_order(std::move(offered))}});
  }
  return vouchers;
}

}  // namespace velmor::data
