/*
 * Changes the account's follows in the game, one player at a time or as a bulk clean-up. The
 * single actions read a viewer id, make one call, record a result and pause. The clean-up reads
 * fresh lists, turns the arguments into rules, builds a sorted and capped plan, and then works
 * through it with a pause after each success. The visit context ties them together: it holds the
 * follow list, the players to protect and the flag that follows have changed.
 */
#include "activities/social/actions/follow_actions.h"

#include <algorithm>
#include <set>

#include "activities/social/actions/club_role_actions.h"
#include "activities/social/club/follow_lists.h"
#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"
#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_visit_context.h"
#include "career/start/account_view.h"
#include "core/text/numbers.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr double kSecondsPerDay = 86'400;
// Upper bound on the players handled by one clean-up, and also the default when no limit is given.
constexpr i64 kCleanupMost = 100;

// An absent or empty value is an empty list; one that cannot be listed becomes a social error.
DynArray listed(const DynValue& value) {
  if (!value.truthy()) return {};
  try {
    return py_list(value);
  } catch (const Error& error) {
    throw social_error(error.message());
  }
}

struct CleanupRules {
  bool followers = true;  // remove followers; else unfollow
  std::set<i64> keep;
  // At 0 there is no idle threshold, and players without a known last login may be planned too.
  double days = 0;
  // Applies when followers are removed; the next field applies to the mode "following".
  bool skip_mutual = true;
  bool only_not_following_back = false;
  i64 limit = kCleanupMost;
};

CleanupRules cleanup_rules(const SocialVisitContext& context, const DynValue& args) {
  CleanupRules rules;
  std::string mode = "followers";
  if (const DynValue* given = args.find("mode")) mode = py_str(*given);
  // A missing mode means followers, but a given text other than "followers" leads to unfollowing.
  rules.followers = mode == "followers";
  for (const DynValue& id : listed(args["keep"])) rules.keep.insert(value_to_i64(id));
  // The visit's protected players join the caller's own keep list, so the arguments can add to the
  // protection but not lift it.
  rules.keep.insert(context.plan.protect.begin(), context.plan.protect.end());
  rules.days = float_or_zero(args["days"]);
  if (const DynValue* given = args.find("skip_mutual")) rules.skip_mutual = given->truthy();
  if (const DynValue* given = args.find("only_not_following_back")) {
    rules.only_not_following_back = given->truthy();
  }
  // A limit of 0 or none leaves the default in place.
  if (args["limit"].truthy()) rules.limit = value_to_i64(args["limit"]);
  return rules;
}

struct PlanEntry {
  i64 viewer_id;
  std::optional<double> idle_days;
};

// Filters the chosen list, sorts what is left by idle time and then cuts it to the limit. The cut
// has to come last, or the longest idle players could be missed.
std::vector<PlanEntry> cleanup_plan(const CleanupRules& rules, const DynValue& lists, double now,
                                    bool following_mode) {
  std::vector<FollowPair> pairs;
  for (const DynValue& entry :
       listed(value_get(lists, rules.followers ? "followers" : "following"))) {
    const DynValue& id = value_get(entry, "viewer_id");
    if (!id.truthy()) continue;
    const i64 viewer_id = value_to_i64(id);
    if (viewer_id == 0 || rules.keep.contains(viewer_id)) continue;
    const bool mutual = value_get(entry, "mutual").truthy();
    if (rules.followers && rules.skip_mutual && mutual) continue;
    if (following_mode && rules.only_not_following_back && mutual) continue;
    const double last_login = float_or_zero(value_get(entry, "last_login"));
    const double idle = (now - last_login) / kSecondsPerDay;
    // The exact idle time is tested, not the rounded one: with 30 days, 29.96 is left out although
    // it rounds to 30.0. A login of 0 means unknown and would look like decades of idling, so it
    // is left out whenever a threshold is set.
    if (rules.days > 0 && (last_login == 0 || idle < rules.days)) continue;
    std::optional<double> rounded;
    // Rounding to a tenth also shapes the order: 30.04 and 30.01 both become 30.0 and keep their
    // places in the list.
    if (last_login != 0) rounded = py_round(idle, 1);
    pairs.emplace_back(rounded, DynValue(viewer_id));
  }
  follow_cleanup_order(pairs);
  // -5 plans nobody, 0 and 250 both give 100, and 20 stays 20.
  const i64 most = rules.limit < 0                                  ? 0
                   : rules.limit == 0 || rules.limit > kCleanupMost ? kCleanupMost
                                                                    : rules.limit;
  std::vector<PlanEntry> plan;
  for (const auto& [idle, id] : pairs) {
    if (std::ssize(plan) >= most) break;
    plan.push_back({id.as_int().value_or(0), idle});
  }
  return plan;
}

}  // namespace

void follow_cleanup_order(std::vector<FollowPair>& pairs) {
  const auto key = [](const FollowPair& pair) { return pair.first.value_or(-1.0); };
  std::ranges::stable_sort(
      pairs, [&](const FollowPair& a, const FollowPair& b) { return key(a) > key(b); });
}

void friend_follow(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  // Set before the call, so the follows count as changed even if the call throws.
  context.follows_changed = true;
  const i64 viewer_id = value_to_i64(dict_get_required(args, "viewer_id"));
  const DynValue data = career::reply_data_or_empty(context.api.follow_user(viewer_id));
  const DynValue& state = value_get(value_get(data, "friend_data"), "state");
  bool ok = true;
  // An answer without a state, or with 0, counts as success; otherwise 1 and 3 pass, and a 2 marks
  // the result as failed.
  if (state.truthy()) {
    const i64 number = value_to_i64(state);
    ok = number == 1 || number == 3;
  }
  social_action_result(context, action, ok, "now following " + target_label(args));
  social_pause(context);
}

void friend_remove_follower(SocialVisitContext& context, const DynValue& action,
                            const DynValue& args) {
  context.follows_changed = true;
  const i64 viewer_id = value_to_i64(dict_get_required(args, "viewer_id"));
  // The answer is not looked at: a failure has to arrive as an exception, which skips the result
  // below.
  context.api.remove_follower(viewer_id);
  social_action_result(context, action, true, "removed follower " + target_label(args));
  social_pause(context);
}

void friend_refresh(SocialVisitContext& context, const DynValue& action, const DynValue&) {
  // The held list is dropped first, so the counts cannot come from an earlier read in this visit.
  context.follow_list.reset();
  const DynValue lists = follow_lists_read(context);
  // Set after the read, so a read that throws leaves the flag as it was.
  context.follows_changed = true;
  social_action_result(
      context, action, true,
      fmt::format("{} follower(s), {} followed", py_str(value_member(lists, "follower_num")),
                  py_str(value_member(lists, "following_num"))));
}

void friend_unfollow(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.follows_changed = true;
  const i64 viewer_id = value_to_i64(dict_get_required(args, "viewer_id"));
  context.api.unfollow(viewer_id);
  social_action_result(context, action, true, "unfollowed " + target_label(args));
  social_pause(context);
}

void follow_cleanup(SocialVisitContext& context, const DynValue& action, const DynValue& args) {
  context.follows_changed = true;
  // The plan must rest on the current lists, since earlier actions in the visit may have changed
  // them.
  context.follow_list.reset();
  const DynValue lists = follow_lists_read(context);
  const CleanupRules rules = cleanup_rules(context, args);
  // The rules keep just whether followers are removed, so the exact text is needed again for the
  // filter that applies to "following" alone.
  const std::string mode = args.contains("mode") ? py_str(args["mode"]) : "followers";
  const std::vector<PlanEntry> plan =
      cleanup_plan(rules, lists, context.host.now(), mode == "following");
  size_t handled = 0;
  for (const PlanEntry& entry : plan) {
    // Asked before each player, so a stop lets the current call finish. The result below still
    // counts as success and shows how far it got, such as 12 of 40.
    if (context.stop_requested()) break;
    try {
      if (rules.followers) {
        context.api.remove_follower(entry.viewer_id);
      } else {
        context.api.unfollow(entry.viewer_id);
      }
    } catch (const game::CallStopped&) {
      throw;
    } catch (const Error& error) {
      // An error ends the whole run. Failing on the first player gives a failed result; failing on
      // the fourth gives success with "stopped after 3 of 40", as three changes did take place.
      social_action_result(
          context, action, handled > 0,
          fmt::format("stopped after {} of {}: {}", handled, plan.size(), py_err_message(error)));
      return;
    }
    ++handled;
    social_pause(context);
  }
  social_action_result(
      context, action, true,
      fmt::format("{} {} of {} planned", rules.followers ? "removed" : "unfollowed", handled,
                  plan.size()));
}

}  // namespace velmor::activities
