#include "activities/independent_training/start/agenda_races.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "activities/independent_training/sessions/session_progress.h"
#include "activities/independent_training/start/clock_offset.h"
#include "activities/independent_training/start/session_plan.h"
#include "core/text/text.h"
#include "core/time/clock.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

// A trimmed Agenda's line names at most this many of the dropped races.
constexpr size_t kDroppedNamed = 8;

struct AgendaCounts {
  DynArray sent;
  DynArray dropped;
  i64 asked = 0;
  i64 kept = 0;
};

AgendaCounts agenda_counts(const ItStartPlan& plan, const DynValue& shape) {
  AgendaCounts counts;
  if (shape.is_object() && shape["race_array"].is_array())
    counts.sent = shape["race_array"].items();
  counts.dropped = races_outside_keys(plan.race_array, race_key_set(counts.sent));
  counts.asked = static_cast<i64>(plan.race_array.size());
  counts.kept = counts.asked - static_cast<i64>(counts.dropped.size());
  return counts;
}

// Races are marked refused only when the game plainly refused them: one dropped beside a kept
// free race, or several that it refused before.
void mark_refused(const ItAcceptedEnv& env, const ItStartPlan& plan, const AgendaCounts& counts) {
  if (!env.refused_races_hook) return;
  if (counts.dropped.empty()) {
    env.refused_races_hook({});
    return;
  }
  RaceKeys dropped;
  for (const DynValue& entry : counts.dropped) dropped.push_back(race_key(entry));
  const RaceKeys objectives = race_key_set(plan.objective_races);
  const RaceKeys sent = race_key_set(counts.sent);
  const bool free_race_kept =
      std::any_of(plan.race_array.begin(), plan.race_array.end(), [&](const DynValue& entry) {
        const RaceKey key = race_key(entry);
        return !race_keys_contain(objectives, key) && race_keys_contain(sent, key);
      });
  const bool all_refused_before =
      std::all_of(dropped.begin(), dropped.end(), [&](const RaceKey& key) {
        return std::find(env.refused_last_time.begin(), env.refused_last_time.end(), key) !=
               env.refused_last_time.end();
      });
  if (free_race_kept && (dropped.size() == 1 || all_refused_before))
    env.refused_races_hook(dropped);
}

DynValue agenda_summary(const ItAcceptedEnv& env, const ItStartPlan& plan,
                        const AgendaCounts& counts, const DynValue& selection) {
  RaceKeys counted;
  for (const DynValue& entry : counts.sent) {
    if (quiet_int(entry["program_id"]) != 0) counted.push_back(race_key(entry));
  }
  RaceKeys objectives = race_key_set(plan.objective_races);
  if (plan.debut_race && plan.debut_race->truthy()) {
    objectives.push_back(race_key(*plan.debut_race));
    std::sort(objectives.begin(), objectives.end());
  }
  const DynValue& split = selection.is_object() && selection["_agenda_split"].is_object()
                              ? selection["_agenda_split"]
                              : DynValue::null();
  static const data::RaceTables no_races;
  const data::RaceTables& table = env.races ? *env.races : no_races;
  const RaceKeys user = race_key_set_of_ids(split["user"], table);
  const RaceKeys g1 = race_key_set_of_ids(split["g1"], table);
  const RaceKeys other = race_key_set_of_ids(split["other"], table);
  i64 objective_count = 0, yours = 0, fill_g1 = 0, fill_other = 0;
  for (const RaceKey& key : counted) {
    if (race_keys_contain(objectives, key)) {
      ++objective_count;
    } else if (race_keys_contain(user, key)) {
      ++yours;
    } else if (race_keys_contain(g1, key)) {
      ++fill_g1;
    } else if (race_keys_contain(other, key)) {
      ++fill_other;
    } else {
      ++yours;
    }
  }
  const DynValue& start_chara =
      plan.payload["start_chara"].truthy() ? plan.payload["start_chara"] : DynValue::null();
  const double now = env.handle.clock ? env.handle.clock->now() : 0.0;
  const i64 borrowed = env.borrowed_card_slot ? env.borrowed_card_slot->load() : 0;
  return DynObject{
      {"total", static_cast<i64>(counted.size())},
      {"objectives", objective_count},
      {"yours", yours},
      {"fill_g1", fill_g1},
      {"fill_other", fill_other},
      {"fill_kind", split["kind"].truthy() ? DynValue(py_str(split["kind"])) : DynValue("")},
      {"asked", counts.asked},
      {"trimmed", counts.kept < counts.asked},
      {"card_id", quiet_int(start_chara["card_id"])},
      {"at", std::isfinite(now) ? DynValue(now) : DynValue()},
      {"support_card", borrowed != 0
                           ? borrowed
                           : quiet_int(start_chara["friend_support_card_info"]["support_card_id"])},
      {"scenario_id", quiet_int(start_chara["scenario_id"])},
  };
}

std::string trimmed_line(const ItAcceptedEnv& env, const ItStartPlan& plan,
                         const AgendaCounts& counts) {
  if (counts.kept == 0 && !plan.objective_races.empty()) {
    return fmt::format(
        "The game refused your {}-race schedule, so this session runs the mandatory debut race "
        "only. That should not happen: an Agenda is only refused over a race clashing with a "
        "mandatory race day (which Dovrel removes up front) or a race the game does not offer this "
        "trainee. Please report this schedule so the race data can be fixed.",
        counts.asked);
  }
  if (counts.kept == 0) {
    return fmt::format(
        "The game refused your {}-race schedule, so this session runs the mandatory debut race "
        "only. This scenario has no objective races, so the schedule could not be checked against "
        "a route beforehand - try fewer races, or ones the scenario actually offers.",
        counts.asked);
  }
  std::vector<std::string> labels;
  for (size_t at = 0; at < counts.dropped.size() && at < kDroppedNamed; ++at) {
    labels.push_back(race_label(env.races, &counts.dropped[at]["program_id"]));
  }
  if (counts.dropped.size() == 1) {
    return fmt::format(
        "The game refused the Agenda over exactly one race: {}. This session runs the other {}. "
        "That race likely clashes with a mandatory race day Dovrel's data missed, or isn't offered "
        "to this trainee - please report it so the race data can be fixed. Mandatory races are "
        "never dropped.",
        labels.front(), counts.kept);
  }
  const std::string more = counts.dropped.size() > kDroppedNamed
                               ? fmt::format(" (+{} more)", counts.dropped.size() - kDroppedNamed)
                               : "";
  return fmt::format(
      "Your full {}-race Agenda was refused, so this session runs {} of them. Left out: {}{} - "
      "these likely clash with mandatory race days Dovrel's data missed, or aren't offered to this "
      "trainee. Re-check them on the account's Training tab and please report which. Mandatory "
      "races are never dropped.",
      counts.asked, counts.kept, join(labels, ", "), more);
}

std::optional<double> servertime_of(const DynValue& reply) {
  const DynValue& headers = reply["data_headers"];
  if (!headers.truthy() || !headers.is_object()) return std::nullopt;
  const DynValue& servertime = headers["servertime"];
  if (!servertime.truthy()) return std::nullopt;
  if (servertime.is_string()) return try_float(DynValue(std::string(str_trim(servertime.text()))));
  if (servertime.is_bool()) return 1.0;
  return servertime.as_number();
}

// The offset between the server's time texts and its clock, from the session's start time.
void learn_clock_offset(ItAcceptedEnv& env, const DynValue& reply) {
  DynValue data = reply["data"].truthy() ? reply["data"] : reply;
  if (data.is_object() && data["data"].is_object()) data = DynValue(data["data"]);
  const DynValue& progress =
      data.is_object() && data["progress_info"].truthy() ? data["progress_info"] : DynValue::null();
  const auto start =
      it_server_time_parse(progress.is_object() ? progress["start_time"] : DynValue());
  const auto servertime = servertime_of(reply);
  if (!start || !servertime) return;
  const double offset = *start - *servertime;
  env.clock_offset = offset;
  env.clock_offset_learned = true;
  {
    auto status = env.handle.status->lock();
    status->clock_offset = offset;
    status->clock_offset_learned = true;
  }
  if (env.clock_offset_file) it_clock_offset_write(*env.clock_offset_file, offset);
}

i64 whole_minutes(double seconds) {
  const double minutes = std::floor(seconds / 60.0);
  if (std::isnan(minutes)) return 0;
  if (minutes >= 9.2233720368547758e18) return std::numeric_limits<i64>::max();
  if (minutes <= -9.2233720368547758e18) return std::numeric_limits<i64>::min();
  return static_cast<i64>(minutes);
}

}  // namespace

ItStartResult it_agenda_races(ItAcceptedEnv& env, const ItStartPlan& plan, const DynValue& shape,
                              i64 tp_cost, const DynValue& reply, const DynValue& selection) {
  if (env.note_accepted_cost) env.note_accepted_cost(tp_cost);
  const AgendaCounts counts = agenda_counts(plan, shape);
  mark_refused(env, plan, counts);
  it_plan_update(env.handle,
                 {.races_requested = counts.asked, .races_accepted = counts.kept, .tp = tp_cost});
  if (env.agenda_hook) env.agenda_hook(agenda_summary(env, plan, counts, selection));
  if (counts.kept < counts.asked) env.log.say(trimmed_line(env, plan, counts));
  if (tp_cost != plan.known_tp_cost) {
    env.log.say(fmt::format("Independent Training costs {} TP right now, not {}.", tp_cost,
                            plan.known_tp_cost));
  }
  if (reply.is_object()) learn_clock_offset(env, reply);

  const ItProgress progress = it_progress_parse(reply, env.clock_offset, *env.handle.clock);
  if (progress.progress_info && progress.progress_info->truthy()) {
    const DynValue& info = *progress.progress_info;
    const auto end = it_server_time_parse(info.is_object() ? info["end_time"] : DynValue());
    env.handle.status->lock()->session_ends_at = end ? *end - env.clock_offset : 0.0;
  }
  const std::string suffix =
      progress.seconds_left && *progress.seconds_left != 0
          ? fmt::format(" - about {} min to run.", whole_minutes(*progress.seconds_left))
          : ".";
  env.log.say("Independent Training started" + suffix);
  return {.started = true, .seconds_left = progress.seconds_left};
}

}  // namespace velmor::activities
