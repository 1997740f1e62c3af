// Trainee upgrades from the dashboard: the Potential Level plan over one account or all, its run,
// the star-up of picked trainees, the trainees list behind them, and the cancel of what waits.
// The routes plan, check and store a batch; the account's visit carries it out.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/log/log.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "roster/upgrades/holdings.h"
#include "roster/upgrades/potential_plan.h"
#include "roster/upgrades/talent_groups.h"
#include "roster/upgrades/upgrade_queue.h"
#include "web/routing/route_table.h"
#include "web/social/social_queue_routes.h"
#include "web/social/social_replies.h"

namespace velmor::web {
namespace {

constexpr Logger kLog("social");
// The item id under which a plan's spending counts money. potential_plan_build also seeds the item
// names with it, so the page can name money even when no step costs any.
constexpr i64 kMoney = 59;
// The floor for the asked target: level 1 is where a trainee stands before its first level-up, so
// a target below 2 would ask for nothing.
constexpr i64 kLowestTarget = 2;

// Preview and run share this request, so both build their plan from the same fields. A count of
// steps can't be -1, so a run that leaves out expect_steps is refused and not carried out
// unconfirmed.
const RequestModel kPotentialRequest{{"slug", kText, ""},
                                     {"all", kBool, false},
                                     {"target", kInt, roster::kHighestPotentialLevel},
                                     {"expect_steps", kInt, -1},
                                     {"card_ids", list_of(kInt), DynArray{}}};
// The default of -1 for expect_steps matches no plan here either, so a caller has to send the
// number of star-ups it was shown.
const RequestModel kStarUpRequest{
    {"slug", kText, ""}, {"card_ids", list_of(kInt), DynArray{}}, {"expect_steps", kInt, -1}};
// The slug has no default here, unlike in the other requests. An empty kind stands for both kinds
// of batch.
const RequestModel kUpgradeCancelRequest{{"slug", kText}, {"kind", kText, ""}};

// Keeps the order and the duplicates of the list and silently passes over what is not an integer:
// 7, null, 9 gives 7, 9. A list with no integer in it therefore looks the same as an empty one to
// the callers.
std::vector<i64> integer_ids(const DynValue& list) {
  std::vector<i64> ids;
  for (const DynValue& item : list.items()) {
    if (auto id = item.as_int(); item.is_int() && id) ids.push_back(*id);
  }
  return ids;
}

// A missing, null or zero time comes out as 0, so the page gets a value and not a null.
DynValue updated_at_of(const DynValue& state) {
  const DynValue& updated = state["updated_at"];
  return updated.truthy() ? updated : DynValue(0);
}

// --- The Potential Level plan ---

struct AccountPlan {
  // Copied from the account list, because the plans outlive the list they were read from.
  std::string slug;
  std::optional<roster::PotentialPlan> plan;  // Nothing when it was refused.
};

// One pass over the accounts fills both halves: the view is what the preview sends, the accounts
// are what the run stores. An account whose plan was refused is in both, as an error in the view
// and as an empty plan here.
struct PotentialPlanResult {
  DynObject view;
  std::vector<AccountPlan> accounts;

  // A refused account adds nothing. The preview sends this sum as its steps, and the run compares
  // the number sent back with its own sum; accounts without steps add zero to either, so leaving
  // them out there does not change the total.
  size_t step_count() const {
    size_t steps = 0;
    for (const AccountPlan& account : accounts)
      steps += account.plan ? account.plan->steps.size() : 0;
    return steps;
  }
};

// True as soon as one step starts or ends at level 2 within the valid range: a step from 1 to 2
// counts, one from 3 to 4 does not. The reply passes it on as money_upper_bound, next to the
// money_used it qualifies.
bool money_is_upper_bound(const std::vector<roster::PotentialStep>& steps) {
  return std::ranges::any_of(steps, [](const roster::PotentialStep& step) {
    return step.from >= 1 && step.from < step.to && step.to <= roster::kHighestPotentialLevel &&
           (step.from == 2 || step.to == 2);
  });
}

// Turns one account's plan into what the preview shows. It only reads the plan, so the caller can
// still move the plan on afterwards.
DynObject plan_json(const roster::PotentialPlan& plan) {
  DynArray held;
  for (const roster::PotentialBlock& block : plan.blocked) {
    DynArray shortfalls;
    for (const auto& shortfall : block.shortfalls) {
      // The page gets each shortfall as a bare triple, so the order item id, need, held is part of
      // the reply's format.
      shortfalls.push_back(DynArray{shortfall.item_id, shortfall.need, shortfall.held});
    }
    held.push_back(DynObject{{"card_id", block.card_id},
                             {"level", block.level},
                             {"reason", block.reason},
                             {"short", std::move(shortfalls)}});
  }
  DynObject spent;
  // The keys of a JSON object are text, hence the conversion of the item id.
  for (const auto& [id, count] : plan.spent) spent.set(std::to_string(id), count);
  // Counts trainees and not steps: one trainee going from 1 to 2 and from 2 to 3 makes two steps
  // but one card raised.
  std::set<i64> raised;
  for (const auto& step : plan.steps) raised.insert(step.card_id);
  // The money entry is missing when no step costs money, so the lookup must not be dereferenced
  // unchecked; money_used is then 0.
  const auto money = plan.spent.find(kMoney);
  return {{"steps", roster::potential_steps_json(plan.steps)},
          {"held", std::move(held)},
          {"maxed", static_cast<i64>(plan.maxed)},
          {"considered", static_cast<i64>(plan.considered)},
          {"spent", std::move(spent)},
          {"money_held", plan.money_held},
          {"money_used", money == plan.spent.end() ? 0 : money->second},
          {"cards_raised", static_cast<i64>(raised.size())},
          {"money_upper_bound", money_is_upper_bound(plan.steps)}};
}

// Computes the plans from the stored states and writes nothing. Preview and run both come through
// here, so a run works from the state as it is now and not from what the page sends back.
PotentialPlanResult potential_plan_build(const SocialRoutesContext& context, const Fields& body) {
  const roster::TalentUpgradeGroups costs = roster::talent_upgrade_groups(context.base_folder);
  roster::PotentialPlanOptions options;
  const i64 asked_target = body.integer("target");
  // Brings the target between the lowest and the highest level: 0, 1 and 2 all give 2, 3 stays 3,
  // and a number beyond the highest level becomes that level.
  options.target = std::min(asked_target >= kLowestTarget + 1 ? asked_target : kLowestTarget,
                            roster::kHighestPotentialLevel);
  const std::vector<i64> listed = integer_ids(body["card_ids"]);
  const std::set<i64> only(listed.begin(), listed.end());
  // With no ids given the option keeps its default. Storing an empty set would be a different
  // request: a choice of no trainee at all.
  if (!only.empty()) options.card_ids = only;
  const DynValue cards_table = data_json_object_read(context.base_folder, data::file::kCharaList);
  const std::string asked = slug_of(body["slug"]);
  const bool all = body.flag("all");

  PotentialPlanResult result;
  DynArray rows;
  std::set<i64> card_ids;
  // Starts with money and gathers the items met in the plans below, so the reply names those and
  // not the whole catalog.
  std::set<i64> item_ids{kMoney};
  for (const DynValue& account : context.store.accounts_list_read()) {
    // An account without a usable slug can't be looked up or queued, so it gets no row.
    if (!account["slug"].is_string() || account["slug"].text().empty()) continue;
    const std::string& slug = account["slug"].text();
    if (!all && slug != asked) continue;
    const bool labelled = account["label"].is_string() && !account["label"].text().empty();
    DynValue state = context.states.account_state_read(slug);
    // An account without a stored state is planned as an empty object, which leaves it to
    // potential_plan_compute to accept or refuse it.
    if (!state.is_object()) state = DynObject{};
    DynObject row{{"slug", slug},
                  {"label", labelled ? account["label"] : DynValue(slug)},
                  {"updated_at", updated_at_of(state)}};
    // The try stands inside the loop so that one refused account gets its error in its own row
    // while the others are still planned.
    try {
      roster::PotentialPlan plan = roster::potential_plan_compute(state, costs, options);
      for (const auto& step : plan.steps) {
        card_ids.insert(step.card_id);
        for (const auto& [id, count] : step.items) item_ids.insert(id);
      }
      // Blocked trainees and the items they are short of need names too, though no step mentions
      // them.
      for (const auto& block : plan.blocked) {
        card_ids.insert(block.card_id);
        for (const auto& shortfall : block.shortfalls) item_ids.insert(shortfall.item_id);
      }
      // Must come before the plan is moved into the result on the next line, since plan_json reads
      // its steps and blocks.
      row.set("plan", plan_json(plan));
      result.accounts.push_back({slug, std::move(plan)});
    } catch (const Error& refused) {
      row.set("error", refused.what());
      result.accounts.push_back({slug, std::nullopt});
    }
    rows.push_back(std::move(row));
  }
  DynObject items;
  for (const i64 id : item_ids) {
    // An item the catalog does not name is sent with a null, so its id still appears among the
    // items.
    const DynValue& entry = context.catalog.item_catalog[std::to_string(id)];
    items.set(std::to_string(id),
              entry.is_object() && entry.contains("name") ? entry["name"] : DynValue());
  }
  DynObject cards;
  for (const i64 id : card_ids) cards.set(std::to_string(id), cards_table[std::to_string(id)]);
  // The target goes back as it was clamped, and only as the ids without duplicates in ascending
  // order, so the page sees what was really planned: 9, 7, 9 comes back as 7, 9.
  result.view = {{"accounts", std::move(rows)},
                 {"items", std::move(items)},
                 {"cards", std::move(cards)},
                 {"target", options.target},
                 {"only", DynValue(std::vector<i64>(only.begin(), only.end()))}};
  return result;
}

// Shows the plan and stores nothing. With the all flag the slug is not used, so the check of the
// single account is left out; a refused account then shows up as an error in its row.
DynObject api_potential_preview(SocialRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kPotentialRequest);
  if (!body.flag("all")) {
    if (auto refusal = social_account_refusal(context, slug_of(body["slug"]))) return *refusal;
  }
  PotentialPlanResult result = potential_plan_build(context, body);
  // Only the view is moved out. The accounts stay in the result, so step_count still works after
  // this line.
  DynObject view = std::move(result.view);
  view.set("steps", static_cast<i64>(result.step_count()));
  // An empty text tells the page that no session is in the way. A busy session does not block the
  // preview, as the run can queue.
  view.set("busy", session_busy_reason(context).value_or(""));
  view.set("proven", true);
  return social_success(view);
}

// The undo of a run that could not start: it takes the Potential Level batch off each account
// given, so that no later visit carries out what the user was told is not queued.
void potential_batches_remove(const SocialRoutesContext& context,
                              const std::vector<AccountPlan>& accounts) {
  for (const AccountPlan& account : accounts) {
    roster::UpgradeQueue(context.states, account.slug)
        .upgrade_batch_remove({roster::kPotentialBatch});
  }
}

// The way out of a run when a session is busy: it stores the batches but starts no visit, and
// tells for each account when its batch will run. Expects at least one account, each with a plan,
// which api_potential_run has made sure of.
DynObject potential_queued_while_busy(const SocialRoutesContext& context,
                                      const std::vector<AccountPlan>& kept, size_t steps,
                                      double now) {
  DynArray when;
  bool between_careers = false;
  for (const AccountPlan& account : kept) {
    try {
      roster::UpgradeQueue(context.states, account.slug)
          .potential_batch_queue(account.plan->steps, now);
    } catch (const Error& error) {
      return social_refusal(error.what());
    }
    const control::QueuedWhen timing = context.upgrade_when(account.slug);
    // One account that can run between careers is enough to mention it in the common text; the
    // exact time of each account stands in its own entry.
    between_careers = between_careers || timing.code == "between_careers";
    when.push_back(DynObject{{"slug", account.slug},
                             {"name", control::account_display_name(context.store, account.slug)},
                             {"when", timing.code},
                             {"text", timing.text}});
  }
  // One account gets its own timing text. Three accounts, one of them between careers, get "Queued
  // on 3 accounts - the active account's between careers or with its next dailies, the others at
  // their next visit."
  const std::string detail =
      kept.size() == 1
          ? fmt::format("Queued - runs {}.", when.front()["text"].text())
          : fmt::format("Queued on {} accounts - {}the others at their next visit.", kept.size(),
                        between_careers
                            ? "the active account's between careers or with its next dailies, "
                            : "");
  kLog.info("[POTENTIAL] queued {} level-up(s) on {} account(s) while busy", steps, kept.size());
  return social_success({{"queued", static_cast<i64>(steps)},
                         {"accounts", static_cast<i64>(kept.size())},
                         {"started", false},
                         {"when", std::move(when)},
                         {"detail", detail}});
}

// Plans afresh, checks the result against the confirmed number of steps, and then either queues
// for later or stores and starts a visit. The checks come before the first write, so a refusal up
// to there leaves the states untouched.
DynObject api_potential_run(SocialRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kPotentialRequest);
  if (!body.flag("all")) {
    if (auto refusal = social_account_refusal(context, slug_of(body["slug"]))) return *refusal;
  }
  const bool busy = session_busy_reason(context).has_value();
  PotentialPlanResult result = potential_plan_build(context, body);
  std::vector<AccountPlan> kept;
  // Only accounts with something to do go on, which is why the code below uses the plan without
  // testing it. The plans are moved out, so result.accounts must not be read after this loop.
  for (AccountPlan& account : result.accounts) {
    if (account.plan && !account.plan->steps.empty()) kept.push_back(std::move(account));
  }
  if (kept.empty()) {
    return social_refusal(
        "Nothing to do - no trainee has a next level these accounts can pay for.");
  }
  size_t steps = 0;
  for (const AccountPlan& account : kept) steps += account.plan->steps.size();
  // Guards the confirmation: if the preview showed 5 steps and the state now allows 4, nothing is
  // spent until the user has seen the new plan.
  if (!body["expect_steps"].is_int() || body.integer("expect_steps") != static_cast<i64>(steps)) {
    return social_refusal(
        "The trainees or the items changed since the preview - preview again before confirming.");
  }
  // Read once, so that all batches of this run carry the same time.
  const double now = context.clock.now();
  if (busy) return potential_queued_while_busy(context, kept, steps, now);

  DynArray slugs;
  for (const AccountPlan& account : kept) {
    try {
      roster::UpgradeQueue(context.states, account.slug)
          .potential_batch_queue(account.plan->steps, now);
    } catch (const Error& error) {
      // All or nothing: when one account can't store its batch, those already stored are taken
      // back before the refusal goes out.
      potential_batches_remove(context, kept);
      return social_refusal(error.what());
    }
    slugs.push_back(account.slug);
  }
  // Comes after the storing, because the visit carries out what it finds in the account's state.
  const DynValue visit = context.visit_accounts_now(slugs);
  if (!visit["success"].truthy()) {
    // Without a started visit the batches would wait and run at some later one, against the reply
    // that says nothing was queued.
    potential_batches_remove(context, kept);
    const DynValue& detail = visit["detail"];
    return social_refusal(fmt::format("Not started - {}. Nothing was queued.",
                                      detail.is_null() ? "" : py_str(detail)));
  }
  kLog.info("[POTENTIAL] stored {} level-up(s) on {} account(s) and started the visit", steps,
            kept.size());
  return social_success({{"queued", static_cast<i64>(steps)},
                         {"accounts", static_cast<i64>(kept.size())},
                         {"started", true}});
}

// --- Star-ups ---

struct StarUpPlan {
  // One entry for each trainee that can pay, going up by a single star.
  std::vector<roster::StarUpStep> steps;
  // The picked trainees that can't go up, each with the reason as text for the page.
  DynArray held;
};

// Sorts the picked trainees into those that can go up and those held back. Pieces are counted per
// trainee, so one star-up does not use up what another needs, and the order of the picks does not
// change who gets through.
StarUpPlan star_up_plan(const std::vector<i64>& picked,
                        const std::vector<roster::TraineeLevel>& trainees,
                        const roster::ItemCounts& pieces) {
  StarUpPlan plan;
  std::set<i64> seen;
  for (const i64 card_id : picked) {
    // A trainee picked twice is planned once: 7, 7, 9 gives two entries. Without this the same
    // pieces would be spent twice in the plan.
    if (!seen.insert(card_id).second) continue;
    const auto trainee = std::ranges::find(trainees, card_id, &roster::TraineeLevel::card_id);
    if (trainee == trainees.end()) {
      plan.held.push_back(
          DynObject{{"card_id", card_id}, {"why", "The account does not have this trainee"}});
      continue;
    }
    const auto held = pieces.find(card_id);
    // A trainee without an entry has 0 pieces, as the pieces as a whole are known to be read. The
    // answer is either the cost of the next star or the reason why there is none.
    const auto need = roster::star_up_need(trainee->level, held == pieces.end() ? 0 : held->second);
    if (const auto* cost = std::get_if<i64>(&need)) {
      plan.steps.push_back({card_id, trainee->level, trainee->level + 1, *cost});
    } else {
      plan.held.push_back(DynObject{{"card_id", card_id}, {"why", std::get<std::string>(need)}});
    }
  }
  return plan;
}

// Works on one account and follows the run above: plan from the stored state, compare with the
// confirmed count, then merge into the waiting batch when busy, or store and start a visit.
DynObject api_social_star_up(SocialRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kStarUpRequest);
  const std::string slug = slug_of(body["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  const std::vector<i64> picked = integer_ids(body["card_ids"]);
  if (picked.empty()) return social_refusal("No trainee given - pick one first.");
  const bool busy = session_busy_reason(context).has_value();
  DynValue state = context.states.account_state_read(slug);
  if (!state.is_object()) state = DynObject{};
  const std::vector<roster::TraineeLevel> trainees = roster::trainee_stars_read(state);
  if (trainees.empty()) {
    return social_refusal(
        "Its trainees have not been read yet - press Visit now on this account first.");
  }
  // Nothing here means that the pieces were never read, which differs from a read that found none:
  // the first needs a refresh, the second leads to a plan with its reasons.
  const std::optional<roster::ItemCounts> pieces = roster::held_pieces_read(state);
  if (!pieces) {
    return social_refusal(
        "Its pieces have not been read yet - press Refresh on the Trainees tab first.");
  }
  const StarUpPlan plan = star_up_plan(picked, trainees, *pieces);
  // The list of held trainees can't be empty here, so front() has an entry: at least one trainee
  // was picked, and each distinct pick lands either in the steps or among the held.
  if (plan.steps.empty()) {
    return social_refusal(
        fmt::format("Not started - {}. Nothing was sent.", plan.held.front()["why"].text()));
  }
  // Only trainees that can go up are counted. Of three picked with one held back, the page has to
  // send 2.
  if (!body["expect_steps"].is_int() ||
      body.integer("expect_steps") != static_cast<i64>(plan.steps.size())) {
    return social_refusal(
        "The trainees or their pieces changed since the page showed them - check again before "
        "confirming.");
  }
  i64 total = 0;
  for (const auto& step : plan.steps) total += step.pieces;
  const i64 count = static_cast<i64>(plan.steps.size());
  // Common to both ways out below, which add whether it started. The held trainees go along, so a
  // partly possible pick still tells why the rest was left out.
  DynObject reply{{"queued", count},
                  {"pieces", total},
                  {"steps", roster::star_up_steps_json(plan.steps)},
                  {"held", plan.held}};
  roster::UpgradeQueue queue(context.states, slug);
  const double now = context.clock.now();
  // A busy session can't be interrupted, so the steps join what already waits. The reply's waiting
  // is the size of the batch that comes out of the merge, while queued counts this request alone.
  if (busy) {
    std::vector<roster::StarUpStep> waiting;
    try {
      waiting = queue.star_up_batch_merge(plan.steps, now);
    } catch (const Error& error) {
      return social_refusal(error.what());
    }
    const control::QueuedWhen when = context.upgrade_when(slug);
    kLog.info("[STAR-UP] queued {} star up(s) ({} pieces) while busy - runs {}", count, total,
              when.text);
    reply.set("started", false);
    reply.set("waiting", static_cast<i64>(waiting.size()));
    reply.set("when", when.code);
    reply.set("detail", "Queued - runs " + when.text + ".");
    return social_success(reply);
  }
  try {
    queue.star_up_batch_queue(plan.steps, now);
  } catch (const Error& error) {
    return social_refusal(error.what());
  }
  const DynValue visit = context.visit_accounts_now(DynArray{slug});
  if (!visit["success"].truthy()) {
    // Takes the batch back, so that it does not run at a later visit after the user was told that
    // it did not start.
    queue.upgrade_batch_remove({roster::kStarUpBatch});
    const DynValue* detail = visit.find("detail");
    return social_refusal(fmt::format("Not started - {}. Nothing was sent.",
                                      detail ? py_str(*detail) : "the visit could not start"));
  }
  kLog.info("[STAR-UP] stored {} star up(s) ({} pieces) and started the visit", count, total);
  reply.set("started", true);
  return social_success(reply);
}

// --- What waits, and its cancel ---

DynObject upgrade_batches_view(const SocialRoutesContext& context, std::string_view slug,
                               const DynValue& state) {
  // Used by the cancel and by the trainees list. The batches come from the state passed in, so a
  // caller that has just changed them must read the state again first.
  const control::QueuedWhen when = context.upgrade_when(std::string(slug));
  return {{"potential", roster::upgrade_batch_view(state, roster::kPotentialBatch)},
          {"star_up", roster::upgrade_batch_view(state, roster::kStarUpBatch)},
          {"when", when.code},
          {"when_text", when.text},
          {"can_run_now", account_busy_text(context).empty()}};
}

DynObject api_social_upgrade_cancel(SocialRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kUpgradeCancelRequest);
  const std::string slug = slug_of(body["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  const std::string kind = slug_of(body["kind"]);
  std::vector<std::string_view> chosen;
  // An empty kind picks both batches, "potential" or "star_up" only its own. Any other word picks
  // neither and is refused below.
  if (kind.empty() || kind == "potential") chosen.push_back(roster::kPotentialBatch);
  if (kind.empty() || kind == "star_up") chosen.push_back(roster::kStarUpBatch);
  if (chosen.empty()) {
    return social_refusal(
        fmt::format("unknown kind {} - potential or star_up", debug_quoted(kind)));
  }
  const DynValue before = context.states.account_state_read(slug);
  size_t dropped = 0;
  // The queue is touched only when at least one chosen batch is there. Cancelling when nothing
  // waits is a success with 0 dropped.
  if (std::ranges::any_of(chosen, [&](std::string_view key) { return before.contains(key); })) {
    try {
      dropped = roster::UpgradeQueue(context.states, slug).upgrade_batch_remove(chosen);
    } catch (const Error& error) {
      return social_refusal(error.what());
    }
  }
  if (dropped > 0) kLog.info("[UPGRADES] cancelled {} queued trainee upgrade plan(s)", dropped);
  // The state read before the removal still holds the dropped batches, so the view needs a new
  // read.
  DynValue after = context.states.account_state_read(slug);
  if (!after.is_object()) after = DynObject{};
  return social_success({{"dropped", static_cast<i64>(dropped)},
                         {"queued", upgrade_batches_view(context, slug, after)}});
}

// --- The trainees list ---

DynObject star_up_cost_table() {
  DynObject costs;
  // Stops one below the most stars, as there is no next star to price from there. The count of
  // pieces is set to the largest number so that a shortage can't be the answer; std::get would
  // throw if a reason came back and not a cost.
  for (i64 stars = 1; stars < roster::kMostStars; ++stars) {
    costs.set(std::to_string(stars), std::get<i64>(roster::star_up_need(stars, INT64_MAX)));
  }
  return costs;
}

// The trainee's pieces; nothing when the account's pieces were never read.
std::optional<i64> trainee_pieces_of(const DynValue& pieces, i64 card_id) {
  if (!pieces.is_object()) return std::nullopt;
  // Once the pieces were read, a trainee missing from them has none: that is 0, not unknown.
  const DynValue& count = pieces[std::to_string(card_id)];
  return count.is_int() ? count.as_int().value_or(0) : 0;
}

DynObject trainee_row_build(const DynValue& entry, i64 card_id, const DynValue& pieces,
                            const DynValue& names, const DynValue& titles,
                            const std::map<i64, i64>& raise_to) {
  // A missing or malformed number becomes 0, so one odd entry does not cost the page its whole
  // list.
  const i64 stars = entry["rarity"].is_int() ? entry["rarity"].as_int().value_or(0) : 0;
  const i64 level = entry["talent_level"].is_int() ? entry["talent_level"].as_int().value_or(0) : 0;
  const std::optional<i64> held = trainee_pieces_of(pieces, card_id);
  // Asked twice on purpose: with the pieces held it tells whether the star-up is possible, with
  // unlimited pieces what it costs. A trainee with 10 pieces facing a cost of 50 thus shows the
  // cost 50 together with ok false and the reason.
  const auto need = roster::star_up_need(stars, held);
  const auto cost = roster::star_up_need(stars, INT64_MAX);
  const DynValue& name = names[std::to_string(card_id)];
  const DynValue& title = titles[std::to_string(card_id)];
  const auto raise = raise_to.find(card_id);
  return {{"card_id", card_id},
          {"chara_id", card_id / 100},
          {"name", name.is_string() ? name : DynValue("")},
          {"title", title.is_string() ? title : DynValue("")},
          {"rarity", stars},
          {"talent_level", level},
          {"pieces", held ? DynValue(*held) : DynValue()},
          {"raise_to", raise == raise_to.end() ? DynValue() : DynValue(raise->second)},
          {"star_up",
           DynObject{{"to", stars < roster::kMostStars ? DynValue(stars + 1) : DynValue()},
                     {"cost", std::holds_alternative<i64>(cost) ? DynValue(std::get<i64>(cost))
                                                                : DynValue()},
                     {"ok", std::holds_alternative<i64>(need)},
                     {"why", std::holds_alternative<i64>(need) ? std::string()
                                                               : std::get<std::string>(need)}}}};
}

DynObject api_social_trainees(SocialRoutesContext& context, const RouteCall& call) {
  const std::string slug = slug_of(call.parameters({{"slug", kText, ""}})["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  DynValue state = context.states.account_state_read(slug);
  if (!state.is_object()) state = DynObject{};
  // A null list tells the page that the trainees were never read, as opposed to a list that was
  // read and is empty.
  if (!state["trainees"].is_array()) return social_success({{"trainees", DynValue()}});

  const DynValue names = data_json_object_read(context.base_folder, data::file::kCharaList);
  const DynValue titles = data_json_object_read(context.base_folder, data::file::kCardTitles);
  const DynValue& pieces = state["pieces"];
  std::map<i64, i64> raise_to;
  std::string note;
  try {
    const roster::PotentialPlan plan = roster::potential_plan_compute(
        state, roster::talent_upgrade_groups(context.base_folder), {});
    // Later steps overwrite earlier ones, so a trainee with the steps 1 to 2 and then 2 to 3 shows
    // 3.
    for (const auto& step : plan.steps) raise_to[step.card_id] = step.to;
  } catch (const Error& refused) {
    // A refused plan costs only the raise_to values: the list is still sent, with the reason as a
    // note beside it.
    note = refused.what();
  }
  DynArray rows;
  std::set<i64> listed;
  for (const DynValue& entry : state["trainees"].items()) {
    const std::optional<i64> card_id =
        entry["card_id"].is_int() ? entry["card_id"].as_int() : std::nullopt;
    // Leaves out entries without a positive card id, and of several entries with the same id keeps
    // the first.
    if (!entry.is_object() || !card_id || *card_id <= 0 || !listed.insert(*card_id).second) {
      continue;
    }
    rows.push_back(trainee_row_build(entry, *card_id, pieces, names, titles, raise_to));
  }
  const DynValue& pieces_updated = state["pieces_updated_at"];
  const DynValue& results = state["star_up_results"];
  const DynValue& potential_results = state["potential_results"];
  DynObject view{{"cards", std::move(rows)},
                 {"updated_at", updated_at_of(state)},
                 {"pieces_read", pieces.is_object()},
                 {"pieces_updated_at", pieces_updated.truthy() ? pieces_updated : DynValue(0)},
                 {"max_rarity", roster::kMostStars},
                 {"max_talent_level", roster::kHighestPotentialLevel},
                 {"potential", DynObject{{"enabled", true}, {"note", note}}},
                 {"star_up", DynObject{{"enabled", true},
                                       {"needs", ""},
                                       {"costs", star_up_cost_table()},
                                       {"waiting", state.contains(roster::kStarUpBatch)},
                                       {"last", results.truthy() ? results : DynValue()}}},
                 {"potential_last", potential_results.truthy() ? potential_results : DynValue()},
                 {"queued", upgrade_batches_view(context, slug, state)}};
  // The view sits under the same key that holds null when nothing was read, so the page tests one
  // field.
  return social_success({{"trainees", std::move(view)}});
}

}  // namespace

// The handlers share the one context handed in. The preview is a POST although it stores nothing,
// because it reads its request from the body like the run.
void add_upgrade_batch_routes(RouteTable& table, SharedSocialContext context) {
  table.add_shared(Dialect::Automation, std::move(context),
                   {ROUTE(POST, "/api/social/star_up", api_social_star_up),
                    ROUTE(POST, "/api/potential/preview", api_potential_preview),
                    ROUTE(POST, "/api/potential/run", api_potential_run),
                    ROUTE(POST, "/api/social/upgrade_cancel", api_social_upgrade_cancel),
                    ROUTE(GET, "/api/social/trainees", api_social_trainees)});
}

}  // namespace velmor::web
