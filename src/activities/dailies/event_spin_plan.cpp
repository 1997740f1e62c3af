/*
 * Turns an account's stored state, the day and the run's roll into a decision on the story event.
 * event_now_take works on the request: it consumes a queued press through the state store and may
 * narrow the run to the event. event_spin_plan_prepare works on the run: it loads the event data
 * and the account's history, draws a plan when a roulette is running, and stores it as a value.
 * The draw seeds its generator from the account label and the day, then passes the drawn numbers
 * to deferred, which weighs them against earlier sittings.
 */
#include "activities/dailies/event_spin_plan.h"

#include <algorithm>
#include <cmath>

#include "activities/dailies/daily_race_day.h"
#include "activities/dailies/story_event_state.h"
#include "core/log/log.h"
#include "core/random/chacha_random.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "core/value/key_hash.h"
#include "core/value/value.h"
#include "data/queries/story_events.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("dailies");

constexpr double kSecondsPerDay = 86'400;
// Later sittings of a day need a roll well below the day's threshold.
constexpr double kLaterSittingShare = 0.4;
constexpr char kSeedSeparator = '\xff';

std::string slug_of(const AccountSink& accounts, i64 viewer_id) {
  return accounts.account_slug_for_viewer
             ? accounts.account_slug_for_viewer(std::max<i64>(viewer_id, 0))
             : std::string();
}

// A missing reader, a failed read and a state that is not an object all give an empty object, so
// callers see an account with no history.
DynValue state_of(const AccountSink& accounts, const std::string& label) {
  if (!accounts.state_read) return DynObject{};
  std::optional<DynValue> state = attempt([&] { return accounts.state_read(label); });
  return state && state->is_object() ? std::move(*state) : DynValue(DynObject{});
}

// Needs the plan's gap, threshold and cap filled in already. The gap test comes first, so a recent
// spin holds the coins back even on the roulette's last day; after that, less than a day remaining
// ends the waiting.
bool deferred(const SpinPlanInputs& inputs, const EventSpinPlan& plan) {
  const double remaining = static_cast<double>(inputs.roulette_end) - inputs.now;
  const DynValue& seen = inputs.seen ? *inputs.seen : DynValue::null();
  if (const auto spin_at = seen["spin_at"].as_number();
      spin_at && inputs.now - *spin_at < plan.gap_seconds) {
    return true;
  }
  if (remaining < kSecondsPerDay) return false;
  const DynValue& day = seen["spin_day"];
  const std::optional<double> sittings = spin_sittings_read(seen);
  if (day.is_string() && *day.as_string() == inputs.today && sittings &&
      saturating_int(*sittings) != 0) {
    if (saturating_int(*sittings) >= plan.sittings_cap) return true;
    // With a threshold of 0.6, the day's first sitting needs a roll under 0.6 and a later one a
    // roll under 0.24.
    return inputs.roll >= kLaterSittingShare * plan.spin_threshold;
  }
  return inputs.roll >= plan.spin_threshold;
}

DynValue plan_value(const EventSpinPlan& plan) {
  return DynObject{{"prepared", plan.prepared},
                   {"defer", plan.defer},
                   {"sittings_cap", plan.sittings_cap},
                   {"spin_threshold", plan.spin_threshold},
                   {"gap_seconds", plan.gap_seconds},
                   {"spend_fraction", plan.spend_fraction},
                   {"keep", plan.keep}};
}

}  // namespace

EventNowTake event_now_take(const AccountSink& accounts, i64 viewer_id,
                            const DailiesRunRequest& request) {
  EventNowTake take{.request = request};
  const std::string slug = slug_of(accounts, viewer_id);
  if (slug.empty() || !text_len_ok(slug) || !accounts.state_update) return take;
  const DynValue state = state_of(accounts, slug);
  // This read only spares an update when nothing is queued. Whether the press was taken is decided
  // inside the update, on the state as it is then.
  if (!event_run_queued_at(state)) return take;
  bool taken = false;
  try {
    accounts.state_update(slug,
                          [&](DynValue& current) { taken = event_run_request_take(current); });
  } catch (const Error& error) {
    kLog.warn("couldn't take the waiting Run event now press: {}", error.what());
    return take;
  }
  if (!taken) return take;
  take.run_event_now = true;
  // A request that already has event_now set is passed on as it is.
  if (!request.settings["event_now"].truthy()) take.request = event_only_request(request);
  return take;
}

EventSpinPlan event_spin_plan_draw(const SpinPlanInputs& inputs) {
  std::string seed_bytes = inputs.account_label;
  // The byte 0xff does not occur in valid UTF-8 text, so the label and day cannot run together
  // into the seed of another pair.
  seed_bytes += kSeedSeparator;
  seed_bytes += inputs.today;
  seed_bytes += kSeedSeparator;
  ChaChaRandom random(sip_hash_13(seed_bytes, 0, 0));

  EventSpinPlan plan{.prepared = true};
  // The order of the draws is part of the result: moving or adding one changes the values after it
  // for the same account and day.
  const double u = random.unit();
  plan.spin_threshold = random.uniform(0.45, 0.9);
  plan.gap_seconds = random.uniform(3, 7) * 3'600;
  plan.spend_fraction = random.uniform(0.72, 0.95);
  const double remaining = static_cast<double>(inputs.roulette_end) - inputs.now;
  // Drawn last because it is conditional. Skipping it on the final day leaves the other numbers as
  // they were.
  plan.keep = remaining < kSecondsPerDay ? 0 : random.range_inclusive(5, 20);
  // For example, u = 0.75 gives a cap of 2; values under 0.6 give 1, and those from 0.9 up give 3.
  plan.sittings_cap = u < 0.6 ? 1 : u < 0.9 ? 2 : 3;
  plan.defer = deferred(inputs, plan);
  // Applied after deferred, so it overrides the gap, the cap and the roll alike.
  if (inputs.spin_all) {
    plan.defer = false;
    plan.keep = 0;
    plan.spend_fraction = 1.0;
  }
  return plan;
}

void event_spin_plan_prepare(const AccountSink& accounts, DailiesRunContext& run) {
  const DynObject& settings = run.settings;
  if (!settings["event_chores"].truthy() && !settings["event_spin_all"].truthy()) return;
  const data::StoryEventData story =
      run.master_mdb_path ? data::story_events_read(*run.master_mdb_path) : data::StoryEventData{};
  const std::string slug = slug_of(accounts, run.viewer_id);
  // Without a slug the viewer id, raised to at least 0, serves as both the state key and the seed
  // label.
  const std::string label = slug.empty() ? std::to_string(std::max<i64>(run.viewer_id, 0)) : slug;
  const DynValue state = state_of(accounts, label);
  const DynValue& seen = state["event_chores_seen"];
  run.refused_episodes = stories_refused_today(seen, run.today());

  // With no roulette running this plan is stored as it stands: prepared, not deferred, and with
  // its numbers at zero.
  EventSpinPlan plan{.prepared = true};
  const double now = run.now();
  const auto running = data::master_rows_group(story.roulettes, saturating_int(now));
  if (!running.empty()) {
    // A missing roll counts as 1.0, above the whole threshold range of 0.45 to 0.9, so such a run
    // waits unless the last day or event_spin_all lets it spin.
    const DynValue& roll = settings["event_chores_roll"];
    plan = event_spin_plan_draw(SpinPlanInputs{.account_label = label,
                                               .today = run.today(),
                                               .now = now,
                                               .roulette_end = running.front().end_date,
                                               .roll = roll.as_number().value_or(1.0),
                                               .spin_all = settings["event_spin_all"].truthy(),
                                               .seen = seen.is_object() ? &seen : nullptr});
  }
  run.event_plan = plan_value(plan);
}

}  // namespace velmor::activities
