/*
 * Turns the game's finish reply into a summary and a smaller record, publishes the summary in the
 * shared status and hands the record to the session's store. The status is read and written under
 * the run state's lock, and the store is called once that lock is released. The run id kept in the
 * career's finish memory makes a second call for the same run end before anything is counted
 * again.
 */
#include "career/finish/finish_hooks.h"

#include "career/finish/finish_summary.h"
#include "career/runner/career_runner.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"

namespace velmor::career {
namespace {

// A malformed reply costs only the summary: the error is logged and the caller goes on without
// one.
std::optional<DynValue> summary_of(const FinishMemory& finish, const DynValue& finish_reply) {
  try {
    return career_finish_summary(finish_reply, finish.final_skill_point, finish.final_evaluations);
  } catch (const Error& error) {
    kRunnerLog.warn("career summary capture failed: {}", error.what());
    return std::nullopt;
  }
}

// As py_repr writes it, but with the card ids of the bonds as numbers.
std::string summary_text(const DynValue& summary) {
  std::vector<std::string> bonds, entries;
  for (const auto& [card_id, bond] : summary["bonds"].members()) {
    bonds.push_back(fmt::format("{}: {}", card_id, bond));
  }
  for (const auto& [key, value] : summary.members()) {
    entries.push_back(fmt::format("'{}': {}", key,
                                  key == "bonds" ? "{" + join(bonds, ", ") + "}" : py_repr(value)));
  }
  return "{" + join(entries, ", ") + "}";
}

DynValue hook_record(const DynObject& status, const DynValue& summary) {
  const i64 score = quiet_int(summary["rank_score"]);
  return DynObject{{"run_id", status["run_id"]},
                   {"card_id", summary["card_id"]},
                   {"score", score},
                   {"grade", data::rank_grade_of_score(score)},
                   {"fans", quiet_int(summary["fans"])},
                   {"rank", summary["rank"]},
                   {"scenario_id", summary["scenario_id"]},
                   {"trained_chara_id", summary["trained_chara_id"]},
                   {"stats", summary["stats"].members()},
                   {"preset", status.contains("preset") ? status["preset"] : DynValue("")}};
}

void career_end_hooks(RunState::Session& session, const DynValue& record, double now) {
  // Each hook has its own catch, so a failure while adding the fans doesn't keep the run from
  // being recorded.
  const auto run_hook = [&](std::string_view name, const auto& hook) {
    try {
      hook();
    } catch (const Error& error) {
      session.note_error(name, error.what());
    }
  };
  run_hook("add_career_fans", [&] { session.store.add_career_fans(record["fans"], now); });
  run_hook("record_run", [&] { session.store.record_run(record, now); });
}

}  // namespace

void career_finish_handle(CareerRunner& runner, const DynValue& finish_reply) {
  FinishMemory& finish = runner.career.finish;
  const std::optional<DynValue> summary = summary_of(finish, finish_reply);
  if (summary) kRunnerLog.debug("career summary captured: {}", summary_text(*summary));

  DynValue record;
  {
    const auto shared = runner.run_state.lock();
    if (summary) shared->status.set("career_summary", *summary);
    // The last fan count that the status saw stands in for the summary, so the record still has
    // fans to add.
    const DynValue stand_by = DynObject{{"fans", shared->status["last_fans"]}};
    record = hook_record(shared->status, summary ? *summary : stand_by);
  }
  if (finish.hooked_run_id.truthy() && finish.hooked_run_id == record["run_id"]) return;
  // Noted before the hooks run: when one of them fails, a later call doesn't repeat the other and
  // count its part twice.
  finish.hooked_run_id = record["run_id"];
  career_end_hooks(*runner.run_state.session(), record, runner.clock.now());
}

}  // namespace velmor::career
