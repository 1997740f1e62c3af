/*
 * Settles the event level, the boost and the TP of a start by editing the request.
 * event_boost_select looks for the event mode first; when it is active, it decides the level and
 * the boost, and the story event is not considered. Otherwise the recorded story event decides,
 * and a boost without any event is put off. half_cost_tp_apply works on the price that this leaves
 * in use_tp, so it has to come afterwards: boost_reset and boost_apply would overwrite a lowered
 * price.
 */
#include "career/start/start_cost.h"

#include "career/start/run_preset.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/ranges.h"
#include "core/time/clock.h"
#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "data/queries/campaign_effects.h"

namespace velmor::career {
namespace {

// The id of an event level is this plus its number.
constexpr i64 kLevelIdBase = 400;

// Null means that the account lists no such mode, which the caller takes as the event being over.
// The pointer leads into account_data and must not outlive it.
const DynValue* event_mode_of(const DynValue& account_data) {
  for (const DynValue& mode : account_data["difficulty_info_array"].items()) {
    if (mode["difficulty_id"].as_int() == kEventDifficultyId) return &mode;
  }
  return nullptr;
}

// `requested` and the result are full level ids, while the open index is the bare number. With an
// open index of 3 the highest id is 403: a request for 405 is lowered to 403, 402 is kept, and 0
// or 400 counts as not specified and gives 403.
i64 event_level_choose(const DynValue& mode, i64 requested) {
  const i64 open = py_get_int(mode, "open_difficulty_index", 1);
  const i64 highest = saturating_add(open, kLevelIdBase);
  kConsoleLog.info(
      "[*] Detected Fuji Kiseki Mode (ID: 1003) | Open Difficulty Index: {0} (Max: Level {0} / "
      "{1})",
      open, highest);
  if (requested > highest) {
    kConsoleLog.info(
        "[*] Requested Fuji Kiseki Level {} ({}) is locked. Clamping to Level {} ({}).",
        requested - kLevelIdBase, requested, open, highest);
    return highest;
  }
  if (requested <= kLevelIdBase) {
    kConsoleLog.info(
        "[*] Fuji Kiseki Level not specified or invalid. Defaulting to highest unlocked: Level {} "
        "({}).",
        open, highest);
    return highest;
  }
  kConsoleLog.info("[*] Requested Fuji Kiseki Level {} ({}) is unlocked and selected.",
                   requested - kLevelIdBase, requested);
  return requested;
}

// The event mode passes 0, as its boost belongs to no story event. is_boost is not set here; both
// callers have found it to be 1.
void boost_apply(RunCareerRequest& request, i64 story_event_id) {
  request.boost_story_event_id = story_event_id;
  request.use_tp = kBoostedStartTp;
}

void event_mode_boost(RunCareerRequest& request) {
  if (request.is_boost == 1) {
    kConsoleLog.info("[*] Fuji Kiseki event is active and Boost ON! Enabling 2x TP Boost.");
    boost_apply(request, 0);
  } else {
    kConsoleLog.info("[*] Fuji Kiseki event is active but Boost OFF. Using standard 1x TP.");
    boost_reset(request);
  }
}

void story_event_boost(StartContext& context, RunCareerRequest& request, const DynValue& event) {
  const i64 now = saturating_int(context.clock.now());
  // Both dates belong to the event: if it runs from 100 to 200, it is still on at 200 and over at
  // 201.
  if (now > quiet_int(event["ending_date"])) {
    kConsoleLog.info("[*] Event {} has ended. Disabling boost.", event["event_id"]);
    // The record, the request and the preset each hold the event or its boost, so all three are
    // cleared. A record left in place would lead the next start into this branch again.
    context.api.event_record_clear();
    boost_reset(request);
    preset_switch_off(context, request.preset_name, "event_boost");
  } else if (now < quiet_int(event["start_date"])) {
    return;
  } else if (request.is_boost == 1) {
    kConsoleLog.info("[*] Event is active and Boost ON! Enabling 2x Event Boost for event {}",
                     event["event_id"]);
    boost_apply(request, quiet_int(event["event_id"]));
  } else {
    kConsoleLog.info("[*] Event is active but Boost OFF in UI. Using standard 1x TP.");
    boost_reset(request);
  }
}

// The older switch is turned off when an event ends; the newer one waits for the next event.
void boost_postpone(StartContext& context, RunCareerRequest& request) {
  kConsoleLog.info(
      "[*] No event is running - this career starts at the normal 1x TP. The 2x boost switch stays "
      "on and applies when the next event starts.");
  boost_reset(request);
  const DynValue preset = context.presets.get_cached(request.preset_name);
  // With the older switch off there is nothing to move, and the preset is not written.
  if (!preset["event_boost"].truthy()) return;
  // Both switches change in one update: the older one goes off, and the newer one goes on unless
  // it already was, so the wish for a boost is kept for the next event.
  context.presets.update(request.preset_name, [](DynValue& saved) {
    saved.set("event_boost", false);
    if (!saved["use_event_boost"].truthy()) saved.set("use_event_boost", true);
  });
}

}  // namespace

StartDifficulty event_boost_select(StartContext& context, RunCareerRequest& request,
                                   const DynValue& account_data) {
  if (request.difficulty_id == kEventDifficultyId) {
    if (const DynValue* mode = event_mode_of(account_data)) {
      const i64 level = event_level_choose(*mode, request.difficulty);
      event_mode_boost(request);
      return {kEventDifficultyId, level};
    }
    kConsoleLog.info(
        "[*] Fuji Kiseki Showtime event is not active but was requested. The event likely ended. "
        "Disabling Fuji mode in Preset.");
    // The run goes on in normal mode and falls through to the story event, whose boost may still
    // apply.
    request.difficulty_id = request.difficulty = 0;
    preset_switch_off(context, request.preset_name, "difficulty");
  }

  if (const DynValue event = context.api.event_record_get(); event.truthy()) {
    story_event_boost(context, request, event);
  } else if (request.is_boost == 1) {
    boost_postpone(context, request);
  }
  return {};
}

void boost_reset(RunCareerRequest& request) {
  request.is_boost = 0;
  request.boost_story_event_id = 0;
  request.use_tp = kStartTp;
}

// Gives nothing when the table cannot be read or no effect fits the target and time. The value is
// passed on as the row has it, so the caller has to check its range.
std::optional<i64> campaign_effect_lookup(const StartContext& context, i64 target_id, double now) {
  const auto rows = data::campaign_effects_read(context.game_data.master_mdb_path());
  if (!rows) return std::nullopt;
  const auto best = data::best_campaign_effect(*rows, target_id, saturating_int(now));
  if (!best) return std::nullopt;
  return best->effect_value_1;
}

void half_cost_tp_apply(const StartContext& context, RunCareerRequest& request) {
  // Only the two standard prices are lowered; a request with another price keeps it.
  if (!is_one_of(request.use_tp, kStartTp, kBoostedStartTp)) return;
  const auto cost = campaign_effect_lookup(context, request.scenario_id, context.clock.now());
  // A cost below 1 is unusable, and one that is not under the normal price is no discount.
  if (!cost || *cost < 1 || *cost >= kStartTp) return;
  // The campaign's cost is that of an unboosted start, so it is multiplied by 1 for the normal
  // price and by 2 for the boosted one. If kStartTp were 30 and the cost 15, a boosted start at 60
  // would go down to 30.
  const i64 lowered = *cost * (request.use_tp / kStartTp);
  kConsoleLog.info("[*] A half-cost TP event is on: this start costs {} TP (normally {}).", lowered,
                   request.use_tp);
  request.use_tp = lowered;
}

}  // namespace velmor::career
