// Which friend's support card an idle-career start borrows: the pinned card when a friend offers
// it (from the pinned trainer first); without a pin, the card already in use from the best friend
// offering it; else a friend's SSR at max limit break. A weaker card is never borrowed in place of
// these, and with a pin no other card at all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"

namespace velmor::activities {

// Band 3 and above is SSR.
inline i64 card_rarity_band(i64 support_card_id) {
  return support_card_id >= 0 ? support_card_id / 10000 : -((-support_card_id + 9999) / 10000);
}
inline constexpr i64 kSsrBand = 3;
inline constexpr i64 kMaxLimitBreak = 4;

// The re-roll counters of one run of the start drive, shared by its attempts.
struct BorrowRerollState {
  std::optional<u64> total_cap;
  i64 count = 0;  // re-rolls in a row that did not find the pinned card
  i64 per_start_cap = 24;
  i64 total = 0;
  i64 overall_cap() const;
};

struct BorrowRow {
  i64 viewer_id = 0;
  i64 support_card_id = 0;
  i64 limit_break = 0;
};

// Readers of the borrow list reply.
bool it_borrow_offers_card(const DynValue* reply, i64 card_id);
std::optional<i64> support_card_limit_break(const DynValue* entry);
std::vector<DynValue> it_borrow_candidates(const DynValue& summary_entries,
                                           const std::function<bool(i64)>& card_filter);
using LimitBreakTable = std::vector<std::pair<std::pair<std::string, std::string>, i64>>;
LimitBreakTable build_limit_break_table(const DynValue& support_card_data_array);
i64 it_borrow_candidate_lb(const LimitBreakTable& table, const DynValue& candidate);
bool has_limit_break_data(const LimitBreakTable& table, const std::vector<DynValue>& candidates);
std::vector<DynValue> annotate_candidates(const LimitBreakTable& table,
                                          const std::vector<DynValue>& candidates);
std::vector<BorrowRow> borrow_rows(const std::vector<DynValue>& annotated);

struct BorrowPickInputs {
  // The borrow list request; throws a GameApiError.
  std::function<DynValue()> fetch;
  DynValue selection;   // friend_card_id (the pin) and friend_viewer_id (its trainer)
  i64 chosen_card = 0;  // already chosen for this start drive
  BorrowRerollState& reroll;
  std::function<bool(i64)> card_filter;  // may be empty
  std::function<std::string(i64)> card_label;
  std::function<std::string(i64)> card_key;  // "" is no key
  std::function<void(const std::string&)> log;
  std::function<bool()> stop;  // may be empty
  bool keep_chosen_when_none = true;
};

struct BorrowPickResult {
  DynValue data = DynObject{};
  std::optional<DynValue> chosen;  // {viewer_id, support_card_id}
};

// Throws the borrow list's sign-in error, StartSearchInterrupted on a stop, or PinNotOffered.
BorrowPickResult it_borrow_pick(const BorrowPickInputs& inputs);

}  // namespace velmor::activities
