/*
 * Settles the friend card in one of three ways: with no card chosen it takes the first fitting SSR
 * at max limit break, for a card of the trainee's own character it finds the best substitute, and
 * otherwise it keeps the card and may only change its lender. The entry point at the bottom first
 * puts the user's choice back into the request; a Borrow then reads the offers and writes its
 * decision into that same request. Each new candidate is tried against the deck rules on a copy
 * first. Borrow's own refusals are thrown before it changes anything, so the request then still
 * holds the user's choice.
 */
#include "career/start/friend_borrow.h"

#include <algorithm>
#include <tuple>

#include "career/start/account_view.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "career/start/start_rules.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "roster/decks/lender_pick.h"
#include "roster/parents/friend_support_data.h"

namespace velmor::career {
namespace {

constexpr i64 kMaxLimitBreak = 4;

FriendCard card_of(const DynValue& offer) {
  return {quiet_int(offer["viewer_id"]), quiet_int(offer["support_card_id"])};
}

bool ssr_mlb_check(const DynValue& offer) {
  return offer["rarity"].text() == "SSR" && quiet_int(offer["limit_break_count"]) >= kMaxLimitBreak;
}

// Any other rarity ranks 0, below R, so such an offer stays in the comparison but loses this point
// to the three known ones.
int rarity_rank(const DynValue& offer) {
  const std::string& rarity = offer["rarity"].text();
  if (rarity == "SSR") return 3;
  if (rarity == "SR") return 2;
  return rarity == "R" ? 1 : 0;
}

// Works on its own copy, so the caller's offers stay whole for a later pass; the offers that
// remain keep their order.
DynArray card_offers_filter(DynArray offers, i64 card_id) {
  std::erase_if(offers, [&](const DynValue& offer) { return card_of(offer).card_id != card_id; });
  return offers;
}

// Made for a single settle call. It holds references to the caller's context and request and must
// not outlive them.
class Borrow {
 public:
  Borrow(StartContext& context, RunCareerRequest& request)
      : context_(context), request_(request), lookup_(context.accounts.lookup()) {}

  // An empty list leaves the request as it is, except when the chosen card is the trainee's own
  // character. That card cannot be kept, so this case is tested before emptiness and refuses the
  // start itself.
  void settle(const DynValue& offers_reply) {
    const DynArray offers = offers_of(offers_reply);
    if (request_.friend_card_id == 0) {
      if (!offers.empty()) borrow_any_maxed_ssr(offers);
    } else if (chosen_is_trainee()) {
      borrow_substitute(offers);
    } else if (!offers.empty()) {
      borrow_chosen(offers);
    }
  }

 private:
  DynArray offers_of(const DynValue& reply) const {
    return reply["data"].truthy() ? roster::lender_list(lookup_, reply["data"]) : DynArray{};
  }

  std::string card_display_name(i64 card_id) const {
    const DynValue card = lookup_.support_card_info(std::to_string(card_id));
    return py_str_or(card["name"], fmt::format("card {}", card_id));
  }

  std::string chosen_name() const { return card_display_name(request_.friend_card_id); }

  // Recognises the case by how the deck rules' message begins, so the wording of kFriendIsTrainee
  // and that message must stay in step. A check without a result counts as no.
  bool chosen_is_trainee() const {
    return attempt([&] { return deck_rules_check(context_, request_).value_or(""); })
        .value_or("")
        .starts_with(kFriendIsTrainee);
  }

  // Puts the offer into a copy of the request, because the deck rules judge a whole request and
  // the real one must not change for a mere trial. A check without a result counts as unfit.
  bool lender_deck_ok(const DynValue& offer) const {
    RunCareerRequest trial = request_;
    trial.set_friend_card(card_of(offer));
    return attempt([&] { return !deck_rules_check(context_, trial); }).value_or(false);
  }

  void borrow_any_maxed_ssr(const DynArray& offers) {
    for (const DynValue& offer : offers) {
      if (!ssr_mlb_check(offer) || !lender_deck_ok(offer)) continue;
      // Set before the log line, which falls back on the card id in the request when the offer has
      // no name.
      request_.set_friend_card(card_of(offer));
      kConsoleLog.info("Friend support: none chosen - borrowing {} (SSR, MLB).",
                       py_or(offer["support_name"], request_.friend_card_id));
      return;
    }
    throw StartRefusal(
        "No SSR friend support at max limit break is on offer right now - Velmor only borrows an "
        "SSR at max limit break. Refresh the friend list and try again.");
  }

  // A card of the chosen one's type comes before a stronger one of another type.
  const DynValue* best_substitute(const DynArray& offers) const {
    const DynValue chosen = card_offers_filter(offers, request_.friend_card_id);
    const DynValue& type = chosen[0]["type"];
    // Tuples compare from left to right, so a later entry matters only when all earlier ones are
    // equal. An SR of the chosen type starts (true, false, 2) and beats a maxed SSR of another
    // type at (false, true, 3). A falsy type matches nothing, or offers lacking a type would count
    // as equal to it.
    const auto merit = [&](const DynValue& offer) {
      return std::tuple(type.truthy() && offer["type"] == type, ssr_mlb_check(offer),
                        rarity_rank(offer), quiet_int(offer["limit_break_count"]),
                        quiet_int(offer["exp"]));
    };
    const DynValue* best = nullptr;
    for (const DynValue& offer : offers) {
      const FriendCard card = card_of(offer);
      // Without a lender or a card id there is nothing to borrow, and the chosen card is the one
      // being replaced.
      if (card.viewer_id == 0 || is_one_of(card.card_id, 0, request_.friend_card_id)) continue;
      // The deck rules run only for an offer that would take the lead, and one that fails them
      // leaves the earlier best in place. On equal merit the earlier offer stays. The result
      // points into `offers`, which must outlive it.
      if ((!best || merit(offer) > merit(*best)) && lender_deck_ok(offer)) best = &offer;
    }
    return best;
  }

  void borrow_substitute(const DynArray& offers) {
    if (offers.empty()) {
      throw StartRefusal(fmt::format(
          "The friend borrow list did not load, and the borrowed card ({}) is the trainee's own "
          "character, so no other friend card could be picked - trying again shortly.",
          chosen_name()));
    }
    const DynValue* best = best_substitute(offers);
    if (!best) {
      throw StartRefusal(
          fmt::format("{}: the borrowed card ({}) is the trainee's own character and no other "
                      "friend card on offer fits this career",
                      kFriendIsTrainee, chosen_name()));
    }
    const FriendCard other = card_of(*best);
    const DynValue& name = (*best)["support_name"];
    kConsoleLog.info(
        "[i] Friend card: {} ({}) is the trainee's own character - borrowing {} instead for this "
        "career (your chosen friend card is unchanged).",
        chosen_name(), request_.friend_card_id,
        name.truthy() ? fmt::format("{} ({})", name, other.card_id)
                      : card_display_name(other.card_id));
    // Comes last because the message above still reads the chosen card's name and id from the
    // request.
    request_.set_friend_card(other);
  }

  void reroll_progress_log(i64 attempt, i64 budget) const {
    // Speaks up on tries 1, 8 and 16 only, so that a long search does not flood the console.
    if (!is_one_of(attempt, 1, 8, 16)) return;
    kConsoleLog.info(
        "Friend support: your chosen card ({}) is not in the borrow list - re-rolling it (try {} "
        "of {}).",
        chosen_name(), attempt, budget);
  }

  // Returns at least one offer of the chosen card or throws; the deck rules are left to the
  // caller.
  DynArray reroll_for_chosen() {
    roster::PoolSearchResult search = roster::reroll_until_offered(
        request_.friend_card_id, roster::kFriendPickAttempts,
        {.fetch = [&] { return context_.api.friend_support_list(); },
         .entries = [&](const DynValue& reply) { return offers_of(reply); },
         .should_stop = [&] { return context_.slot.stop_raised(); },
         .on_attempt = [&](i64 attempt, i64 budget) { reroll_progress_log(attempt, budget); }});
    // The fetched list is handed on before the outcome is judged, so this happens even when the
    // search ends in a refusal.
    if (search.pool["data"].truthy()) borrow_roster_load(context_, search.pool["data"]);

    DynArray lenders = card_offers_filter(std::move(search.entries), request_.friend_card_id);
    if (!lenders.empty()) return lenders;
    throw StartRefusal(
        fmt::format("Your chosen friend card ({}) was not offered in {} re-rolls. Velmor does not "
                    "borrow a different card in its place - it looks again shortly. To borrow "
                    "something else, pick another friend card.",
                    chosen_name(), search.attempts ? search.attempts : roster::kFriendPickAttempts),
        {{"pin_not_offered", true}, {"needs_attention", true}});
  }

  void borrow_chosen(const DynArray& offers) {
    DynArray lenders = card_offers_filter(offers, request_.friend_card_id);
    if (lenders.empty()) lenders = reroll_for_chosen();
    // Unfit lenders go before the user's own lender is looked for, so that one is kept only if the
    // deck rules accept it too.
    std::erase_if(lenders, [&](const DynValue& offer) { return !lender_deck_ok(offer); });
    const auto is_chosen = [&](const DynValue& offer) {
      return card_of(offer) == request_.friend_card();
    };
    if (std::ranges::any_of(lenders, is_chosen)) return;

    if (const auto lender = roster::lender_for_card(request_.friend_card_id, lenders)) {
      kConsoleLog.info(
          "Friend support: {} - the chosen lender is not listing it this time, borrowing the same "
          "card from another lender.",
          chosen_name());
      // Only the lender changes here; the card id already is the chosen one.
      request_.friend_viewer_id = *lender;
    }
  }

  StartContext& context_;
  RunCareerRequest& request_;
  const data::GameDataLookup lookup_;
};

}  // namespace

void friend_card_borrow(StartContext& context, RunCareerRequest& request,
                        const DynValue& offers_reply) {
  // Remembered on the first call only. Later calls find the choice here, even if the request still
  // carries the substitute of an earlier career, and each career so starts again from what the
  // user picked. A choice of no card is remembered in the same way.
  if (!request.chosen_friend) request.chosen_friend = request.friend_card();
  request.set_friend_card(*request.chosen_friend);
  Borrow(context, request).settle(offers_reply);
}

}  // namespace velmor::career
