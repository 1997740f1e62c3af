/*
 * Plays the two ends of a social visit for the tests. The request method stands in for the
 * network: it passes calls to the in-process game and throws scripted or random faults before or
 * after the game acts. The visit method builds a fresh context from the saved state, runs the
 * actions and then folds the outcome back into that state. Whatever must last from one visit to
 * the next therefore goes through the saved state, not through the context.
 */
#include "activities/social/actions/social_practice.h"

#include "activities/social/actions/social_action_run.h"
#include "activities/social/common/social_values.h"
#include "core/value/value.h"
#include "game/api/game_error.h"
#include "practice/social/social_calls.h"

namespace velmor::activities {

DynValue PracticeSocialApi::request(game::Endpoint endpoint, DynValue arguments) {
  const std::string key(endpoint.key);
  // Recorded before any fault is thrown, so the list also holds calls that never reached the game.
  calls.push_back({key, arguments});
  call_days.push_back(social_day_text(static_cast<double>(game_.now())));
  std::optional<Fault> fault;
  if (auto found = faults_.find(key); found != faults_.end() && !found->second.empty()) {
    fault = found->second.front();
    found->second.pop_front();
  }
  // Scripted faults come first, and the generator is not drawn from for those calls or for "load".
  // An added or removed call therefore shifts all later random faults of the same seed.
  if (!fault && fault_random_ && key != "load" && fault_random_->unit() < fault_share_) {
    // The remainder is 0 to 2, so Stopped, the fourth value, is never drawn at random.
    fault = static_cast<Fault>(fault_random_->next_u32() % 3);
  }
  // A scripted answer wins over a fault: both are taken from their queues by this call, but the
  // fault is not thrown and the game is not called.
  if (auto found = answers_.find(key); found != answers_.end() && !found->second.empty()) {
    DynValue whole = DynObject{{"data", std::move(found->second.front())}};
    found->second.pop_front();
    return whole;
  }
  if (fault == Fault::BusyUnsent) throw game::api_error(208, key);
  if (fault == Fault::Stopped) throw game::CallStopped();
  // The order around this call gives the faults their meaning: those above leave the game
  // unchanged, those below throw after it acted.
  practice::Reply reply = game_.call(practice::kPracticeViewerId, key, arguments);
  if (fault == Fault::BusyApplied) throw game::api_error(208, key);
  if (fault == Fault::LostApplied) {
    throw game::GameApiError(game::GameApiError::Type::TransportRejected, "Network error");
  }
  if (reply.code != practice::kSuccess) throw game::api_error(reply.code, key);
  DynValue whole = DynObject{{"data", std::move(reply.data)}};
  // Reached only on success, so after a lost or busy reply the held resources still show the
  // amounts from before the call.
  game::resource_info_merge(held, whole["data"]);
  return whole;
}

SocialPractice::SocialPractice() {
  api.viewer = practice::kPracticeViewerId;
  api.load();
}

SocialVisitContext& SocialPractice::visit(std::optional<DynArray> actions) {
  const DynValue saved = state();
  // Replaces the context of the previous visit, so a reference returned by an earlier visit() must
  // not be used for its results any more.
  context.emplace(api, false, states, catalog, clock, random);
  context->slug = "main";
  context->plan = plan;
  context->accounts = accounts;
  context->viewer_id = practice::kPracticeViewerId;
  context->today = social_day_text(clock.now());
  context->home = api.load();
  context->log = [this](std::string_view level, std::string_view line) {
    log.push_back(fmt::format("{} {}", level, line));
  };
  const DynValue& tried = saved["club_donate_tried"];
  // Ids tried on another game day are left out, so those requests may be tried again.
  if (json_value_eq(tried["day"], DynValue(context->today))) {
    for (const DynValue& id : tried["ids"].items()) context->tried_ids.insert(py_int(id));
  }
  context->stop_requested = [this] { return stop(); };
  if (!actions) actions = saved["social_queue"].items();
  // If this throws, the update below does not run and the queue stays as it was.
  social_action_run(*context, *actions);

  SocialVisitContext& ran = *context;
  states.account_state_update("main", [&](DynValue& stored) {
    DynArray kept;
    for (DynValue entry : stored["social_queue"].items()) {
      // Busy is tested before finished, so an entry in both lists is kept for a retry. An entry in
      // neither list was not dealt with and stays unchanged.
      if (action_id_listed(ran.busy_actions, entry["id"])) {
        entry.set("busy_retry", 1);
      } else if (action_id_listed(ran.finished_actions, entry["id"])) {
        continue;
      }
      kept.push_back(std::move(entry));
    }
    stored.set("social_queue", std::move(kept));
    DynObject paused =
        stored["social_paused"].is_object() ? stored["social_paused"].members() : DynObject{};
    paused.update(ran.pauses);
    stored.set("social_paused", std::move(paused));
    // Without a new schedule the saved one stays, so a drawn delay is not drawn again at each
    // visit.
    if (ran.club_request_next) stored.set("club_request_next", *ran.club_request_next);
    for (const DynValue& entry : ran.new_log_entries) stored.slot("social_log").push(entry);
    stored.set(
        "club_donate_tried",
        DynObject{{"day", ran.today},
                  {"ids", DynValue(std::vector<i64>(ran.tried_ids.begin(), ran.tried_ids.end()))}});
  });
  return ran;
}

void SocialPractice::queue(DynArray actions) {
  states.account_state_update("main", [&](DynValue& stored) {
    for (DynValue& action : actions) stored.slot("social_queue").push(std::move(action));
  });
}

// Covers all visits so far, because visit() only appends to the log.
std::vector<std::string> SocialPractice::messages() const {
  std::vector<std::string> texts;
  const DynValue saved = state();
  for (const DynValue& entry : saved["social_log"].items())
    texts.push_back(entry["message"].text());
  return texts;
}

void SocialPractice::scene(const DynValue& changes) {
  practice::social_edit(game.state(), game.account(), changes, game.now());
}

int SocialPractice::open_request(i64 viewer_id, int item_id) {
  // Goes straight to the game, so it meets no fault and does not appear among the recorded calls.
  const practice::Reply opened =
      game.call(viewer_id, "club_request_item", DynObject{{"item_id", item_id}});
  EXPECT_EQ(opened.code, practice::kSuccess);
  return opened.data["request_id"].as_int().value_or(0);
}

}  // namespace velmor::activities
