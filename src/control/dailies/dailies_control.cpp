/*
 * Runs the dailies on a started thread or on the caller's own, and reads back what the run
 * publishes. Both ways keep one order: `dailies_run_begin` claims `env_.status`, the work registry
 * is told, then `run_dailies` works through the request. Stop requests and status reads reach the
 * run through that same `env_.status`. Reward claims go another way: they build a claim API over
 * the live game and take the rest from `claim_hooks`.
 */
#include "control/dailies/dailies_control.h"

#include "core/log/log.h"
#include "core/time/date_time.h"

namespace velmor::control {
namespace {

constexpr Logger kLog("dailies");

}  // namespace

DailiesControl::DailiesControl(WorkRegistry& work, activities::DailiesRunnerServices services,
                               ThreadStart start_thread)
    : work_(work), services_(std::move(services)), start_thread_(std::move(start_thread)) {
  // The default start puts the thread into `threads_`, which the destructor joins. The run's body
  // captures `this`, so a start passed in by the caller has to see its body finished before this
  // object goes.
  if (!start_thread_) {
    start_thread_ = [this](std::string name, std::function<void()> body) {
      threads_.start(std::move(name), std::move(body));
    };
  }
}

DailiesControl::~DailiesControl() {
  // The stop comes before the join; the other way round, the destructor would sit through the
  // whole run.
  env_.status.stop_request();
  threads_.join_all();
}

bool DailiesControl::dailies_thread_start(const activities::DailiesRunRequest& request,
                                          bool run_social) {
  if (!activities::dailies_run_begin(env_.status)) return false;
  // The thread body is a `std::function`, whose target must be copyable. With a shared pointer,
  // its copies and the catch block below all hold the one registration.
  auto registration = std::make_shared<WorkRegistration>(work_.work_register(WorkKind::Dailies));
  try {
    start_thread_("dailies", [this, request, run_social, registration]() mutable {
      activities::run_dailies(services_, env_, request, run_social);
      registration.reset();
    });
  } catch (const Error& error) {
    const std::string failure = std::string("the dailies run could not start: ") + error.what();
    kLog.error("{}", failure);
    // The status is already claimed here, so the run still has to pass through `run_dailies` to be
    // released. The stop is set first, so that the default request is not carried out on this
    // thread.
    env_.status.stop_request();
    activities::run_dailies(services_, env_, activities::DailiesRunRequest{}, run_social);
    registration.reset();
    throw runtime_error(failure);
  }
  return true;
}

bool DailiesControl::dailies_run_here(const activities::DailiesRunRequest& request) {
  if (!activities::dailies_run_begin(env_.status)) return false;
  const WorkRegistration registration = work_.work_register(WorkKind::Dailies);
  activities::run_dailies(services_, env_, request, false);
  return true;
}

DynObject DailiesControl::dailies_status_read() const {
  DynObject status;
  {
    const auto progress = env_.status.progress->lock();
    DynArray log;
    for (const auto& line : progress->log) {
      log.push_back(DynObject{{"ts", line.time}, {"level", line.level}, {"msg", line.message}});
    }
    // The progress lock ends with this block, before the summary lock is taken. The two are not
    // held together, so the parts of one answer may come from slightly different moments.
    status = DynObject{{"running", progress->running},   {"task", progress->task},
                       {"log", std::move(log)},          {"results", progress->results},
                       {"finished", progress->finished}, {"error", progress->issues}};
  }
  const auto summary = env_.status.summary->lock();
  // A missing claim or an empty list of attempts leaves its key out of the answer instead of
  // setting it to null.
  if (summary->claim) status.set("claim", *summary->claim);
  if (!summary->attempts.empty()) status.set("last_attempts", summary->attempts);
  return status;
}

activities::ClaimHooks DailiesControl::claim_hooks() const {
  // The clock is read once, so that `day` and `now` agree even when the game day changes during
  // the call. If no day can be worked out, `day` is empty.
  const double now = services_.clock.now();
  return {.day = attempt([&] { return game_day_of(now); }).value_or(""),
          .sink = services_.accounts,
          .notifier = services_.notifier,
          .item_names = services_.item_names.text_data_names(),
          .now = now};
}

DynObject DailiesControl::claim_rewards_manual() {
  const std::shared_ptr<game::GameApi> api = services_.game();
  activities::GameClaimApi claims(*api);
  const activities::ClaimRequest request{.source = "manual", .viewer_id = api->viewer_id()};
  DynValue result = activities::claim_rewards_flow(claims, claim_hooks(), request);
  return std::move(*result.as_object());
}

std::optional<DynValue> DailiesControl::claim_rewards_due(std::string source,
                                                          const activities::ClaimLog& log) {
  const std::shared_ptr<game::GameApi> api = services_.game();
  activities::GameClaimApi claims(*api);
  const activities::ClaimRequest request{.source = std::move(source),
                                         .viewer_id = api->viewer_id()};
  // `false` keeps the check for a claim being due; `api` stays in scope because `claims` works on
  // the object it points to.
  return activities::claim_rewards_if_due(claims, claim_hooks(), request, false, log);
}

std::string DailiesControl::dailies_task() const { return env_.status.progress->lock()->task; }

}  // namespace velmor::control
