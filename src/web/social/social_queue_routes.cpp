// The account's queue of social actions: append checked actions, take them back, start the visit
// that runs them; and the account's social switches.
#include "web/social/social_queue_routes.h"

#include <fmt/format.h>

#include <algorithm>

#include "activities/social/common/action_kinds.h"
#include "activities/social/queue/account_visit_plan.h"
#include "activities/social/queue/action_dispatch.h"
#include "activities/social/queue/profile_pass.h"
#include "activities/social/queue/social_queue_edit.h"
#include "activities/social/queue/social_records.h"
#include "core/crypto/crypto.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "roster/listings/profile_choices.h"
#include "web/routing/route_table.h"
#include "web/social/social_replies.h"

namespace velmor::web {
namespace {

// Ten hex digits of a random UUID carry 40 random bits, enough to tell apart the few entries one
// capped queue holds. Cancelling and replacing find an entry by this id alone.
constexpr size_t kEntryIdLength = 10;

// Nothing can queue these: the upgrade of every card, and the answers to join requests.
constexpr std::string_view kNeverQueued[] = {"card_upgrade_all", "club_request_deny",
                                             "club_requests_check", "club_request_accept"};

// Thrown inside the locked update to abandon it when the merged queue is over the cap. It does not
// derive from Error, so the catch in social_state_update lets it through unchanged and
// api_social_queue can turn it into a refusal.
struct QueueFull {};

std::string new_entry_id() { return uuid4_hex().substr(0, kEntryIdLength); }

// Gives the kind without surrounding blanks, and empty text for a null or empty one. Only the
// comparisons and messages here use this text; the dispatch receives the kind as it was sent.
std::string kind_text_of(const DynValue& kind) {
  return kind.truthy() ? std::string(py_strip(py_str(kind))) : std::string();
}

// "club_join needs a numeric circle_id" reaches the user as "... circle id".
std::string refusal_reworded(std::string_view kind, std::string refusal) {
  const activities::ActionKind* row = activities::action_kind_find(kind);
  if (!row || row->main_key.empty() || row->main_key == "viewer_id") return refusal;
  const std::string field(row->main_key);
  // A key without an underscore would read the same after rewording.
  if (field.find('_') == std::string::npos) return refusal;
  const std::string numeric = fmt::format("{} needs a numeric {}", kind, field);
  const std::string plain = fmt::format("{} needs a {}", kind, field);
  // The whole sentence has to match, so a refusal that merely mentions the field keeps its own
  // wording.
  if (refusal != numeric && refusal != plain) return refusal;
  std::string spaced = field;
  std::replace(spaced.begin(), spaced.end(), '_', ' ');
  // Both sentences end with the field, so only the tail is exchanged and the underscore in the
  // kind survives. Of the 35 characters of "club_join needs a numeric circle_id" the first 26
  // stay, and "circle id" follows.
  return refusal.substr(0, refusal.size() - field.size()) + spaced;
}

// The queue entry of one asked-for action, or its refusal. A conversion that fails throws.
std::variant<DynValue, std::string> action_entry(const SocialRoutesContext& context,
                                                 const DynValue& action, double now) {
  const DynValue& kind = action["kind"];
  const DynValue* given_args = action.find("args");
  const DynValue args = given_args ? *given_args : DynValue(DynObject{});
  const std::string kind_text = kind_text_of(kind);
  const std::string id = new_entry_id();
  // For this kind alone an Error becomes a refusal with its message; for the others it leaves the
  // route as a failure. A refusal returned here also skips the rewording below.
  if (kind_text == activities::kProfileSetKind.kind) {
    try {
      return activities::account_actions_dispatch(kind, args, context.catalog, id, now);
    } catch (const Error& bio_refused) {
      return std::string(bio_refused.what());
    }
  }
  // Tested before the dispatch, so these kinds get the answer of an unknown action even if the
  // dispatch has a row for them.
  if (std::ranges::find(kNeverQueued, kind_text) != std::end(kNeverQueued)) {
    return fmt::format("unknown action '{}'", kind_text);
  }
  auto result = activities::account_actions_dispatch(kind, args, context.catalog, id, now);
  if (auto* refusal = std::get_if<std::string>(&result)) {
    return refusal_reworded(kind_text, std::move(*refusal));
  }
  return result;
}

// The type is tested first because text() is meant for a string value.
bool is_profile_refresh(const DynValue& entry) {
  return entry["kind"].is_string() && entry["kind"].text() == "profile_refresh";
}

// The profile rules: a queued Randomize holds back any pick, a pick must be the account's own,
// and the new entries replace the queued ones they supersede. Answers the ids to drop, or the
// refusal.
std::variant<std::vector<std::string>, std::string> profile_replacements(
    const SocialRoutesContext& context, std::string_view slug, const DynArray& entries) {
  // The profile fields the new entries set; together with the refresh flag they decide what is
  // superseded.
  std::vector<std::string> fields;
  bool refresh = false;
  for (const DynValue& entry : entries) {
    if (const std::string field = activities::profile_file_set_field(entry); !field.empty()) {
      fields.push_back(field);
    }
    refresh = refresh || is_profile_refresh(entry);
  }
  // Without a profile entry there is nothing to replace, so the account's state is not read at
  // all.
  if (!refresh && fields.empty()) return std::vector<std::string>{};

  DynValue state = context.states.account_state_read(slug);
  if (!state.is_object()) state = DynObject{};
  const DynValue& stored = state["social_queue"];
  const DynArray old_queue = stored.truthy() ? py_list(stored) : DynArray{};
  // Only picks are held back, and only by a Randomize that was already in the queue. A new
  // Randomize passes, as does one sent in the same request as a pick.
  if (!fields.empty() && std::ranges::any_of(old_queue, is_profile_refresh)) {
    return std::string(
        "Randomize is already waiting for this account's next visit and would replace this "
        "choice. Pick again after it has run.");
  }
  // The first entry that fails the ownership check refuses the whole request, before anything is
  // written.
  for (const DynValue& entry : entries) {
    if (auto message = roster::profile_edit_owned_check(state, entry)) {
      return fmt::format("Not queued - {}.", *message);
    }
  }
  std::vector<std::string> replaced;
  for (const DynValue& entry : old_queue) {
    const std::string field = activities::profile_file_set_field(entry);
    // Removal goes by id, so an entry without a text id cannot be named for dropping and stays.
    if (field.empty() || !entry["id"].is_string()) continue;
    // A Randomize supersedes the queued picks of every field, a pick only those of its own field.
    // With picks for two fields waiting, a new pick for the first drops one entry and a Randomize
    // drops both.
    if (refresh || std::ranges::find(fields, field) != fields.end()) {
      replaced.push_back(entry["id"].text());
    }
  }
  return replaced;
}

// One locked update drops the superseded profile entries and appends the new ones, so that an
// append refused at the cap loses nothing.
DynArray queue_replace_and_append(const SocialRoutesContext& context, std::string_view slug,
                                  const std::vector<std::string>& replaced,
                                  const DynArray& entries) {
  // The ids come from an earlier read outside this update. They are matched by id against the
  // state as it is now, so an entry queued in between keeps its place.
  const DynValue stored = social_state_update(context, slug, [&](DynValue& state) {
    for (const std::string& id : replaced) {
      // The state is moved out and must be assigned back in the same statement; the second half of
      // the result, the count, is not needed here.
      state = activities::social_queue_remove_id(std::move(state), id).first;
    }
    DynArray merged =
        activities::social_queue_merge(activities::social_queue_entries(state), entries);
    // The cap is tested after the removals, so on a full queue a pick can still take the place of
    // the one it supersedes. Exactly the cap is allowed. By now the removals have changed the
    // state, so the update has to be left by a throw, not by a plain return.
    if (merged.size() > activities::kSocialQueueCap) throw QueueFull{};
    state.set("social_queue", std::move(merged));
  });
  const DynValue& queue = stored["social_queue"];
  return queue.is_array() ? queue.items() : DynArray{};
}

// Takes the request as a whole or not at all: all entries are built and the profile rules checked
// before the single update, so one refused action leaves the queue as it was. A visit is started
// only after the queue is stored, so that it can find the new entries.
DynObject api_social_queue(SocialRoutesContext& context, const RouteCall& call) {
  const DynValue body = call.body(kSocialQueueRequest).values();
  const std::string slug = slug_of(body["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  const DynValue& actions = body["actions"];
  if (!actions.is_array() || actions.items().empty()) return social_refusal("no actions given");

  // One time for the whole request, so its entries share the same moment.
  const double now = context.clock.now();
  DynArray entries;
  for (const DynValue& action : actions.items()) {
    auto entry = action_entry(context, action, now);
    if (auto* refusal = std::get_if<std::string>(&entry)) return social_refusal(*refusal);
    entries.push_back(std::move(std::get<DynValue>(entry)));
  }
  auto replaced = profile_replacements(context, slug, entries);
  if (auto* refusal = std::get_if<std::string>(&replaced)) return social_refusal(*refusal);

  DynArray queue;
  try {
    queue = queue_replace_and_append(context, slug, std::get<0>(replaced), entries);
  } catch (const QueueFull&) {
    return social_refusal(
        fmt::format("at most {} actions can wait on one account", activities::kSocialQueueCap));
  }
  // Stays "not started" with an empty note when no run was asked for. A run that cannot start does
  // not undo the queueing: the reply is still a success, and the note says why.
  SocialRunStart run;
  // Only the JSON value true, as sent: the record would have taken 1 or "true" for it too.
  const DynValue& asked = call.body_object()["run_now"];
  if (asked.is_bool() && asked.truthy()) run = social_run_now(context, slug);
  return social_success(
      {{"queue", std::move(queue)}, {"started", run.started}, {"note", run.note}});
}

// Does not look at the queue first. A visit that cannot start is still answered as a success, with
// started false and the reason in the note.
DynObject api_social_run(SocialRoutesContext& context, const RouteCall& call) {
  const std::string slug = slug_of(call.body(kSocialSlugRequest)["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  const SocialRunStart run = social_run_now(context, slug);
  return social_success({{"started", run.started}, {"note", run.note}});
}

DynObject api_social_cancel(SocialRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kSocialCancelRequest);
  const std::string slug = slug_of(body["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  // slug_of serves here as "the text or else empty"; an id left out of the body is empty by the
  // model's default.
  const std::string id = slug_of(body["id"]);
  // Filled in by the callback, which has no return value of its own. A count of 0 is answered as a
  // success too.
  size_t dropped = 0;
  social_state_update(context, slug, [&](DynValue& state) {
    auto [changed, count] = activities::social_queue_remove_id(std::move(state), id);
    state = std::move(changed);
    dropped = count;
  });
  const DynValue after = context.states.account_state_read(slug);
  const DynValue& stored = after["social_queue"];
  DynArray queue;
  // The entry is already gone at this point, so a stored queue that cannot be read as a list is
  // shown as empty instead of failing the request.
  if (stored.truthy()) queue = attempt([&] { return py_list(stored); }).value_or(DynArray{});
  return social_success({{"dropped", static_cast<i64>(dropped)}, {"queue", std::move(queue)}});
}

DynObject api_social_settings(SocialRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kSocialSettingsRequest);
  const std::string slug = slug_of(body["slug"]);
  if (auto refusal = social_account_refusal(context, slug)) return *refusal;
  DynObject changes;
  // A switch that is null or was left out is not put into the changes, so its stored value stays.
  for (const std::string_view key : {"auto_donate", "team_auto", "run_claim"}) {
    if (body[key].is_bool()) changes.set(key, body[key]);
  }
  const DynValue& item = body["request_item"];
  if (!item.is_null()) {
    const std::optional<i64> id = item.as_int();
    // 0 is accepted without asking whether it is a requestable item; any other number has to be
    // one. The refusal comes before the merge, so switches sent along with a bad item are not
    // saved either.
    if (!item.is_int() || !id || (*id != 0 && !activities::club_item_requestable(*id))) {
      return social_refusal("that item cannot be requested from a club");
    }
    changes.set("request_item", *id);
  }
  // A body with only a slug writes nothing and simply reads the settings back.
  if (!changes.empty()) context.store.account_social_merge(slug, changes);
  // Worked out after the merge, so the reply shows the settings as they now apply.
  const activities::AccountVisitPlan plan =
      activities::account_visit_plan(context.store, slug, *context.settings.snapshot());
  return social_success({{"settings", activities::social_settings_json(plan)}});
}

}  // namespace

const RequestModel kSocialSlugRequest{{"slug", kText}};
const RequestModel kSocialCancelRequest{{"slug", kText}, {"id", kText, ""}};
// The switches default to null and not to false, so that the route can tell "not sent" from
// "turned off".
const RequestModel kSocialSettingsRequest{{"slug", kText},
                                          {"auto_donate", nullable(kBool), DynValue()},
                                          {"request_item", nullable(kInt), DynValue()},
                                          {"team_auto", nullable(kBool), DynValue()},
                                          {"run_claim", nullable(kBool), DynValue()}};
// Must stay above kSocialQueueRequest, which uses it while it is being built: constants of one
// source file are initialised in the order they are defined.
const RequestModel kSocialAction{{"kind", kText}, {"args", kObject, DynObject{}}};
const RequestModel kSocialQueueRequest{{"slug", kText},
                                       {"actions", list_of(record_of(kSocialAction)), DynArray{}},
                                       {"run_now", kBool, false}};

// Asks for the busy text first and calls for the visit only when that is empty. Each way of not
// starting yields a note, the visit's own detail where it gives one.
SocialRunStart social_run_now(const SocialRoutesContext& context, const std::string& slug) {
  if (std::string busy = account_busy_text(context); !busy.empty()) return {false, busy};
  const DynValue reply = context.visit_accounts_now(DynArray{slug});
  if (!reply.is_object()) return {false, "the visit could not start"};
  if (reply["success"].truthy()) return {true, ""};
  if (reply["detail"].truthy()) return {false, py_str(reply["detail"])};
  return {false, "the visit could not start"};
}

void add_social_queue_routes(RouteTable& table, SharedSocialContext context) {
  table.add_shared(Dialect::Automation, std::move(context),
                   {ROUTE(POST, "/api/social/queue", api_social_queue),
                    ROUTE(POST, "/api/social/run", api_social_run),
                    ROUTE(POST, "/api/social/cancel", api_social_cancel),
                    ROUTE(POST, "/api/social/settings", api_social_settings)});
}

}  // namespace velmor::web
