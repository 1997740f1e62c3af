/*
 * Answers three queries about the veterans that the bot holds. The handlers fetch the rows and the
 * protected ids through held_roster, add the parent rule, the locks or the time where a query
 * needs them, and leave the reply's content to the roster functions. The summaries have a second,
 * plainer way for when the first one throws.
 */
#include "web/parents/parent_routes.h"

#include "control/bot_control.h"
#include "control/veterans/veteran_views.h"
#include "roster/listings/parent_views.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

// Holds a reference, so the bot must outlive the routes.
struct Context {
  control::BotControl& bot;
};

const RequestModel kCullQuery{{"threshold", kInt, 0},
                              {"max_age_hours", kInt, 0},
                              {"rank_min", kInt, 0},
                              {"mode", kText, "auto"}};
const RequestModel kScoresQuery{{"threshold", kInt, 0}};

struct HeldRoster {
  std::optional<DynArray> veterans;
  roster::VeteranIds protected_ids;
};

// Protected ids are looked up only for a list with rows; when the list is absent or empty, the set
// stays empty. An absent list is passed on as absent, so the roster functions can tell it from an
// empty one.
HeldRoster held_roster(control::BotControl& bot) {
  HeldRoster held{control::own_parent_rows(bot), {}};
  if (held.veterans && !held.veterans->empty())
    held.protected_ids = control::protected_veteran_ids(bot);
  return held;
}

// When the first listing fails, for instance because the protected ids cannot be had, the rows are
// fetched again and listed without protection. If that listing has no "total", the first error is
// thrown on; an error from the second try leaves in its place.
Reply get_parent_summaries(const Context& context, const RouteCall& call) {
  const std::string ids = call.query_text("ids").value_or("");
  try {
    const auto [veterans, protected_ids] = held_roster(context.bot);
    return roster::parent_summaries(veterans, protected_ids, ids);
  } catch (const Error&) {
    // The plain listing, which has a total, does not say who is protected.
    const DynValue listing =
        roster::parent_summaries(control::own_parent_rows(context.bot), {}, ids);
    if (!listing.contains("total")) throw;
    return listing;
  }
}

Reply get_cull_candidates(const Context& context, const RouteCall& call) {
  const Fields query = call.parameters(kCullQuery);
  const auto [veterans, protected_ids] = held_roster(context.bot);
  return roster::cull_candidates(veterans, protected_ids,
                                 {.mode = query.text("mode"),
                                  .threshold = query.integer("threshold"),
                                  .max_age_hours = query.integer("max_age_hours"),
                                  .rank_min = query.integer("rank_min")},
                                 control::configured_parent_rule(context.bot),
                                 context.bot.context.clock.now());
}

Reply get_roster_scores(const Context& context, const RouteCall& call) {
  const i64 threshold = call.parameters(kScoresQuery).integer("threshold");
  const auto [veterans, protected_ids] = held_roster(context.bot);
  return roster::roster_scores(veterans, protected_ids, control::lock_queue_locked_ids(context.bot),
                               threshold, control::configured_parent_rule(context.bot));
}

}  // namespace

void add_parent_routes(RouteTable& table, control::BotControl& bot) {
  table.add(Dialect::Core, Context{bot},
            {ROUTE(GET, "/api/parents/summaries", get_parent_summaries),
             ROUTE(GET, "/api/parents/cull-candidates", get_cull_candidates),
             ROUTE(GET, "/api/parents/roster-scores", get_roster_scores)});
}

}  // namespace velmor::web
