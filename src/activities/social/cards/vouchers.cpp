/*
 * Spends one voucher on the exchange that the action's arguments name, and records how it ended.
 * voucher_exchange looks up the option, weighs the held count against the "sell_target" of the
 * action, asks the game which exchanges are disabled, and after that saves held - 1 as the new
 * target and sends the exchange. The saved target must come before the request, because a later
 * visit has just the count and the target to tell whether the voucher is already spent.
 * exchange_outcome turns the reply into the recorded text and adds the gained trainees to the
 * context.
 */
#include "activities/social/cards/vouchers.h"

#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"

#include <cmath>

#include "core/time/date_time.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

DynArray list_or_empty(const DynValue& value) {
  return value.truthy() ? py_list(value) : DynArray{};
}

// A falsy value is none.
std::optional<i64> optional_int(const DynValue& value) {
  if (!value.truthy()) return std::nullopt;
  return py_int(value);
}

// The card_id is required just for an option without a truthy name, since the name returns first.
std::string trainee_label(const DynValue& option) {
  const DynValue& name = option["name"];
  if (name.truthy()) return py_str(name);
  return fmt::format("trainee {}", py_str(dict_get_required(option, "card_id")));
}

// "2026/12/29 03:09:05" in UTC; empty for a time beyond the calendar.
std::string list_time_text(double now) {
  // Flooring drops the fraction, so 59.9 seconds shows as 59. A time that the calendar cannot hold
  // raises an Error, which becomes the empty text here.
  try {
    return format_time(utc_time_of(std::floor(now)), "%Y/%m/%d %H:%M:%S");
  } catch (const Error&) {
    return "";
  }
}

// The exchange's outcome: its text, after noting the trainees that joined.
std::string exchange_outcome(SocialActionContext& context, const DynValue& option,
                             const std::string& label, const DynValue& reply) {
  const DynValue summary = reply_member(reply["data"], "reward_summary_info");
  const DynArray added = list_or_empty(reply_member(summary, "add_card_list"));
  std::vector<i64> joined;
  for (const DynValue& card : added) {
    if (auto id = optional_int(reply_member(card, "card_id"))) joined.push_back(*id);
  }
  // When the reply lists no card with a usable id, the option's own card_id stands in, so at least
  // one trainee is noted for each exchange.
  if (joined.empty()) joined.push_back(py_int(dict_get_required(option, "card_id")));
  context.trainees_gained.insert(context.trainees_gained.end(), joined.begin(), joined.end());

  i64 shards = 0;
  for (const DynValue& piece : list_or_empty(reply_member(summary, "add_piece_list"))) {
    shards += optional_int(reply_member(piece, "piece_num")).value_or(0);
  }
  // The test is on the reply's own list and not on joined, which is never empty by now. With no
  // added card and pieces of 20 and 40, the text ends in "already owned, so 60 shards".
  if (!added.empty()) {
    return fmt::format("{} joined the account{}", label,
                       shards != 0 ? fmt::format(" (+{} shards)", shards) : "");
  }
  return fmt::format("exchanged for {}{}", label,
                     shards != 0 ? fmt::format(" - already owned, so {} shards", shards) : "");
}

}  // namespace

void sell_target_edit(DynValue& state, const DynValue& id, i64 target) {
  DynValue* queue = state.find("social_queue");
  if (!queue || !queue->is_array() || id.is_null()) return;
  for (DynValue& entry : *queue->as_array()) {
    // The key is checked before it is read, so an entry without an id is passed over. The loop
    // goes on after a match, which covers duplicate ids.
    if (entry.is_object() && entry.as_object()->contains("id") && json_value_eq(entry["id"], id)) {
      entry.set("sell_target", target);
    }
  }
}

void queued_sell_target_set(SocialActionContext& context, const DynValue& action, i64 target) {
  const DynValue id = action.is_object() ? action["id"] : DynValue();
  // The slug names the saved state to update, so without one there is nothing to write to.
  if (id.is_null() || context.slug.empty()) return;
  context.states.update(context.slug,
                        [&](DynValue& state) { sell_target_edit(state, id, target); });
}

void voucher_exchange(SocialActionContext& context, const DynValue& action, const DynValue& args) {
  // Set before the first return, so refusals and requests that throw leave the mark too.
  context.account_changed = true;
  const auto option =
      voucher_option_find(context.catalog.trainee_vouchers, dict_get_required(args, "exchange_id"));
  if (!option) {
    return social_action_result(context, action, false,
                                "that trainee is not on a voucher's list in this version");
  }
  const std::string label = trainee_label(*option);
  // An item_id that is no whole number counts as no voucher held.
  const auto item_id = try_int(dict_get_required(*option, "item_id"));
  const i64 held = item_id ? context.api.item_count(*item_id) : 0;

  const DynValue& target = action["sell_target"];
  // On a first visit with 3 vouchers there is no target yet, and 2 gets saved below. If that visit
  // is cut off, a count of 2 later means the exchange went through, while 3 means it did not and
  // the action runs again. This test has to precede the one for an empty stock: after the last
  // voucher both numbers are 0, which is a success and not a lack.
  if (target.as_int() && held <= *target.as_int()) {
    return social_action_result(context, action, true,
                                fmt::format("{} was already redeemed by an earlier visit", label));
  }
  if (held <= 0) {
    const DynValue& voucher = (*option)["voucher"];
    return social_action_result(
        context, action, false,
        fmt::format("no {} left on this account", voucher.truthy() ? py_str(voucher) : "voucher"));
  }

  const DynValue listed = context.api.voucher_list_request();
  const std::string list_time = list_time_text(context.host.now());
  const i64 exchange_id = py_int(dict_get_required(*option, "exchange_id"));
  const DynValue& data = listed["data"];
  // A refusal here comes before the target is saved, so the queue entry keeps its former state and
  // can be tried afresh.
  for (const DynValue& disabled : list_or_empty(reply_member(data, "disabled_id_array"))) {
    if (py_int(disabled) != exchange_id) continue;
    return social_action_result(
        context, action, false,
        fmt::format("the game is not offering {} for this voucher right now", label));
  }
  social_pause(context);
  // If the request below throws, the saved target stays, and the next visit decides by the count
  // alone.
  queued_sell_target_set(context, action, held - 1);
  const DynValue reply = context.api.voucher_exchange_request(exchange_id, 1, held, list_time);
  social_action_result(context, action, true, exchange_outcome(context, *option, label, reply));
  social_pause(context);
}

}  // namespace velmor::activities
