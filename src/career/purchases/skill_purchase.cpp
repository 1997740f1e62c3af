/*
 * Runs a skill purchase from the first checks to the bookkeeping after it. Both public purchase
 * functions go through run_purchase, which differs only in the buyer call it is given: it refuses
 * while the career is blocked, prepares this purchase's settings, lets the buyer work with timed
 * tools, then records the attempts, reloads the state and books what was learned. The caller's
 * state is replaced only when the buyer answers a result.
 */
#include "career/purchases/skill_purchase.h"

#include <utility>

#include "career/events/pending_events.h"
#include "career/events/reward_texts.h"
#include "career/evolution/evolution_status.h"
#include "career/purchases/purchase_records.h"
#include "career/purchases/purchase_timing.h"
#include "career/purchases/turn_record.h"
#include "career/racing/race_target.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "career/turn/blocked_state.h"
#include "core/scope_exit.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/skill_pick/skill_list_rebuilder.h"
#include "roster/skill_purchase/skill_buyer.h"
#include "roster/skills/learn_lists.h"

namespace velmor::career {
namespace {

class PauseTools final : public roster::PurchaseClock {
 public:
  explicit PauseTools(CareerRunner& runner) : runner_(runner) {}

  void sleep_seconds(double seconds) override {
    // The time that passed by the clock is added, not the requested `seconds`, so that subtracting
    // pauses from the buying time stays right when a sleep runs shorter or longer than asked.
    const double start = runner_.clock.monotonic();
    runner_.clock.sleep(seconds);
    paused_seconds_ += runner_.clock.monotonic() - start;
  }
  double uniform(double low, double high) override { return runner_.rng.uniform(low, high); }

  double paused_seconds() const { return paused_seconds_; }

 private:
  CareerRunner& runner_;
  double paused_seconds_ = 0;
};

i64 career_state_turn(const DynValue& state) {
  // A state without a readable turn gives 0, which the slow log prints as "?".
  return py_dict_get(state, "data").get("chara_info").get("turn").as_int().value_or(0);
}

void skill_settings_adjust(CareerRunner& runner, const DynValue& state, DynValue& settings,
                           i64 turn) {
  if (!runner.skill_lists) return;
  // `settings` is replaced only if the rebuilder answers something; otherwise the purchase goes on
  // with the overlaid settings as they are.
  auto rebuilt = runner.skill_lists->rebuild(state, settings);
  if (!rebuilt) return;
  settings = std::move(rebuilt->preset);
  if (rebuilt->message) turn_detail_log(runner, "skills", turn, *rebuilt->message);
}

void skill_attempt_record(CareerRunner& runner, const DynValue& state, const DynValue& attempt) {
  capture_event(runner, "skills_attempt", state,
                DynObject{{"selected", list_or_empty(attempt, "selected")},
                          {"attempt", list_or_empty(attempt, "attempt")},
                          {"selected_total_cost", purchase_total_cost(attempt["selected"])},
                          {"attempt_total_cost", purchase_total_cost(attempt["attempt"])},
                          {"payload", list_or_empty(attempt, "payload")},
                          {"result", purchase_result_summary(attempt["result"])}});
}

// A failure leaves the state as the buyer gave it.
void reload_after_purchase(CareerRunner& runner, DynValue& state, const DynValue& settings,
                           i64 turn) {
  const double start = runner.clock.monotonic();
  try {
    // The assignment happens once the load has returned, so a load that throws Error leaves
    // `state` untouched. An Error from the turn record comes later and leaves the reloaded state
    // in place. The record has to follow the load, since it describes the state after the
    // purchase.
    state = career_state_load(runner, PendingEvents::Leave);
    turn_record_note_with(runner, state, settings);
  } catch (const Error& error) {
    kRunnerLog.warn("Skill phase reload failure: {}", error.what());
  }
  // Reached after a caught failure too, so a reload that was slow and then failed is still
  // reported. The time includes building the turn record.
  slow_reload_log(turn, runner.clock.monotonic() - start);
}

std::vector<std::string> learned_skill_names(const DynValue& skills, const DynArray& attempts) {
  std::vector<std::string> names;
  for (const DynValue& attempt : attempts) {
    // Only attempts answered "ok" taught anything; a refused one still lists its skills under
    // "attempt" and must not be counted as learned.
    if (!purchase_result_summary(attempt["result"])["ok"].truthy()) continue;
    for (const DynValue& skill : py_items(attempt["attempt"])) {
      if (skill["skill_id"].truthy())
        names.push_back(py_str(skill_name_value(skills, skill["skill_id"])));
    }
  }
  return names;
}

void book_purchase(CareerRunner& runner, const DynArray& attempts, i64 turn, i64 bought) {
  // The names and the time are fetched before the lock is taken, so that it is held only for the
  // status changes. Those happen under one lock, so a reader that takes it sees the count, the
  // last action and the turn details change together.
  const auto learned = learned_skill_names(runner.career.data->skill_data, attempts);
  const std::string time_text = runner.clock.time_text();

  const auto shared = runner.run_state.lock();
  DynObject& status = shared->status;
  // The count adds up over the career: 4 skills before and 2 bought now give 6, while
  // "last_action" names only the 2.
  status.set("skills_bought", py_int_or_zero(status["skills_bought"]) + bought);
  status.set("last_action", fmt::format("skills {}", bought));
  turn_detail_push(status, "skills", turn, std::to_string(bought), time_text);
  turn_detail_extend(status, turn, "skills_learned", learned);
}

DynValue skill_purchase_phase(CareerRunner& runner, roster::PurchaseResult result,
                              const DynValue& settings, i64 turn) {
  // Kept as a local list because the reload below files a turn record, which runs the buyer's
  // preview, and the booking afterwards still needs the attempts of this purchase.
  const DynArray attempts = runner.skill_buyer->attempts();
  for (const DynValue& attempt : attempts) skill_attempt_record(runner, result.state, attempt);
  // Attempts that bought nothing also lead to a reload, and so does a buyer that reread the state
  // without any attempt. Booking depends on `bought` alone.
  if (!attempts.empty() || runner.skill_buyer->state_reread()) {
    reload_after_purchase(runner, result.state, settings, turn);
  }
  if (result.bought > 0) book_purchase(runner, attempts, turn, result.bought);
  // A member of a parameter is not moved by a plain return, so without std::move the whole state
  // would be copied.
  return std::move(result.state);
}

// `buy` takes the buyer's tools and the turn's skill settings, and answers the result of the
// purchase if it made one. Then this answers true, and `state` is the state after it.
template <class Buy>
bool run_purchase(CareerRunner& runner, DynValue& state, std::string_view label, Buy buy) {
  if (runner.run_state.stop_requested()) return false;
  // Read before the purchase, because the `buy` of skill_purchase_buy moves the state away while
  // the log and the booking still need the turn.
  const i64 turn = career_state_turn(state);
  // The game sells nothing while an event waits or a minigame holds the career; the next step
  // clears them and buys then.
  if (unchecked_events_get(state) || blocked_state_test(reply_chara_info(state))) {
    kRunnerLog.debug("{} on turn {} waits: an event or a minigame is open", label, turn);
    return false;
  }
  DynValue settings = preset_skill_overlay(runner);

  SkillBuyTiming timing;
  // Each call answers the seconds since the previous one and starts the next lap. Readings of 10.0
  // at creation, then 10.4 and 12.9, give laps of 0.4 and 2.5. The calls must therefore stay in
  // the order of the phases they measure.
  auto next_lap = [&, last = runner.clock.monotonic()]() mutable {
    const double start = std::exchange(last, runner.clock.monotonic());
    return last - start;
  };
  skill_settings_adjust(runner, state, settings, turn);
  timing.skill_list_secs = next_lap();

  TimedCareerApi api(runner.api, runner.clock.source());
  PauseTools pauses(runner);
  const CareerEvolutions evolutions(runner);
  // The tools include a pointer to the local `evolutions`, so the buyer must not keep them beyond
  // this call. Requests have to go through `api` and sleeps through `pauses` to show up in the
  // timing.
  std::optional<roster::PurchaseResult> result = buy({api, pauses, &evolutions}, settings);
  timing.buy_secs = next_lap();
  timing.pause_secs = pauses.paused_seconds();
  timing.game_requests = api.calls();

  // Set up only after the buyer has returned, so an exception from the buyer leaves no report,
  // while one from the phase below still does. The lap it closes holds the recording of attempts,
  // the reload and the booking.
  const ScopeExit report([&] {
    timing.reload_secs = next_lap();
    skill_buy_slow_log(label, turn, timing);
  });
  if (result) state = skill_purchase_phase(runner, std::move(*result), settings, turn);
  // Moving the content out leaves the optional engaged, so this still tells whether there was a
  // result.
  return result.has_value();
}

}  // namespace

DynValue preset_skill_overlay(const CareerRunner& runner) {
  // Without a hook for the current preset this stays null, and the overlay is made from the run
  // settings and null.
  DynValue current;
  if (runner.hooks.current_preset) attempt([&] { current = runner.hooks.current_preset(); });
  return roster::skill_settings_overlay(runner.career.settings, current);
}

bool skill_purchase_before_decision(CareerRunner& runner, DynValue& state) {
  return run_purchase(runner, state, "skill purchase (before the decision)",
                      [&](const roster::CareerPurchaseTools& tools, const DynValue& settings) {
                        // `state` is passed without a move, so if the buyer answers nothing the
                        // caller goes on with the state it had.
                        return runner.skill_buyer->purchase_before_decision(tools, state, settings);
                      });
}

DynValue skill_purchase_buy(CareerRunner& runner, DynValue state, bool at_career_end) {
  run_purchase(runner, state, "skill purchase (skill_buyer.buy)",
               [&](const roster::CareerPurchaseTools& tools, const DynValue& settings) {
                 // The move happens only when the buyer is really called. If run_purchase turns
                 // back at its checks, `state` is still intact and is returned unchanged; after a
                 // purchase, run_purchase has put the new state into it.
                 return runner.skill_buyer->purchase(tools, std::move(state), settings,
                                                     at_career_end);
               });
  return state;
}

}  // namespace velmor::career
