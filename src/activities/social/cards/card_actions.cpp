/*
 * Carries out one queued action on one support card and records one result for it. The action
 * functions look the card up in the shared card list, then let `card_limit_break` and
 * `card_level_up` plan, send, patch that list from the reply, mark the context as changed and
 * pause. Both answer a text for the result, and an empty text means that no request was sent.
 * Record copies taken before a request are stale after it, so whatever follows a limit break reads
 * the card again. Errors of a request are not caught here.
 */
#include "activities/social/cards/card_actions.h"

#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"

#include "activities/social/cards/card_list.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Plans against the points and money held at this moment. Without a limit break count the planner
// gets nullopt.
roster::CardLevelPlan plan_with_holdings(SocialActionContext& context, const DynValue& card,
                                         std::optional<i64> limit_break_count = std::nullopt) {
  return roster::card_level_plan(context.catalog.cards, card,
                                 context.api.item_count(kSupportPointsItem),
                                 context.api.item_count(kMoniesItem), limit_break_count);
}

// A value that is no object is looked up as an empty one, so it ends in the same failure as a
// record without an id.
i64 card_id_of(const DynValue& card) {
  return py_int(py_getitem(card.is_object() ? card : DynValue(DynObject{}), "support_card_id"));
}

// Reads the card from the list after a reply has patched it; the caller's older copy still has the
// former limit break count. A card that is gone is a key error, not a refusal.
DynValue card_found_again(SocialActionContext& context, i64 card_id) {
  auto card = card_find(context, card_id);
  if (!card) throw key_error(std::to_string(card_id));
  return *std::move(card);
}

// Skips empty texts, so no stray separator appears: {"", "Lv30 -> Lv45"} gives "Lv30 -> Lv45", and
// two empty texts give an empty string.
std::string joined_texts(std::initializer_list<std::string_view> texts) {
  std::string joined;
  for (const std::string_view text : texts) {
    if (text.empty()) continue;
    if (!joined.empty()) joined += "; ";
    joined += text;
  }
  return joined;
}

}  // namespace

// The id is converted for the lookup, but the refusal falls back to the id as it was written in
// the action when the catalogue has no name for it. On nullopt the result is already recorded, so
// the caller must only return.
std::optional<DynValue> card_held_or_report(SocialActionContext& context, const DynValue& action,
                                            const DynValue& card_id) {
  const i64 id = py_int(card_id);
  if (auto card = card_find(context, id)) return card;
  const auto summary = roster::card_summary_of_value(context.catalog.cards, card_id);
  const std::string name = summary && !summary->name.empty() ? summary->name : py_str(card_id);
  social_action_result(context, action, false, fmt::format("{} is not on this account", name));
  return std::nullopt;
}

// Any level below the cap is answered with the lack of currency, even if a level could be paid
// for. The text is therefore true only for a card on which `card_level_up` has answered an empty
// text.
std::string card_level_reason(SocialActionContext& context, const DynValue& card) {
  const roster::CardLevelPlan plan = plan_with_holdings(context, card);
  if (plan.level < plan.cap) return "not enough Support Points / Monies for the next level";
  return fmt::format("already at its level cap (Lv{})", plan.cap);
}

// The two counts are read once, because the request takes the held amounts next to the amounts to
// use and both must match the plan.
std::string card_level_up(SocialActionContext& context, const DynValue& card) {
  const i64 points = context.api.item_count(kSupportPointsItem);
  const i64 money = context.api.item_count(kMoniesItem);
  const roster::CardLevelPlan plan =
      roster::card_level_plan(context.catalog.cards, card, points, money);
  // No level is gained at the cap or without enough currency; returning here leaves the flags
  // unset and skips the pause.
  if (plan.target <= plan.level) return "";
  const i64 card_id = card_id_of(card);
  const DynValue reply =
      context.upgrades.level_up(card_id, plan.use_points, points, plan.use_money, money);
  card_list_apply_reply(context, reply);
  context.account_changed = true;
  context.cards_changed = true;
  social_pause(context);
  // With a target of 45 and a cap of 45 there is no note; with a cap of 50 the text says that the
  // currency ran out before Lv50.
  const std::string cap_note =
      plan.target == plan.cap
          ? ""
          : fmt::format(" (cap {}: not enough Support Points/Monies)", plan.cap);
  return fmt::format("Lv{} -> Lv{}{}, {} Support Points + {} Monies", plan.level, plan.target,
                     cap_note, with_thousands(plan.use_points), with_thousands(plan.use_money));
}

// Uses every break the card has available at once. With 1 break done and 2 available the text is
// "limit break 1 -> 3", where the 3 is read back from the patched list and not calculated.
std::string card_limit_break(SocialActionContext& context, const DynValue& card) {
  const i64 count = roster::card_breaks_available(card);
  if (count < 1) return "";
  const i64 card_id = card_id_of(card);
  const std::string before = py_str(py_getitem(card, "limit_break_count"));
  // Either way the list is patched before the card is looked up again below; without that the text
  // would show the old count twice.
  if (context.limit_break_singly) {
    card_limit_break_singly(context, card_id, count);
  } else {
    card_list_apply_reply(context, context.upgrades.limit_break(card_id, count));
  }
  context.cards_changed = true;
  social_pause(context);
  const DynValue after = card_found_again(context, card_id);
  return fmt::format("limit break {} -> {}", before,
                     py_str(py_getitem(after, "limit_break_count")));
}

// The list and the flag are updated after each copy, not after the loop, so that a failure at the
// third copy leaves the first two recorded. The pause falls only between requests, since the
// caller pauses after the last one. A count below 1 sends nothing and answers a default value.
DynValue card_limit_break_singly(SocialActionContext& context, i64 card_id, i64 count) {
  DynValue reply;
  for (i64 copy = 0; copy < count; ++copy) {
    if (copy > 0) social_pause(context);
    reply = context.upgrades.limit_break(card_id, 1);
    card_list_apply_reply(context, reply);
    context.cards_changed = true;
  }
  return reply;
}

void card_limit_break_action(SocialActionContext& context, const DynValue& action,
                             const DynValue& args) {
  const auto card =
      card_held_or_report(context, action, dict_get_required(args, "support_card_id"));
  if (!card) return;
  const std::string text = card_limit_break(context, *card);
  const std::string name = card_display_name(context.catalog.cards, (*card)["support_card_id"]);
  if (!text.empty()) return social_action_result(context, action, true, name + ": " + text);
  // `card` is the copy from before, which still holds here because an empty text means nothing was
  // sent. A count of 3 blames the missing copy, a count of 4 the finished limit breaks.
  const bool room_left = py_int(py_getitem(*card, "limit_break_count")) < kMostLimitBreaks;
  social_action_result(
      context, action, false,
      name + ": " +
          (room_left ? "no spare copy to limit break with" : "already fully limit broken"));
}

void card_level_action(SocialActionContext& context, const DynValue& action, const DynValue& args) {
  const auto card =
      card_held_or_report(context, action, dict_get_required(args, "support_card_id"));
  if (!card) return;
  // The reason is worked out before the request and used only if no level up follows.
  const std::string reason = card_level_reason(context, *card);
  const std::string text = card_level_up(context, *card);
  const std::string name = card_display_name(context.catalog.cards, (*card)["support_card_id"]);
  social_action_result(context, action, !text.empty(),
                       name + ": " + (text.empty() ? reason : text));
}

// The limit break comes first because the level cap depends on the number of breaks: the levels
// are then planned on the fresh record, up to the raised cap. One of the two steps is enough for a
// success, and the reason appears only when neither did anything.
void card_upgrade_action(SocialActionContext& context, const DynValue& action,
                         const DynValue& args) {
  const auto card =
      card_held_or_report(context, action, dict_get_required(args, "support_card_id"));
  if (!card) return;
  const std::string broken = card_limit_break(context, *card);
  const DynValue fresh = card_found_again(context, card_id_of(*card));
  const std::string reason = card_level_reason(context, fresh);
  const std::string levelled = card_level_up(context, fresh);
  const std::string name = card_display_name(context.catalog.cards, (*card)["support_card_id"]);
  const std::string done = joined_texts({broken, levelled});
  social_action_result(context, action, !done.empty(),
                       name + ": " + (done.empty() ? "nothing to do - " + reason : done));
}

}  // namespace velmor::activities
