/*
 * Upgrades all held cards in one action, best card first, and records one result for the whole
 * run. Candidates are taken from the card list, sorted and planned against the held points and
 * money before anything is sent. `UpgradeRunner` then sends each planned card's limit break,
 * followed by its level up, which it plans again from the current record and counts. The first
 * plan thus settles which cards are visited, not the amounts finally spent. A busy game leaves by
 * exception, without a result.
 */
#include "activities/social/cards/card_upgrade_run.h"

#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"

#include <algorithm>
#include <tuple>

#include "activities/social/cards/card_actions.h"
#include "activities/social/cards/card_list.h"
#include "activities/social/cards/upgrade_report.h"
#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// The budget that asks the planner only for a card's cap.
constexpr i64 kUnlimited = (i64{1} << 60) - 1;

// One held card with the values that rank it. `limit_break` is the count now and
// `limit_breaks_to_do` what its spare copies add, so their sum is the count after the run.
struct UpgradeCandidate {
  DynValue card;
  i64 card_id = 0;
  i64 rarity = 0;
  i64 exp = 0;
  i64 limit_break = 0;
  i64 limit_breaks_to_do = 0;
  i64 level = 0;
};

// The records are normalised, so every member is an integer.
i64 member_int(const DynValue& card, std::string_view key) {
  return card[key].as_int().value_or(0);
}

// Works on copies, so the list may be patched later without disturbing the order. Negative
// experience counts as 0 and the limit break is held between 0 and 4. The level is derived from
// the experience, as the record has none of its own.
std::vector<UpgradeCandidate> upgrade_candidates(SocialActionContext& context) {
  std::vector<UpgradeCandidate> candidates;
  for (const auto& [id, card] : card_list_get(context)) {
    const i64 card_id = member_int(card, "support_card_id");
    if (!card.is_object() || card_id < 1) continue;
    const i64 exp = std::max<i64>(member_int(card, "exp"), 0);
    candidates.push_back(
        {.card = card,
         .card_id = card_id,
         .rarity = roster::card_rarity(card_id),
         .exp = exp,
         .limit_break = std::clamp<i64>(member_int(card, "limit_break_count"), 0, kMostLimitBreaks),
         .limit_breaks_to_do = roster::card_breaks_available(card),
         .level = roster::card_level_of_exp(context.catalog.cards, card_id, exp)});
  }
  return candidates;
}

// Best first: rarity, then the limit break after the run, level, experience and id.
void upgrade_candidate_sort(std::vector<UpgradeCandidate>& candidates) {
  // Tuples compare from the first member on, so a later one matters only in a tie. At equal rarity
  // a card with 1 break and 2 to do (3) comes before one with 2 and none to do (2), whatever their
  // levels. Ids are unique in the list, so no two keys are equal.
  const auto key = [](const UpgradeCandidate& candidate) {
    return std::tuple(candidate.rarity, candidate.limit_break + candidate.limit_breaks_to_do,
                      candidate.level, candidate.exp, candidate.card_id);
  };
  std::ranges::stable_sort(candidates,
                           [&](const auto& a, const auto& b) { return key(a) > key(b); });
}

// `any_short` records that some card stays below its cap for want of currency, which explains an
// empty plan to the user.
struct UpgradePlan {
  std::vector<UpgradeWorkItem> items;
  bool any_short = false;
};

// Once one card cannot be brought to its cap, no later card is given levels, even a cheaper one.
UpgradePlan upgrade_plan(SocialActionContext& context,
                         const std::vector<UpgradeCandidate>& candidates) {
  // This is a running budget: each planned level up is taken off before the next card is looked
  // at. The counts in the API are not touched.
  i64 points_left = std::max<i64>(context.api.item_count(kSupportPointsItem), 0);
  i64 money_left = std::max<i64>(context.api.item_count(kMoniesItem), 0);
  bool exhausted = false;
  UpgradePlan plan;
  for (const UpgradeCandidate& candidate : candidates) {
    const i64 after_breaks = candidate.limit_break + candidate.limit_breaks_to_do;
    // The cap is asked for with the breaks of this run already counted, since they are sent before
    // the levels. The budget is unlimited so that the cap does not hang on what is held.
    const i64 cap = roster::card_level_plan(context.catalog.cards, candidate.card, kUnlimited,
                                            kUnlimited, after_breaks)
                        .cap;
    // A planned level equal to the present one means that no level up is planned.
    UpgradeWorkItem item{.card_id = candidate.card_id,
                         .rarity = candidate.rarity,
                         .limit_break = candidate.limit_break,
                         .limit_breaks_to_do = candidate.limit_breaks_to_do,
                         .level = candidate.level,
                         .planned_level = candidate.level,
                         .level_cap = cap};
    if (candidate.level < cap) {
      if (!exhausted) {
        const roster::CardLevelPlan levels = roster::card_level_plan(
            context.catalog.cards, candidate.card, points_left, money_left, after_breaks);
        if (levels.target > levels.level) {
          item.planned_level = levels.target;
          item.planned_points = levels.use_points;
          item.planned_money = levels.use_money;
          points_left -= levels.use_points;
          money_left -= levels.use_money;
        }
      }
      // If the budget takes a card from Lv30 to Lv40 with a cap of 45, this becomes true and the
      // following cards get no levels. It cannot turn false again: an exhausted run leaves the
      // planned level below the cap, and cards already at their cap never get here.
      exhausted = item.planned_level < cap;
      plan.any_short = plan.any_short || item.planned_level < cap;
    }
    // A limit break costs neither points nor money, so it stays in the plan after the budget has
    // run out. A card with neither step is dropped.
    if (item.limit_breaks_to_do >= 1 || item.planned_level > item.level) {
      plan.items.push_back(item);
    }
  }
  return plan;
}

// Sends the planned items and gathers the summary. Two brakes differ in reach: `halted_` ends all
// sending, after a stop or a refusal, while `levelling_stopped_at` ends only the level ups and
// lets later limit breaks go on. Neither is ever cleared, so one runner serves one run.
class UpgradeRunner {
 public:
  explicit UpgradeRunner(SocialActionContext& context) : context_(context) {}

  void run(const std::vector<UpgradeWorkItem>& items) {
    for (const UpgradeWorkItem& item : items) work_item_run(item);
  }

  const UpgradeSummary& summary() const { return summary_; }
  bool halted() const { return halted_; }

 private:
  // After a halt the loop still visits each remaining item, only to note what was not sent. A
  // level up follows only if the card's limit break succeeded or none was due, because its plan
  // counts on those breaks.
  void work_item_run(const UpgradeWorkItem& item) {
    if (!halted_ && context_.stop_requested()) halted_ = true;
    const std::string name = card_display_name(context_.catalog.cards, item.card_id);
    if (halted_) return not_sent(name, item, item.limit_break);
    if (item.limit_breaks_to_do > 0 && !limit_break_run(name, item)) return;
    if (item.level < item.planned_level && !summary_.levelling_stopped_at) level_up_run(name, item);
  }

  // `reached` is the limit break the card has now. The helper may answer nothing, and then no line
  // is added.
  void not_sent(std::string_view name, const UpgradeWorkItem& item, i64 reached) {
    if (auto remaining = upgrade_remaining_text(name, item, reached)) {
      summary_.not_sent.push_back(*std::move(remaining));
    }
  }

  // Whether the card's level up may follow.
  bool limit_break_run(const std::string& name, const UpgradeWorkItem& item) {
    const i64 before = item.limit_break;
    const i64 after = before + item.limit_breaks_to_do;
    // Asked again directly before the request, as this is the last point at which a stop costs
    // nothing.
    if (context_.stop_requested()) {
      halted_ = true;
      not_sent(name, item, before);
      return false;
    }
    const std::string step = fmt::format("limit break {} -> {}", before, after);
    try {
      const DynValue reply = context_.upgrades.limit_break(item.card_id, item.limit_breaks_to_do);
      card_list_apply_reply(context_, reply);
    } catch (const Error& failure) {
      refusal_take(item.card_id, step, failure, fmt::format("{} {}", name, step));
      // Reached only after a refusal, since `refusal_take` throws on for a busy game. The count is
      // still `before`, so the break is listed as open together with any levels.
      not_sent(name, item, before);
      return false;
    }
    context_.cards_changed = true;
    context_.log("info", fmt::format("{}: card {} {} ok", kUpgradeAllLabel, item.card_id, step));
    social_pause(context_);
    summary_.uncapped.push_back(fmt::format("{} ({})", name, step));
    return true;
  }

  // Plans afresh because earlier cards have changed the counts and the limit break has replaced
  // the record. The planned amounts of the item are not used; only its breaks are.
  void level_up_run(const std::string& name, const UpgradeWorkItem& item) {
    auto card = card_find(context_, item.card_id);
    if (!card) throw key_error(std::to_string(item.card_id));
    const i64 points = context_.api.item_count(kSupportPointsItem);
    const i64 money = context_.api.item_count(kMoniesItem);
    const roster::CardLevelPlan plan = roster::card_level_plan(
        context_.catalog.cards, *card, points, money, item.limit_break + item.limit_breaks_to_do);
    // Below the cap this means the currency is gone, so levelling ends for the later cards too. At
    // the cap there is simply nothing to do, and the next card may still be levelled.
    if (plan.target <= plan.level) {
      if (plan.level < plan.cap) {
        summary_.levelling_stopped_at = fmt::format("{} (Lv{}/{})", name, plan.level, plan.cap);
      }
      return;
    }
    try {
      const DynValue reply =
          context_.upgrades.level_up(item.card_id, plan.use_points, points, plan.use_money, money);
      card_list_apply_reply(context_, reply);
    } catch (const Error& failure) {
      refusal_take(item.card_id, "level up", failure, name + " level up");
      return;
    }
    // Must come before the next card is planned, which reads the counts again.
    spent_take(points, money, plan);
    context_.log("info",
                 fmt::format("{}: card {} level up Lv{} -> Lv{} ok ({} Support Points, {} "
                             "Monies)",
                             kUpgradeAllLabel, item.card_id, plan.level, plan.target,
                             with_thousands(plan.use_points), with_thousands(plan.use_money)));
    summary_.levelled.push_back(fmt::format("{} (Lv{} -> Lv{})", name, plan.level, plan.target));
    // A target short of the cap means the currency gave out: Lv40 of 45 is noted as the place
    // where levelling stopped, as in the plan.
    if (plan.target < plan.cap) {
      summary_.levelling_stopped_at = fmt::format("{} (Lv{}/{})", name, plan.target, plan.cap);
    }
    social_pause(context_);
  }

  // A reply without item counts still leaves the next card the currency that is left.
  void spent_take(i64 points, i64 money, const roster::CardLevelPlan& plan) {
    context_.account_changed = true;
    context_.cards_changed = true;
    game::AccountApi& api = context_.api;
    // An unchanged count is taken as a reply that carried none. With 50,000 held and 12,500 used,
    // a count still at 50,000 is set to 37,500; one the reply has already lowered is left alone,
    // so nothing is deducted twice.
    if (api.item_count(kSupportPointsItem) == points) {
      api.item_count_set(kSupportPointsItem, points - plan.use_points);
    }
    if (api.item_count(kMoniesItem) == money)
      api.item_count_set(kMoniesItem, money - plan.use_money);
    summary_.points_spent += plan.use_points;
    summary_.money_spent += plan.use_money;
  }

  // A busy game ends the run at once and the action stays queued; any other failure is a refusal
  // that ends the sending.
  void refusal_take(i64 card_id, std::string_view step, const Error& failure,
                    const std::string& what) {
    upgrade_failure_log(context_.log, card_id, step, failure);
    if (is_busy_error(failure)) {
      // The exception skips the result, so this line is where the steps already done are reported.
      if (!summary_.uncapped.empty() || !summary_.levelled.empty()) {
        context_.log("warning", fmt::format("{}: the game was busy (208) - done before it: {}",
                                            kUpgradeAllLabel, upgrade_summary_text(summary_, 0)));
      }
      // Throws the error that the caller is handling, so this function may only be called from
      // inside a catch block.
      throw;
    }
    // The refusal makes the whole action a failure, even if earlier cards were upgraded.
    summary_.refusal = fmt::format("{}: {}", what, failure.message());
    halted_ = true;
  }

  SocialActionContext& context_;
  UpgradeSummary summary_;
  bool halted_ = false;
};

// Counts by the limit break each record has now, after the run's patches. With an unlimited budget
// only level and cap matter, so cards that cannot be paid for are counted as well.
i64 cards_below_cap(SocialActionContext& context) {
  i64 count = 0;
  for (const auto& [id, card] : card_list_get(context)) {
    const roster::CardLevelPlan plan =
        roster::card_level_plan(context.catalog.cards, card, kUnlimited, kUnlimited);
    if (plan.level < plan.cap) ++count;
  }
  return count;
}

}  // namespace

void card_upgrade_run(SocialActionContext& context, const DynValue& action) {
  std::vector<UpgradeCandidate> candidates = upgrade_candidates(context);
  upgrade_candidate_sort(candidates);
  const UpgradePlan plan = upgrade_plan(context, candidates);
  // An empty plan is reported without sending anything. The text tells a lack of currency from
  // cards that have nothing left to gain.
  if (plan.items.empty()) {
    return social_action_result(
        context, action, false,
        plan.any_short
            ? "nothing to do - not enough Support Points / Monies for the next level of any card "
              "below its cap"
            : "nothing to do - no card has a spare copy to limit break with or a level below its "
              "cap");
  }
  UpgradeRunner runner(context);
  runner.run(plan.items);
  const UpgradeSummary& summary = runner.summary();
  // After a halt the count is passed as 0; the open work of the planned cards is then in the
  // summary's `not_sent`.
  const i64 still_below = runner.halted() ? 0 : cards_below_cap(context);
  // A run that was stopped after at least one step is still a success; one stopped before its
  // first step is not.
  const bool did_something = !summary.uncapped.empty() || !summary.levelled.empty();
  social_action_result(context, action, did_something && !summary.refusal,
                       upgrade_summary_text(summary, still_below));
}

}  // namespace velmor::activities
