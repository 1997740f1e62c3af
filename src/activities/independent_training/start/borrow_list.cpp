// Readers of the friends' borrow list reply.
#include <algorithm>

#include "activities/independent_training/start/borrow_pick.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// `value or {}`, and nothing for a truthy value that is no object.
const DynValue* object_or_empty(const DynValue& value) {
  static const DynValue empty = DynObject{};
  if (!value.truthy()) return &empty;
  return value.is_object() ? &value : nullptr;
}

std::string printed_id(const DynValue& value) {
  if (value.is_number()) {
    if (const auto number = try_int(value)) return std::to_string(*number);
  }
  return py_repr(value);
}

std::pair<std::string, std::string> table_key(const DynValue& entry) {
  return {printed_id(entry["viewer_id"]), printed_id(entry["support_card_id"])};
}

std::optional<i64> stated_limit_break(const DynValue& holder) {
  for (const char* key : {"limit_break_count", "limit_break", "min_limit_break"}) {
    const DynValue& value = holder[key];
    if (value.is_null()) continue;
    if (const auto number = try_int(value)) return number;
  }
  return std::nullopt;
}

}  // namespace

i64 BorrowRerollState::overall_cap() const {
  if (total_cap && *total_cap != 0) return static_cast<i64>(*total_cap);
  return per_start_cap * 5;
}

bool it_borrow_offers_card(const DynValue* reply, i64 card_id) {
  if (!reply || !reply->is_object()) return false;
  const DynValue* data = object_or_empty((*reply)["data"]);
  if (!data) return false;
  const DynValue* list = object_or_empty((*data)["friend_support_card_data"]);
  if (!list || !(*list)["summary_user_info_array"].is_array()) return false;
  const auto& items = (*list)["summary_user_info_array"].items();
  return std::any_of(items.begin(), items.end(), [card_id](const DynValue& item) {
    return item.is_object() && quiet_int(item["support_card_id"]) == card_id;
  });
}

std::optional<i64> support_card_limit_break(const DynValue* entry) {
  if (!entry || !entry->is_object()) return std::nullopt;
  const DynValue& card = (*entry)["support_card"];
  if (card.is_object() && !card.members().empty()) {
    if (const auto found = stated_limit_break(card)) return found;
  }
  if (entry->members().empty()) return std::nullopt;
  return stated_limit_break(*entry);
}

std::vector<DynValue> it_borrow_candidates(const DynValue& summary_entries,
                                           const std::function<bool(i64)>& card_filter) {
  std::vector<DynValue> candidates;
  for (const DynValue& entry : summary_entries.items()) {
    if (!entry.is_object() || !entry["viewer_id"].truthy()) continue;
    if (card_filter && !card_filter(quiet_int(entry["support_card_id"]))) continue;
    candidates.push_back(entry);
  }
  return candidates;
}

LimitBreakTable build_limit_break_table(const DynValue& support_card_data_array) {
  LimitBreakTable table;
  for (const DynValue& item : support_card_data_array.items()) {
    if (!item.is_object()) continue;
    const auto limit_break = support_card_limit_break(&item);
    if (!limit_break) continue;
    auto key = table_key(item);
    const auto kept = std::find_if(table.begin(), table.end(),
                                   [&](const auto& entry) { return entry.first == key; });
    if (kept == table.end()) {
      table.emplace_back(std::move(key), *limit_break);
    } else {
      kept->second = *limit_break;
    }
  }
  return table;
}

i64 it_borrow_candidate_lb(const LimitBreakTable& table, const DynValue& candidate) {
  const auto key = table_key(candidate);
  for (const auto& entry : table) {
    if (entry.first == key) return entry.second;
  }
  if (const auto own = support_card_limit_break(&candidate["user_support_card"])) return *own;
  return support_card_limit_break(&candidate).value_or(0);
}

bool has_limit_break_data(const LimitBreakTable& table, const std::vector<DynValue>& candidates) {
  if (!table.empty()) return true;
  return std::any_of(candidates.begin(), candidates.end(), [](const DynValue& candidate) {
    return support_card_limit_break(&candidate["user_support_card"]) ||
           support_card_limit_break(&candidate);
  });
}

std::vector<DynValue> annotate_candidates(const LimitBreakTable& table,
                                          const std::vector<DynValue>& candidates) {
  const bool stated = has_limit_break_data(table, candidates);
  std::vector<DynValue> annotated;
  annotated.reserve(candidates.size());
  for (const DynValue& candidate : candidates) {
    // A list that says nothing of limit breaks: take an SSR as max limit break.
    const i64 limit_break =
        stated ? it_borrow_candidate_lb(table, candidate)
               : (card_rarity_band(quiet_int(candidate["support_card_id"])) >= kSsrBand
                      ? kMaxLimitBreak
                      : 0);
    DynValue copy = candidate;
    copy.set("user_support_card", DynObject{{"limit_break_count", limit_break}});
    annotated.push_back(std::move(copy));
  }
  return annotated;
}

std::vector<BorrowRow> borrow_rows(const std::vector<DynValue>& annotated) {
  std::vector<BorrowRow> rows;
  for (const DynValue& entry : annotated) {
    const i64 viewer = quiet_int(entry["viewer_id"]);
    const i64 card = quiet_int(entry["support_card_id"]);
    if (viewer == 0 || card == 0) continue;
    rows.push_back({viewer, card, quiet_int(entry["user_support_card"]["limit_break_count"])});
  }
  return rows;
}

}  // namespace velmor::activities
