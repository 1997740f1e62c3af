/*
 * Turns a finished career or a banked session into a history record, appends it to the run history
 * and adds its fans to the game day's tally. In both paths the append's answer, new or already
 * held, decides whether the fans count. The paths part on failure: a finished career logs a failed
 * append and carries on to its fans, while a banked session passes the error to its caller and
 * counts nothing. Only finished careers are also ranked among the best runs.
 */
#include "control/session/career_recorder.h"

#include "accounts/home/card_names.h"
#include "career/start/start_context.h"
#include "core/log/log.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/lookup/game_data_lookup.h"
#include "services/history/career_summary.h"
#include "services/history/it_run_record.h"

namespace velmor::control {
namespace {

constexpr Logger kLog("console");

void log_history_failure(const Error& error) {
  kLog.info("run history persist failed: {}", error.message());
}

// The best-runs entry renames one value: the record's rank_score becomes score. The six keys in
// the loop keep their names.
DynValue run_entry_of(const DynValue& record) {
  DynObject entry{{"run_id", record["run_id"]},
                  {"card_id", record["card_id"]},
                  {"score", record["rank_score"]}};
  for (const char* key : {"grade", "rank_label", "trainee", "preset", "fans", "scenario_id"}) {
    entry.set(key, record[key]);
  }
  return entry;
}

}  // namespace

// The rank label callback holds this and reads rank_thresholds_, so the thresholds must be
// declared before history_, to be built first and destroyed last, and the recorder must stay at
// one address.
CareerRecorder::CareerRecorder(career::StartContext& context, std::string profile_name)
    : context_(context),
      profile_name_(std::move(profile_name)),
      rank_thresholds_(context.game_data.holder(), data::rank_thresholds_load),
      history_(
          context.runtime_folder, context.clock,
          [this](i64 score) { return data::rank_label_of(score, *rank_thresholds_.current()); }),
      daily_fans_(context.runtime_folder) {}

std::optional<i64> CareerRecorder::record(const career::FinishedCareer& career) {
  // Starts true so that a career whose record can't be built still adds its fans. Only an append
  // that finds the run already held turns it false, and then 0 is added, which still yields the
  // day's answer.
  bool is_new = true;
  try {
    // If the build throws, neither the history nor the best runs are touched, and control goes on
    // to the fans.
    const DynValue record = history_record_of(career);
    is_new = persist_run_history(record);
    rank_among_best_runs(record);
  } catch (const Error& error) {
    log_history_failure(error);
  }
  // A career filed twice adds its fans once.
  return daily_fans_.daily_fans_add(is_new ? career.status["last_fans"] : DynValue(0),
                                    game_day_of(context_.clock.now()), profile_name_);
}

DynValue CareerRecorder::history_record_of(const career::FinishedCareer& career) const {
  const std::string slug = py_str_or_empty(context_.settings.get("active_instance_slug"));
  const data::GameDataLookup lookup = context_.accounts.lookup();
  return services::career_summary_build(
      {.ended_at = context_.clock.now(),
       .profile = profile_name_,
       .account = slug,
       .account_label = py_str_or(context_.accounts.store.account_by_slug(slug)["label"], slug),
       .preset_name = career.preset_name,
       .preset = context_.presets.get_cached(career.preset_name),
       .run_info = context_.note.copy().run_info,
       .trainee_name_of =
           [&](const DynValue& id) { return accounts::card_display_name(lookup, id); },
       .rank_label_of = [this](i64 score) { return history_.rank_label_of(score); }},
      career.status);
}

bool CareerRecorder::record_banked_session(const DynValue& report) {
  // Taken before the filing. If the day can't be told it stays empty, and the session is still
  // filed but its fans are not counted.
  std::optional<std::string> game_day;
  try {
    game_day = game_day_of(context_.clock.now());
  } catch (const Error&) {
  }
  const std::string slug = py_str_or_empty(context_.settings.get("active_instance_slug"));
  // The slug stands in as the label when the account lookup fails or the account's label is empty.
  std::string label = slug;
  if (!slug.empty()) {
    try {
      const DynValue account = context_.accounts.store.account_by_slug(slug);
      if (account["label"].truthy()) label = py_str(account["label"]);
    } catch (const Error&) {
    }
  }
  const data::GameDataLookup lookup = context_.accounts.lookup();
  bool stored = false;
  try {
    const DynValue record = services::it_run_record_build(
        report, {.stamp = format_time(utc_time_of(context_.clock.now()), "%Y-%m-%dT%H:%M:%SZ"),
                 .profile = profile_name_,
                 .account = slug,
                 .account_label = label,
                 .trainee_name_of = [&](const DynValue& id) {
                   return accounts::card_display_name(lookup, id);
                 }});
    stored = history_.career_runs_append(record);
  } catch (const Error& error) {
    kLog.info("independent run history persist failed: {}", error.message());
    throw;
  }
  if (stored && game_day) {
    // A missing or empty fans value counts as 0; one that can't be read as a whole number adds
    // nothing.
    if (const auto fans = try_int(report["fans"].truthy() ? report["fans"] : DynValue(0))) {
      daily_fans_.daily_fans_add(*fans, *game_day, profile_name_);
    }
  }
  return stored;
}

bool CareerRecorder::persist_run_history(const DynValue& record) try {
  return history_.career_runs_append(record);
} catch (const Error& error) {
  log_history_failure(error);
  // A failed append counts as new, so the career is still ranked and its fans still added.
  return true;
}

// Catches its own errors so that they are logged as a session records failure and not, by the
// catch in record, as a history one.
void CareerRecorder::rank_among_best_runs(const DynValue& record) try {
  context_.run_state.session()->store.record_run(run_entry_of(record), context_.clock.now());
} catch (const Error& error) {
  kLog.info("session records update failed: {}", error.message());
}

}  // namespace velmor::control
