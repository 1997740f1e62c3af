/*
 * Requests the borrow list, settles on one friend's card and hands back the reply's data with the
 * choice, or throws when it may not go on. A missing pin triggers further requests before the
 * reply is parsed. The reply is then cut down to candidates: a pin is matched against these
 * directly, while the other choices are ranked on rows built from them. The re-roll counters
 * belong to the caller and change in place, so a streak of misses carries over to the next
 * attempt.
 */
#include "activities/independent_training/start/borrow_pick.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

#include "activities/independent_training/start/start_error.h"
#include "core/value/lenient.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"

namespace velmor::activities {

namespace {

// A request that fails with one of these codes is rethrown by fetch; any other GameApiError just
// means there is no list.
constexpr i64 kSignInCodes[] = {201, 217, 391, 394};
// Re-roll lines are written at these tries, not at every one.
constexpr i64 kAnnouncedTries[] = {0, 7, 15};

constexpr const char* kNotRefreshed =
    "the borrow list could not be refreshed and there is no selected support card to keep";
constexpr const char* kSelectedNotOffered =
    "the support card you selected isn't being offered right now";
constexpr const char* kNoSsrOffered = "no friend is offering an SSR at max limit break right now";
constexpr const char* kPinNotOffered =
    "the support card pinned for this account is not on offer right now";

// The list, or nothing when the request failed for any reason but a lost sign-in.
std::optional<DynValue> fetch(const BorrowPickInputs& inputs) {
  try {
    return inputs.fetch();
  } catch (const game::GameApiError& error) {
    if (game::game_error_has_code(error, kSignInCodes)) throw;
    return std::nullopt;
  }
}

// Calling an empty std::function throws, so an unset stop has to be tested first and counts as not
// stopped.
bool stopped(const BorrowPickInputs& inputs) { return inputs.stop && inputs.stop(); }

std::string other_friend_reason(i64 limit_break) {
  return fmt::format(
      "the trainer you pinned is not showing it right now, so the same card was borrowed from "
      "another friend (limit break {})",
      limit_break);
}

DynValue chosen_of(const DynValue& viewer_id, const DynValue& support_card_id) {
  return DynObject{{"viewer_id", viewer_id}, {"support_card_id", support_card_id}};
}

// Leaves the latest reply in list, which is empty if that request failed, even when an earlier one
// had succeeded. The caller can't tell from the return whether the card was found, a cap was
// reached or a stop was asked for, so it_borrow_pick tests the stop again afterwards.
void reroll_while_missing(const BorrowPickInputs& inputs, i64 pin, std::optional<DynValue>& list) {
  BorrowRerollState& reroll = inputs.reroll;
  while (true) {
    if (it_borrow_offers_card(list ? &*list : nullptr, pin)) {
      // Finding the card ends the streak but leaves total alone, so the overall cap still counts
      // the re-rolls of earlier attempts.
      reroll.count = 0;
      return;
    }
    // Once count sits at its cap, a later attempt makes no re-rolls: it has just its first request
    // to find the card, and finding it resets the count.
    if (reroll.count >= reroll.per_start_cap || reroll.total >= reroll.overall_cap()) return;
    if (stopped(inputs)) return;
    // Read before the increment, while the log line prints the value after it: counts 0, 7 and 15
    // give the lines for tries 1, 8 and 16.
    const bool announce = std::find(std::begin(kAnnouncedTries), std::end(kAnnouncedTries),
                                    reroll.count) != std::end(kAnnouncedTries);
    ++reroll.count;
    ++reroll.total;
    if (announce) {
      inputs.log(fmt::format(
          "The support card you pinned is not in the borrow list this time - re-rolling it (try "
          "{} of {}).",
          reroll.count, reroll.per_start_cap));
    }
    list = fetch(inputs);
  }
}

// The wanted card from another friend: max limit break first, then the pinned trainer, then the
// higher limit break, then the smaller viewer id.
const BorrowRow* best_of_card(const std::vector<BorrowRow>& rows, i64 card, i64 trainer) {
  // Tuples compare left to right and the largest wins; the viewer id is negated so that the
  // smaller one ranks higher. Another friend's card at limit break 4 gives (true, false, 4, ...)
  // and beats the pinned trainer's at 3, (false, true, 3, ...).
  const auto rank = [trainer](const BorrowRow& row) {
    return std::make_tuple(row.limit_break >= kMaxLimitBreak, row.viewer_id == trainer,
                           row.limit_break, -row.viewer_id);
  };
  const BorrowRow* best = nullptr;
  for (const BorrowRow& row : rows) {
    if (row.support_card_id != card) continue;
    if (!best || rank(row) > rank(*best)) best = &row;
  }
  return best;
}

const BorrowRow* best_ssr(const std::vector<BorrowRow>& rows, const BorrowPickInputs& inputs,
                          i64 wanted, i64 trainer, const std::string& wanted_key) {
  std::vector<const BorrowRow*> ssr;
  for (const BorrowRow& row : rows) {
    if (card_rarity_band(row.support_card_id) >= kSsrBand && row.limit_break >= kMaxLimitBreak) {
      ssr.push_back(&row);
    }
  }
  if (ssr.empty()) return nullptr;
  // Here the smallest tuple wins, so each flag states the unwanted case, as false sorts ahead of
  // true. Among the rows kept above, the wanted card leads, then the pinned trainer, then a card
  // with the wanted key, then the higher limit break and the smaller viewer id.
  const auto order = [&](const BorrowRow* row) {
    const bool other_key =
        wanted_key.empty() || inputs.card_key(row->support_card_id) != wanted_key;
    return std::make_tuple(
        -std::clamp<i64>(card_rarity_band(row->support_card_id), 0, kSsrBand),
        row->limit_break < kMaxLimitBreak, wanted == 0 || row->support_card_id != wanted,
        trainer == 0 || row->viewer_id != trainer, other_key, -row->limit_break, row->viewer_id);
  };
  std::stable_sort(ssr.begin(), ssr.end(),
                   [&](const BorrowRow* a, const BorrowRow* b) { return order(a) < order(b); });
  return ssr.front();
}

[[noreturn]] void refuse(const BorrowPickInputs& inputs, const std::string& line,
                         const char* refusal, bool nobody_offers) {
  inputs.log(line);
  throw PinNotOffered(refusal, nobody_offers);
}

}  // namespace

BorrowPickResult it_borrow_pick(const BorrowPickInputs& inputs) {
  const DynValue& selection = inputs.selection;
  const i64 pin = selection.is_object() ? quiet_int(selection["friend_card_id"]) : 0;
  const i64 trainer = selection.is_object() ? quiet_int(selection["friend_viewer_id"]) : 0;
  const i64 chosen_card = inputs.chosen_card;
  BorrowRerollState& reroll = inputs.reroll;

  std::optional<DynValue> list = fetch(inputs);
  if (pin != 0) reroll_while_missing(inputs, pin, list);
  if (stopped(inputs)) throw StartSearchInterrupted();
  // Without a reply the card already chosen stays, unless a different card is pinned. The empty
  // result has no chosen entry, so the caller's patch leaves the friend card alone. A pin of 0
  // means no pin.
  if (chosen_card != 0 && !list && (pin == 0 || pin == chosen_card)) {
    inputs.log(fmt::format(
        "The borrow list could not be refreshed - keeping the support card already chosen ({}).",
        inputs.card_label(chosen_card)));
    return {};
  }

  BorrowPickResult result;
  const DynValue& data = list ? (*list)["data"] : DynValue::null();
  if (data.is_object() && !data.members().empty()) result.data = data;
  const DynValue& borrow_list = result.data["friend_support_card_data"];
  // A missing or empty borrow list is read as one without entries; a non-empty value that is not
  // an object is replaced by null instead of being indexed.
  const bool usable = !borrow_list.truthy() || borrow_list.is_object();
  const DynValue& summaries = usable ? borrow_list["summary_user_info_array"] : DynValue::null();
  const LimitBreakTable table =
      build_limit_break_table(usable ? borrow_list["support_card_data_array"] : DynValue::null());
  const std::vector<DynValue> candidates = it_borrow_candidates(
      summaries.is_array() ? summaries : DynValue(DynArray{}), inputs.card_filter);

  // The pinned trainer's copy wins at whatever limit break it has; the other friends are compared
  // only when that trainer lacks the card.
  if (pin != 0) {
    const DynValue* taken = nullptr;
    std::string reason = "from the trainer you pinned";
    for (const DynValue& candidate : candidates) {
      if (quiet_int(candidate["support_card_id"]) == pin &&
          quiet_int(candidate["viewer_id"]) == trainer) {
        taken = &candidate;
        break;
      }
    }
    if (!taken) {
      i64 best_lb = 0;
      for (const DynValue& candidate : candidates) {
        if (quiet_int(candidate["support_card_id"]) != pin) continue;
        const i64 lb = it_borrow_candidate_lb(table, candidate);
        // The !taken test admits the first match even at limit break 0; after that it takes a
        // strictly higher one to replace it. Limit breaks 0, 2, 2 end on the second friend.
        if (!taken || lb > best_lb) {
          taken = &candidate;
          best_lb = lb;
        }
      }
      if (taken) reason = other_friend_reason(best_lb);
    }
    if (taken) {
      inputs.log(fmt::format("Borrowed support card {}: {}.", inputs.card_label(pin), reason));
      result.chosen = chosen_of((*taken)["viewer_id"], (*taken)["support_card_id"]);
      return result;
    }
  }

  const i64 wanted = pin != 0 ? pin : chosen_card;
  std::vector<DynValue> annotated;
  if (!candidates.empty()) {
    annotated = annotate_candidates(table, candidates);
    if (!has_limit_break_data(table, candidates)) {
      inputs.log(
          "The borrow list did not say the cards' limit breaks - borrowing an SSR without being "
          "able to confirm max limit break.");
    }
  }
  const std::string wanted_key = wanted != 0 ? inputs.card_key(wanted) : "";
  const std::vector<BorrowRow> rows = borrow_rows(annotated);
  const BorrowRow* taken = nullptr;
  std::string reason;
  if (wanted != 0) taken = best_of_card(rows, wanted, trainer);
  if (taken) {
    if (taken->viewer_id != trainer) reason = other_friend_reason(taken->limit_break);
  } else {
    taken = best_ssr(rows, inputs, wanted, trainer, wanted_key);
    if (taken && wanted != 0) {
      reason =
          "the support card pinned for this account is not on offer right now, so a friend's SSR "
          "at max limit break was borrowed instead";
    }
  }
  if (taken && taken->viewer_id != 0 && taken->support_card_id != 0) {
    if (!reason.empty()) {
      inputs.log(fmt::format("Borrowed support card {}: {}.",
                             inputs.card_label(taken->support_card_id), reason));
    }
    result.chosen = chosen_of(taken->viewer_id, taken->support_card_id);
  }

  // A pin admits no substitute: a different card picked by the fallback ends in the refusal below.
  if (result.chosen && (pin == 0 || quiet_int((*result.chosen)["support_card_id"]) == pin)) {
    return result;
  }
  // When a cap ended the search, the count tells which one: at 10 misses in a row out of 24 it was
  // the overall cap, at 24 it was the streak.
  if (pin != 0) {
    const std::string line =
        reroll.count < reroll.per_start_cap
            ? fmt::format(
                  "Not starting a career this cycle: this start has already re-rolled the borrow "
                  "list {} times, and the support card you pinned was missing from the latest "
                  "one. Dovrel will not borrow a different card in its place - it tries again "
                  "next cycle.",
                  reroll.total)
            : fmt::format(
                  "Not starting a career: the support card you pinned was not in the borrow list "
                  "in {} re-rolls in a row. Dovrel will not borrow a different card in its place "
                  "- it tries again next cycle.",
                  reroll.per_start_cap);
    refuse(inputs, line, kPinNotOffered, false);
  }
  if (candidates.empty()) {
    // Keeping the card needs a reply that arrived; its data is passed on so that the caller can
    // still read the other values reported with the list.
    if (inputs.keep_chosen_when_none && chosen_card != 0 && list) {
      inputs.log(fmt::format(
          "Nobody is offering a support card right now - keeping the support card already chosen "
          "({}).",
          inputs.card_label(chosen_card)));
      return {.data = result.data};
    }
    // If the list is missing here, no card had been chosen, since that case returned right after
    // the requests.
    if (!list) {
      refuse(inputs,
             fmt::format("Not starting a career: {}, and Dovrel never starts without the borrowed "
                         "card - it tries again next cycle.",
                         kNotRefreshed),
             kNotRefreshed, false);
    }
    // A chosen card gets this far only when keep_chosen_when_none is off.
    if (chosen_card != 0) {
      refuse(inputs,
             fmt::format("Not starting a career: {} ({}), and Dovrel never starts without the "
                         "borrowed card - trying again next visit.",
                         kSelectedNotOffered, inputs.card_label(chosen_card)),
             kSelectedNotOffered, false);
    }
    refuse(inputs,
           "Not starting a career: no friend is offering a support card Dovrel can borrow right "
           "now, and Dovrel never starts without the borrowed card - it tries again next cycle.",
           kNoSsrOffered, true);
  }
  refuse(inputs,
         "Not starting a career: no friend is offering an SSR at max limit break right now, and "
         "Dovrel never borrows a weaker card - it tries again next cycle.",
         kNoSsrOffered, true);
}

}  // namespace velmor::activities
