/*
 * Runs one borrow pick before a start is sent and turns its outcome into a patch. The step hands
 * its callbacks and the shared re-roll counters to it_borrow_pick, builds the patch from the
 * chosen card and the reply's data, and stores the card id in the slot. The counters and the log
 * filter are held by shared pointers, so they accumulate over repeated calls although the call
 * operator is const.
 */
#include "activities/independent_training/start/borrow_step.h"

#include <fmt/format.h>

#include "activities/independent_training/start/start_error.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// The item whose count is the account's money.
constexpr i64 kMoneyItem = 59;

// Without the attempts > 0 test, 0 would pass as a multiple of 100. The points are 10, 50, 100,
// 200 and so on.
bool progress_point(i64 attempts) {
  return attempts == 10 || attempts == 50 || (attempts > 0 && attempts % 100 == 0);
}

}  // namespace

std::string it_card_label(const data::GameDataSnapshot& game_data, i64 support_card_id) {
  const data::SupportCardChara* card =
      data::support_card_record_find(game_data.support_card_charas, support_card_id);
  if (card && !card->name.empty()) return fmt::format("{} ({})", card->name, support_card_id);
  return fmt::format("card {}", support_card_id);
}

void ItBorrowLogFilter::operator()(const std::string& line) {
  if (!counting_ || !line.starts_with("Borrowed support card")) {
    pass_(line);
    return;
  }
  // Each distinct line passes once, and the repeats of all lines share one counter. If the same
  // line comes ten times, the first passes, the next eight are dropped and the tenth, at repeats_
  // 9, becomes the line for 10 attempts.
  if (seen_.insert(line).second) {
    pass_(line);
    return;
  }
  ++repeats_;
  const i64 attempts = repeats_ + 1;
  if (progress_point(attempts)) {
    pass_(
        fmt::format("Still searching for a start the game accepts - {} attempts so far (the "
                    "support card is re-borrowed on each).",
                    attempts));
  }
}

std::function<bool(i64)> it_borrow_filter(std::shared_ptr<const data::GameDataSnapshot> game_data,
                                          const DynValue& payload, i64 excluded_card) {
  std::function<bool(i64)> deck_filter;
  if (game_data && !game_data->support_card_charas.empty()) {
    const DynValue& start_chara = payload["start_chara"];
    // The closure holds copies of what it needs from the payload, so it can outlive it; the shared
    // pointer lets copies of the filter share one deck.
    auto deck = std::make_shared<std::vector<i64>>();
    for (const DynValue& id : PyItems(start_chara["support_card_ids"])) {
      if (start_chara["support_card_ids"].is_array()) deck->push_back(quiet_int(id));
    }
    const i64 trainee = quiet_int(start_chara["card_id"]);
    const i64 scenario = quiet_int(start_chara["scenario_id"]);
    deck_filter = [game_data, deck, trainee, scenario](i64 card) {
      return data::borrowed_card_fits({.trainee_card_id = trainee,
                                       .deck = *deck,
                                       .borrowed_card_id = card,
                                       .scenario_id = scenario},
                                      game_data->support_card_charas);
    };
  }
  if (excluded_card == 0) return deck_filter;
  return [excluded_card, deck_filter](i64 card) {
    if (card == excluded_card) return false;
    if (card_rarity_band(card) < kSsrBand) return false;
    return !deck_filter || deck_filter(card);
  };
}

// game_data, log and reroll are dereferenced and must be set; stop, card_key and
// borrowed_card_slot may be empty.
DynValue ItBorrowPatchStep::operator()(ItSessionApi& api) const {
  if (stop && stop()) throw StartSearchInterrupted();
  const BorrowPickResult pick = it_borrow_pick({
      .fetch = [&api] { return api.friend_list(); },
      .selection = selection,
      .chosen_card = chosen_card,
      .reroll = *reroll,
      .card_filter = card_filter,
      .card_label = [this](i64 id) { return it_card_label(*game_data, id); },
      .card_key = card_key ? card_key : [](i64) { return std::string(); },
      .log = [this](const std::string& line) { (*log)(line); },
      .stop = stop,
      .keep_chosen_when_none = keep_chosen_when_none,
  });
  DynValue patch = DynObject{};
  if (pick.chosen) {
    patch.set("start_chara", DynObject{{"friend_support_card_info", *pick.chosen}});
  }
  const DynValue& data = pick.data;
  if (data["tp_info"].is_object()) patch.set("tp_info", data["tp_info"]);
  const DynValue& items = data["item_list"].truthy() ? data["item_list"] : data["user_item_array"];
  for (const DynValue& item : PyItems(items)) {
    if (!items.is_array()) break;
    if (!item.is_object() || optional_int(item["item_id"]) != kMoneyItem) continue;
    // An entry whose number can't be read doesn't end the search; the first readable one does. If
    // there is none, the patch has no current_money.
    if (const auto number = optional_int(item["number"])) {
      patch.set("current_money", *number);
      break;
    }
  }
  const i64 chosen_id = pick.chosen ? quiet_int((*pick.chosen)["support_card_id"]) : 0;
  // A pick that keeps the old card has no chosen entry, so the slot gets chosen_card. If the pick
  // throws, the slot stays as it was.
  if (borrowed_card_slot) borrowed_card_slot->exchange(chosen_id != 0 ? chosen_id : chosen_card);
  try {
    // The reply is not used, and an Error here does not cost the patch already built.
    api.start_info(0);
  } catch (const Error&) {
  }
  return patch;
}

}  // namespace velmor::activities
