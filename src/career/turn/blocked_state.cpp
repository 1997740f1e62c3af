/*
 * Recognises a playing_state that the scenario doesn't allow and tries to get the career out of
 * it. career_state_check ends a minigame, or else takes the state from a hard reset;
 * stop_if_still_blocked applies blocked_state_test to a turn and records a blocked state as the
 * last action.
 */
#include "career/turn/blocked_state.h"

#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/state/reply_readers.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

constexpr i64 kInMinigame = 6;
constexpr i64 kMinigameOver = 1;
constexpr i64 kMinigameScore = 0;

}  // namespace

bool blocked_state_test(const DynValue& chara_info) {
  // A missing playing_state counts as choosing.
  const i64 playing_state = py_int_or(chara_info.get("playing_state"), playing::kChoosing);
  const i64 scenario_id = py_int_or_zero(chara_info["scenario_id"]);
  const auto allowed = scenario_name_of(scenario_id).playing_states;
  if (contains(allowed, playing_state)) return false;

  kRunnerLog.debug("blocked playing_state {} (scenario {} allows {})", playing_state, scenario_id,
                   py_int_list_repr({allowed.begin(), allowed.end()}));
  return true;
}

// Doesn't test whether the state is blocked: outside a minigame it does a hard reset whatever the
// state.
void career_state_check(CareerRunner& runner, DynValue& state) {
  const DynValue& chara_info = py_dict_get(state, "data").get("chara_info");
  if (py_int_or_zero(chara_info.get("playing_state")) == kInMinigame) {
    // Read out first, since chara_info refers into `state`, which is replaced next.
    const i64 turn = py_int_or_zero(py_dict_get(chara_info, "turn", 1));
    state =
        with_events_settled(runner, runner.api.minigame_end(turn, kMinigameOver, kMinigameScore));
    return;
  }
  // A failed reset is logged and leaves `state` as it was, while an error from ending the minigame
  // above goes to the caller.
  try {
    state = load_reply_flatten(runner.api.hard_reset());
  } catch (const Error& error) {
    kRunnerLog.error("Blocked State Recovery Failure: {}", error.what());
  }
}

bool stop_if_still_blocked(CareerRunner& runner, const TurnContext& turn) {
  const DynValue& chara_info = turn.turn_info();
  if (!blocked_state_test(chara_info)) return false;
  runner.run_state.set("last_action", fmt::format("blocked state {}", chara_info["playing_state"]));
  return true;
}

}  // namespace velmor::career
