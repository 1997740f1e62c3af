/*
 * Flattens a finished career into one history record by merging four groups of members: identity,
 * rank, results and setup. The builder looks up the career's result and converts its score once,
 * then hands both to the helpers, so they all work from the same data. Where a value can live in
 * two places, the result is preferred and the runner's status or the run info fills in.
 */
#include "services/history/career_summary.h"

#include "core/time/time_parse.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"
#include "roster/presets/training_engine.h"

namespace velmor::services {
namespace {

DynObject identity_members(const RunIdentity& run, const DynValue& status, const DynValue& result) {
  return {{"ts", format_time(utc_time_of(run.ended_at), kUtcStampPattern)},
          {"run_id", status["run_id"]},
          {"profile", run.profile},
          {"account", run.account},
          {"account_label", run.account_label},
          {"preset", run.preset_name},
          {"scenario_id", py_or(result["scenario_id"], status["scenario_id"])},
          {"trainee", run.trainee_name_of(result["card_id"])}};
}

// A score of 0, which is also what a missing one turns into, is stored as null. The three keys are
// there either way, so readers need not test for them.
DynObject rank_members(const RunIdentity& run, i64 score) {
  if (score == 0) return {{"grade", nullptr}, {"rank_label", nullptr}, {"rank_score", nullptr}};
  return {{"grade", data::rank_grade_of_score(score)},
          {"rank_label", run.rank_label_of(score)},
          {"rank_score", score}};
}

DynObject result_members(const DynValue& status, const DynValue& result) {
  // py_or passes over every falsy value, so a result with 0 fans takes last_fans too, not just a
  // result without the member.
  return {{"fans", py_int_or_zero(py_or(result["fans"], status["last_fans"]))},
          {"run_time", py_dict_get(status, "total_run_time", "")},
          {"career_seconds", py_int_or_zero(status["career_seconds"])},
          {"career_started_at", py_int_or_zero(status["career_started_at"])},
          {"ranking", result["ranking"].get("position")},
          {"stats", py_or(result["stats"], DynObject{})},
          {"skill_point", result["skill_point"]},
          {"race_count", result["race_count"]},
          {"skill_count", result["skill_count"]},
          {"wins", result["wins"]},
          {"sparks", py_or(result["factor_ids"], DynArray{})}};
}

DynObject setup_members(const RunIdentity& run, const DynValue& result) {
  DynObject members{{"card_id", py_or(result["card_id"], run.run_info.get("card_id"))}};
  // Without a veteran the key is left out, unlike deck_id or forecast below, which are set even
  // when null.
  if (const DynValue& veteran = result["trained_chara_id"]; veteran.truthy()) {
    members.set("trained_chara_id", veteran);
  }
  members.set("deck", py_or(run.run_info["deck"], DynArray{}));
  for (const char* key : {"friend_card_id", "deck_id", "forecast"}) {
    members.set(key, run.run_info[key]);
  }
  if (run.preset.truthy()) {
    // A preset without this setting reads as "auto", while a run without a preset gets no key at
    // all.
    const DynValue* mode = run.preset[roster::kScoringBlock].find("stat_targets_mode");
    members.set("stat_targets_mode", mode ? *mode : "auto");
  }
  return members;
}

}  // namespace

DynValue career_summary_build(const RunIdentity& run, const DynValue& status) {
  const DynValue& result = py_dict_get(status, "career_summary");
  const i64 score = py_int_or_zero(result.get("rank_score"));

  DynObject summary = identity_members(run, status, result);
  // The groups share no key, so the order of the updates doesn't matter yet; a key added to two of
  // them would take the later group's value.
  summary.update(rank_members(run, score));
  summary.update(result_members(status, result));
  summary.update(setup_members(run, result));
  return summary;
}

}  // namespace velmor::services
