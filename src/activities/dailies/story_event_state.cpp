/*
 * Turns the outcome of a story-event run into what the account's state remembers, and reads that
 * memory back for later runs. The event_chores_seen record is built from the new result plus the
 * parts of the previous record that still count; refusals and sittings carry a day string and only
 * count on while it equals today. The remaining functions queue and take a requested event run,
 * and build or read the settings that steer one.
 */
#include "activities/dailies/story_event_state.h"

#include <cmath>

#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/daily_race_day.h"

namespace velmor::activities {
namespace {

bool is_today(const DynValue& day, const std::string& today) {
  return day.is_string() && day.text() == today;
}

bool lists_episode(const DynArray& episodes, i64 episode) {
  for (const DynValue& entry : episodes) {
    if (entry.is_object() && exact_int(entry["episode"]) == episode) return true;
  }
  return false;
}

// A NaN or infinite time becomes null, so queued_at is either a finite number or null.
DynValue time_or_null(double at) { return std::isfinite(at) ? DynValue(at) : DynValue(); }

}  // namespace

DynValue stories_refused_state(const DynValue& state, const DynValue& stories,
                               const std::string& today) {
  DynArray episodes;
  const DynValue& kept = state["stories_refused"];
  // A list kept under another day is dropped whole, so its episodes may be tried again.
  if (state.is_object() && kept.is_object() && is_today(kept["day"], today) &&
      kept["episodes"].is_array()) {
    episodes = kept["episodes"].items();
  }
  const DynValue& refused = stories["refused"];
  if (stories.is_object() && refused.is_object()) {
    // An episode already listed keeps its first code; a second refusal on the same day adds no
    // entry.
    if (const auto episode = exact_int(refused["episode"]);
        episode && !lists_episode(episodes, *episode)) {
      episodes.push_back(DynObject{{"episode", *episode}, {"code", refused["code"]}});
    }
  }
  return DynObject{{"day", today}, {"episodes", std::move(episodes)}};
}

std::vector<i64> stories_refused_today(const DynValue& state, const std::string& today) {
  std::vector<i64> ids;
  const DynValue& kept = state["stories_refused"];
  if (!kept.is_object() || !is_today(kept["day"], today)) return ids;
  for (const DynValue& entry : kept["episodes"].items()) {
    if (const auto episode = exact_int(entry["episode"]); entry.is_object() && episode) {
      ids.push_back(*episode);
    }
  }
  return ids;
}

std::optional<double> spin_sittings_read(const DynValue& state) {
  if (!state.is_object()) return std::nullopt;
  return state["spin_sittings"].as_number();
}

void event_chores_state(DynValue& state, const DynValue& result, const std::string& today) {
  const DynValue earlier = state["event_chores_seen"];
  DynValue record = result;
  // The refusals live inside the previous event_chores_seen record, so that record is passed here,
  // not the whole account state.
  DynValue refused = stories_refused_state(earlier, result["stories"], today);
  {
    for (DynValue& entry : *refused.slot("episodes").as_array()) {
      if (!entry.is_object()) continue;
      const DynValue& code = entry["code"];
      // Codes are stored as text: the number 208 becomes "208" and a null code becomes "None".
      // Other values stay as they are.
      if (const auto number = exact_int(code)) {
        entry.set("code", std::to_string(*number));
      } else if (code.is_null()) {
        entry.set("code", "None");
      }
    }
    record.set("stories_refused", std::move(refused));
  }
  const auto spins = exact_int(record["spins"]);
  if (spins && *spins > 0) {
    i64 sittings = 1;
    // With 2 sittings already recorded today this run makes 3; on a new day, or with no readable
    // count, it starts again at 1.
    if (earlier.is_object() && is_today(earlier["spin_day"], today)) {
      const auto before = exact_int(earlier["spin_sittings"]);
      sittings = before ? *before + 1 : 1;
    }
    record.set("spin_day", today);
    record.set("spin_sittings", sittings);
    record.set("spin_at", record["at"]);
  } else {
    // A run without spins must not wipe the last sitting, so its day, count and time are copied
    // over. After a rested run the earlier spin figures replace the new ones too.
    std::vector<std::string_view> carried{"spin_day", "spin_sittings", "spin_at"};
    if (record["rested"].is_bool() && *record["rested"].as_bool()) {
      carried.insert(carried.end(), {"spins", "bingo_lines", "coins_left"});
    }
    for (const std::string_view key : carried) {
      if (earlier.is_object() && earlier.contains(key)) record.set(key, earlier[key]);
    }
  }
  state.set("event_chores_seen", std::move(record));
}

double event_run_request_queue(DynValue& state, double now) {
  // A second press keeps the first request and returns its time, or 0 if that time can't be read.
  if (state["event_run_request"].is_object()) return event_run_queued_at(state).value_or(0.0);
  state.set("event_run_request", DynObject{{"queued_at", time_or_null(now)}});
  return now;
}

bool event_run_request_take(DynValue& state) {
  DynObject* members = state.as_object();
  return members && members->swap_remove("event_run_request").has_value();
}

DailiesRunRequest event_only_request(const DailiesRunRequest& request) {
  DailiesRunRequest event = request;
  for (const std::string_view key : {"event_chores", "event_spin_all", "event_now"}) {
    event.settings.set(key, true);
  }
  return event;
}

DailiesRunRequest visit_event_request() {
  DailiesRunRequest visit{.settings = DynObject{{"career_active", false}}, .opponent_strength = 0};
  return event_only_request(visit);
}

bool event_chores_enabled(const DynValue& settings) {
  // A missing setting means on; event_spin_all below has to be set to a truthy value.
  return !settings.contains("event_chores") || settings["event_chores"].truthy();
}

bool event_spin_all_enabled(const DynValue& settings) {
  return settings["event_spin_all"].truthy();
}

}  // namespace velmor::activities
