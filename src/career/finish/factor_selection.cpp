/*
 * Asks the game for the trainee's factors, at first together with the ids of skills to evolve, and
 * then without them when that attempt brought no usable reply. The evolving request goes out only
 * when a setting or the scenario calls for it, no earlier refusal has turned it off and at least
 * one skill is ready. Its outcome is noted for the turn and, on success, published in the run
 * state. A user's stop passes through both requests, while other errors end as a null reply.
 */
#include "career/finish/factor_selection.h"

#include <algorithm>

#include "career/evolution/evolution_check.h"
#include "career/finish/live_settings.h"
#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/turn/step_recovery.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"
#include "game/api/game_error.h"

namespace velmor::career {
namespace {

constexpr size_t kMaxEvolutions = 2;
constexpr i64 kMaxEvolutionRefusals = 2;

// `_capture_evolution` in the run settings forces the attempt in any scenario. Otherwise only
// Grand Masters qualifies, and there a missing or null `evolve_skills` counts as on: it takes a
// value that is present and falsy, such as false, to turn it off.
bool evolution_wanted(CareerRunner& runner) {
  if (runner.career.settings["_capture_evolution"].truthy()) return true;
  if (scenario_kind_of(runner.api.scenario_id()) != ScenarioKind::GrandMasters) return false;
  const DynValue setting = live_settings_with(runner, "evolve_skills")["evolve_skills"];
  return setting.is_null() || setting.truthy();
}

// Ascending. When there are none, the status says why.
std::vector<i64> skills_to_evolve(CareerRunner& runner, const DynValue& chara_info, i64 turn) {
  const auto none = [&](std::string_view reason) {
    evolution_note(runner, turn, fmt::format("EVOLUTION t{}: {}", turn, reason));
    return std::vector<i64>{};
  };
  // The count sits on the runner and the flag below on the career, so one refusal ends the
  // attempts of its career and two end those of the run.
  if (runner.evolution_refusals >= kMaxEvolutionRefusals) {
    return none("off for this run (two earlier refusals)");
  }
  if (runner.career.evolution.refused) return none("off for this career (an earlier refusal)");

  std::vector<i64> ids;
  // The first two in the order of the check are taken and sorted afterwards: from 30, 10, 20 the
  // request carries 10 and 30, not the two lowest ids.
  for (const ReadyEvolution& ready : evolution_check(runner.evolutions, chara_info)) {
    if (ids.size() < kMaxEvolutions) ids.push_back(ready.evolved_skill_id);
  }
  std::ranges::sort(ids);
  return ids.empty() ? none("none ready") : ids;
}

void report_evolution(CareerRunner& runner, const DynValue& chara_info, i64 turn,
                      const std::vector<i64>& ids, const DynValue& reply) {
  const auto score = reply["data"]["single_mode_factor_select_common"]["rank_score"].as_int();
  evolution_note(runner, turn,
                 fmt::format("EVOLUTION t{}: sent {} -> result {}{}", turn, py_int_list_repr(ids),
                             reply["data_headers"]["result_code"].as_int().value_or(1),
                             rank_score_suffix(score)));
  evolution_note(runner, turn,
                 "Evolved: " + join(evolved_skill_names(runner.evolutions, ids), ", "));
  runner.run_state.set("evolved_skills",
                       evolved_skill_records(runner, quiet_int(chara_info["card_id"]), ids));
}

// Null when nothing evolved.
DynValue select_with_evolution(CareerRunner& runner, const DynValue& chara_info, i64 turn) {
  const std::vector<i64> ids = skills_to_evolve(runner, chara_info, turn);
  if (ids.empty()) return {};
  DynValue reply;
  try {
    reply = runner.api.factor_select(turn, ids);
  } catch (const Error& error) {
    // A stop has to leave here, or the caller would go on to send the plain selection after the
    // user asked to end.
    if (is_user_stop(error)) throw;
    evolution_refusal_note(runner, turn, ids, refusal_code_text(error),
                           game::game_error_code(error).has_value());
    return {};
  }
  // A success without this object counts as a refusal too, and the null answer makes the caller
  // select plainly.
  if (!reply["data"]["single_mode_factor_select_common"].is_object()) {
    evolution_refusal_note(runner, turn, ids,
                           "none (success, but no single_mode_factor_select_common)", true);
    return {};
  }
  report_evolution(runner, chara_info, turn, ids, reply);
  return reply;
}

DynValue select_plainly(CareerRunner& runner, i64 turn) {
  try {
    return runner.api.factor_select(turn);
  } catch (const Error& error) {
    if (is_user_stop(error)) throw;
    // A wrong state is passed over without a warning; the answer is null as for other errors.
    if (!career_error_has_code(error, {result_code::kWrongState})) {
      kRunnerLog.warn("factor_select error (might be okay if older game version): {}",
                      error.what());
    }
    return {};
  }
}

}  // namespace

DynValue select_factors(CareerRunner& runner, const DynValue& chara_info, i64 turn) {
  DynValue reply;
  if (evolution_wanted(runner)) reply = select_with_evolution(runner, chara_info, turn);
  if (reply.is_null()) reply = select_plainly(runner, turn);
  if (!reply.is_null()) kRunnerLog.info("--> BOT DECISION: Selected Factors");
  return reply;
}

}  // namespace velmor::career
