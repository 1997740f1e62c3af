// The choices a dailies run receives, as the dashboard records them under last_dailies_request.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::activities {

struct DailiesRunRequest {
  // The options map: daily_race_focus, free_pulls, event_chores, event_now, career_active, ...
  DynObject settings;
  bool team_trials = false;
  bool daily_races = false;
  bool legend_races = false;
  bool daily_shop = false;
  i64 trained_chara_id = 0;   // The veteran that Daily Races and Legend Races use.
  i64 opponent_strength = 1;  // Team Trials' opponent choice.
  i64 legend_race_id = 0;     // 0: chosen automatically.
};

// The record from its stored form; a member of the wrong kind keeps its default.
DailiesRunRequest run_request_of(const DynValue& stored);
DynObject run_request_document(const DailiesRunRequest& request);

// The options map of a run from the saved settings; throws when a stored number cannot be read.
DynObject dailies_settings_merge(const DynValue& settings, bool career_active);

}  // namespace velmor::activities
