// Everything that the start of a career works with, whether the dashboard asks for it or the loop.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "accounts/account_system.h"
#include "career/decision/learned_player.h"
#include "career/runner/run_state.h"
#include "career/start/career_hooks.h"
#include "career/start/career_loop_slot.h"
#include "core/random/py_random.h"
#include "core/settings/settings_store.h"
#include "data/service/game_data_service.h"
#include "game/client/live_api.h"
#include "roster/parents/rental_tally.h"
#include "roster/presets/preset_store.h"

namespace velmor::roster {
class SkillDataCache;
}

namespace velmor::career {

// All that is referred to here outlives the careers.
struct CareerSetup {
  accounts::AccountSystem& accounts;
  data::GameDataService& game_data;
  roster::PresetStore& presets;
  roster::SkillDataCache& skill_data;
  RunState& run_state;
  Path runtime_folder;
  i128 seed = 0;
  LearnedEngines engines = {};
};

// The newest veteran that the account had when a career began. A later one of the same card shows
// that the career has finished, even when its end was never seen.
struct VeteranMarker {
  i64 card_id = 0;
  i64 highest_veteran_id = 0;
};

// Why the last start was short of TP.
struct TpShortfall {
  std::string preset_name;
  std::string refill_error;
  i64 mode = 0;  // the preset's "allow_recover_tp"
  i64 bottles = 0;
};

struct RefusedTrainee {
  std::string game_day;  // empty when the day could not be told: such an entry never expires
  std::string reason;    // empty: kept, but refuses nobody

  bool operator==(const RefusedTrainee&) const = default;
};

// What one start leaves for the steps after it. A sign-in to another account empties it.
struct StartNote {
  std::vector<i64> parent_ids;  // of the last start that was tried
  // Of the last accepted start, or null: {card_id, deck, friend_card_id, deck_id}, and the fuller
  // {source, card_id, scenario_id, preset, deck, deck_id, friend_card_id, parents,
  // rental_trained_chara_id}.
  DynValue run_info;
  DynValue start_record;
  std::optional<VeteranMarker> veteran_marker;
  std::optional<TpShortfall> tp_shortfall;
  // The succession points that the game took in place of ours, by account, trainee and parents.
  std::map<std::array<i64, 4>, i64> corrected_points;
  // Trainees whose start the game refused, by card id: the game day, and why. Looping passes them
  // over until the daily reset.
  std::map<i64, RefusedTrainee> refused_today;
  // Raised when the trainee queue finished in its Stop mode; the loop ends at its next check.
  bool rotation_stop = false;
};

// Safe to use from any thread, but the callers see to it that one start runs at a time.
struct StartContext {
  explicit StartContext(const CareerSetup& setup);

  bool looping_picks_parents() const { return hooks.looping && hooks.looping->picks_parents(); }
  // The signed-in account's files.
  Path rental_tally_path() const;
  Path rejected_parents_path() const;

  accounts::AccountSystem& accounts;
  SettingsStore& settings;
  Clock& clock;
  data::GameDataService& game_data;
  roster::PresetStore& presets;
  RunState& run_state;
  const Path runtime_folder;
  const LearnedEngines engines;

  game::LiveCareerApi api;
  roster::RentalTally rental_tally;
  CareerLoopSlot slot;
  Guarded<StartNote> note;
  Guarded<PyRandom> rng;
  CareerHooks hooks;
};

}  // namespace velmor::career
