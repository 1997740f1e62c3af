/*
 * Converts a dailies request to and from its stored map, and builds a run's options map from the
 * saved settings. The two readers differ in strictness: a stored request is read leniently, member
 * by member, while the settings merge lets a number that cannot be read throw to its caller.
 */
#include "activities/dailies/run_request.h"

#include "core/value/value.h"

namespace velmor::activities {
namespace {

bool flag_of(const DynValue& value) { return value.as_bool().value_or(false); }

// Booleans are turned away before the conversion, so a stored true gives the fallback and is not
// taken for a number.
i64 number_of(const DynValue& value, i64 fallback) {
  if (value.is_bool() || value.is_null()) return fallback;
  return try_int(value).value_or(fallback);
}

}  // namespace

DailiesRunRequest run_request_of(const DynValue& stored) {
  DailiesRunRequest request;
  if (stored["settings"].is_object()) request.settings = *stored["settings"].as_object();
  request.team_trials = flag_of(stored["team_trials"]);
  request.daily_races = flag_of(stored["daily_races"]);
  request.legend_races = flag_of(stored["legend_races"]);
  request.daily_shop = flag_of(stored["daily_shop"]);
  request.trained_chara_id = number_of(stored["trained_chara_id"], 0);
  request.opponent_strength = number_of(stored["opponent_strength"], 1);
  request.legend_race_id = number_of(stored["legend_race_id"], 0);
  return request;
}

// The keys must stay the same as those that run_request_of reads, or a member would fall back to
// its default when the record is read again.
DynObject run_request_document(const DailiesRunRequest& request) {
  return {{"settings", request.settings},
          {"team_trials", request.team_trials},
          {"daily_races", request.daily_races},
          {"legend_races", request.legend_races},
          {"daily_shop", request.daily_shop},
          {"trained_chara_id", request.trained_chara_id},
          {"opponent_strength", request.opponent_strength},
          {"legend_race_id", request.legend_race_id}};
}

// Only the keys listed here reach the result, so a new option has to be added to this list.
// career_active comes from the argument, whatever the settings hold.
DynObject dailies_settings_merge(const DynValue& settings, bool career_active) {
  const auto text_or = [&](std::string_view key, std::string_view fallback) {
    return py_str_or(settings[key], fallback);
  };
  return {{"team_trials_rp", text_or("team_trials_rp", "full")},
          {"team_trials_use_parfait", settings["team_trials_use_parfait"].truthy()},
          {"team_trials_parfait_item_id", py_int_or_zero(settings["team_trials_parfait_item_id"])},
          {"daily_race_focus", text_or("daily_race_focus", "moonlight")},
          {"daily_race_difficulty", py_int_or_zero(settings["daily_race_difficulty"])},
          {"daily_race_use_parfait", settings["daily_race_use_parfait"].truthy()},
          {"legend_race_use_parfait", settings["legend_race_use_parfait"].truthy()},
          {"career_active", career_active}};
}

}  // namespace velmor::activities
