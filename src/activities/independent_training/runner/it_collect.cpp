/*
 * Turns what an end request banked into reports and starts the work that follows a bank.
 * it_end_and_bank and it_collect_now run it_session_end with the runner's busy flag up; the hooks
 * in it_end_context note the bank before it goes out and close its set of recorded replies
 * afterwards. it_collect_finished then takes the closed sets, builds a report from each and passes
 * it to the completion hook. The busy flag and after_bank_count together decide where the
 * after-bank work runs: inside the hook when the runner is not busy, otherwise in or after the
 * collect.
 */
#include "activities/independent_training/runner/it_collect.h"

#include "activities/independent_training/runner/it_run_progress.h"
#include "activities/independent_training/sessions/banked_report.h"
#include "activities/independent_training/sessions/pending_bank.h"
#include "activities/independent_training/sessions/session_end.h"
#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("collect");

// Positions in ItReplySet::replies, so the values have to match the order in which the reply log
// fills a set.
enum Recorded { kLoad = 0, kEnd = 1, kCareerRead = 2, kFinish = 3, kPurchase = 4 };

// An absent reply becomes a null value, which lets callers look up fields without first checking
// that the request was made.
DynValue data_of(const std::optional<DynValue>& reply) {
  return reply ? it_reply_data(*reply) : DynValue();
}

// Takes one unit off after_bank_count and tells whether there was one. A failed exchange reloads
// `count`, so the loop retries with the current value and stops at 0, which keeps the unsigned
// counter from wrapping. From 2 it stores 1 and answers true; from 0 it stores nothing and answers
// false.
bool served_by_after_bank(ItRunner& runner) {
  u64 count = runner.after_bank_count->load();
  while (count > 0 && !runner.after_bank_count->compare_exchange_weak(count, count - 1)) {
  }
  return count > 0;
}

i64 fans_of(const ItReplySet& set) {
  const DynValue ended = data_of(set.replies[kEnd]);
  const DynValue& chara = ended["end_info"]["chara_info"];
  return chara.truthy() ? py_int_or_zero(chara["fans"]) : 0;
}

// Guards the merge in banked_chara against a career read that shows another or an unfinished
// career. Card ids are compared when both are set, and one that is no integer counts as a
// mismatch. The turn must be at least kItLastTurn; a missing or zero turn fails.
bool same_finished_career(const DynValue& chara, const DynValue& newer) {
  if (!newer.is_object() || !newer["skill_array"].is_array()) return false;
  if (chara["card_id"].truthy() && newer["card_id"].truthy()) {
    const auto a = try_int(chara["card_id"]);
    const auto b = try_int(newer["card_id"]);
    if (!a || !b || *a != *b) return false;
  }
  const auto turn = newer["turn"].truthy() ? try_int(newer["turn"]) : std::nullopt;
  return turn && *turn > kItLastTurn - 1;
}

// The end reply's character is preferred, and an empty or missing one falls back to the load
// reply. A later career read of the same finished career is laid over it: its fields win, and
// fields it lacks keep their earlier value.
DynValue banked_chara(const ItReplySet& set) {
  const DynValue ended = data_of(set.replies[kEnd]);
  const DynValue& end_info = ended["end_info"];
  DynValue chara = end_info.is_object() && end_info["chara_info"].is_object() &&
                           !end_info["chara_info"].members().empty()
                       ? end_info["chara_info"]
                       : it_load_info(set.replies[kLoad].value_or(DynValue()));
  if (set.replies[kCareerRead]) {
    const DynValue& newer = data_of(set.replies[kCareerRead])["chara_info"];
    if (same_finished_career(chara, newer)) {
      for (const auto& [key, value] : newer.members()) chara.set(key, value);
    }
  }
  return chara;
}

// The purchase reply wins because buying skills changes the points left. A 0 in it is a real
// answer and is returned; only a null or non-integer value falls back to the character's own
// count.
DynValue summary_skill_points(const ItReplySet& set, const DynValue& chara) {
  if (set.replies[kPurchase]) {
    const DynValue& point = data_of(set.replies[kPurchase])["chara_info"]["skill_point"];
    if (const auto value = point.is_null() ? std::nullopt : try_int(point)) return *value;
  }
  return py_int_or_zero(chara["skill_point"]);
}

void log_lines(ItRunner& runner, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) it_status_log(runner.handle, line);
}

}  // namespace

u64 it_collect_finished(ItRunner& runner, ItGameApi& game, bool run_after_bank_hooks) {
  const std::vector<ItReplySet> banked = runner.reply_log->take_banked();
  for (const ItReplySet& set : banked) {
    // Taken for each set even when run_after_bank_hooks is false, so that the counter stays in
    // step with the sets.
    const bool served = served_by_after_bank(runner);
    runner.last_bank_fans = fans_of(set);
    const DynValue chara = banked_chara(set);
    // 0 means that the session noted no points, and the report then takes the character's count.
    const i64 session_points = runner.session_facts.skill_points;
    const std::optional<DynValue> report = it_banked_report(
        {.chara = chara,
         .summary_skill_points = summary_skill_points(set, chara),
         .status = it_status_json(runner.handle, true),
         .finish_reply = set.replies[kFinish],
         .viewer_id = game.signed_in_viewer_id(),
         .skills_bought = static_cast<i64>(runner.session_facts.skills_bought),
         .report_skill_points =
             session_points != 0 ? session_points : py_int_or_zero(chara["skill_point"])});
    // Set before the completion hook runs; the run's progress record later stores this id as the
    // bank it has counted.
    if (report) runner.last_bank_run_id = py_str_or_empty((*report)["run_id"]);
    // The pending-bank note goes only after the hook has returned, so a hook that throws leaves it
    // for the next sign-in. Without a hook the note stays as well.
    if (report && runner.hooks.completion) {
      runner.hooks.completion(*report);
      ItPendingBankStore(runner.record_store->folder()).forget();
    } else if (!report) {
      kLog.debug(
          "independent training completion hook failed: the banked career's report could not be "
          "built");
    }
    // A career banked while a start goes out is an older one: the record names the new start.
    if (!runner.start_intent_kept) runner.record_store->delete_session_record();
    if (run_after_bank_hooks && !served) it_after_bank_work(runner);
  }
  // A leftover count would make a later collect skip the after-bank work for a career that never
  // had it.
  runner.after_bank_count->store(0);
  // The banked session's end names no session from here on: a start whose answer is lost would
  // otherwise file its session under that run_id, which the history takes for the same run.
  if (!banked.empty()) runner.handle.status->lock()->session_ends_at = 0;
  return banked.size();
}

void it_after_bank_work(ItRunner& runner) {
  if (runner.hooks.banked_daily_races) log_lines(runner, runner.hooks.banked_daily_races());
  if (runner.dailies_between && runner.hooks.dailies_between) {
    log_lines(runner, runner.hooks.dailies_between());
  }
}

// While the runner is busy, the code that raised the flag collects afterwards and sees to the work
// itself. The count is raised after the work, so work that throws is not marked as served.
void it_after_bank(ItRunner& runner) {
  if (runner.busy->load()) return;
  it_after_bank_work(runner);
  runner.after_bank_count->fetch_add(1);
}

namespace {

// The bank about to go out, kept until its session is filed, so that a kill in between loses
// nothing: the next sign-in finds the veteran it made and files it then.
void pending_bank_save(ItRunner& runner, ItGameApi& game, const DynValue& career,
                       ItSessionApi& api) {
  // Built from the career as it stands before the bank, hence without a finish reply.
  const std::optional<DynValue> report =
      it_banked_report({.chara = career,
                        .summary_skill_points = py_int_or_zero(career["skill_point"]),
                        .status = it_status_json(runner.handle, true),
                        .viewer_id = game.signed_in_viewer_id(),
                        .skills_bought = static_cast<i64>(runner.session_facts.skills_bought),
                        .report_skill_points = runner.session_facts.skill_points != 0
                                                   ? runner.session_facts.skill_points
                                                   : py_int_or_zero(career["skill_point"])});
  // The veterans owned before the bank are what lets a later sign-in tell the new one apart.
  std::optional<std::vector<i64>> veterans;
  try {
    veterans = it_veteran_ids(api.trained_chara_list());
  } catch (const Error& error) {
    kLog.debug("veteran list before the bank failed: {}", error.message());
  }
  const ItPendingBankStore store(runner.record_store->folder());
  if (report && veterans) {
    store.save(it_pending_bank(game.signed_in_viewer_id(), *report, *veterans));
  } else {
    // Without both parts this bank cannot be recognised later, and a note left by an earlier bank
    // must not be taken for it.
    store.forget();
  }
  if (report)
    it_run_progress_bank_noted(*runner.record_store, py_str_or_empty((*report)["run_id"]));
}

}  // namespace

// The hooks hold references to `runner` and `game`, so the context must not outlive either.
// session_record_hook starts empty; it_collect_now fills it in.
ItEndContext it_end_context(ItRunner& runner, ItGameApi& game) {
  return ItEndContext{.clock = runner.clock(),
                      .log = runner.log,
                      .facts = runner.session_facts,
                      .clock_offset = runner.clock_offset,
                      .clock_offset_learned = runner.clock_offset_learned,
                      .skill_settings_source = runner.skill_settings_source,
                      .skill_catalog = runner.skill_catalog,
                      .factors = runner.factors,
                      .before_bank =
                          [&runner, &game](const DynValue& career, ItSessionApi& api) {
                            pending_bank_save(runner, game, career, api);
                          },
                      .banked_hook =
                          [&runner](ItSessionApi&) {
                            // This banking's replies go to the next collect as one set.
                            runner.reply_log->push(DynValue());
                            runner.session_banked = true;
                            it_after_bank(runner);
                          },
                      .session_record_hook = {},
                      .status_snapshot = [&runner] { return it_status_json(runner.handle, true); }};
}

bool it_end_and_bank(ItRunner& runner, ItGameApi& game, const DynValue& settings, bool forced,
                     bool after_bank_work) {
  bool banked = false;
  {
    ItRunnerApi api = it_runner_api(runner, game);
    // The former value is put back rather than false, so a caller that was already busy stays so.
    // The inner block ends before the collect, which therefore runs with the flag restored.
    const bool was_busy = runner.busy->exchange(true);
    const ScopeExit restore([&] { runner.busy->store(was_busy); });
    ItEndContext context = it_end_context(runner, game);
    banked = it_session_end(context, api, settings, forced);
  }
  it_collect_finished(runner, game, after_bank_work);
  return banked;
}

std::variant<bool, std::string> it_collect_now(ItRunner& runner, ItGameApi& game,
                                               const DynValue& settings,
                                               const std::function<void(const DynValue&)>& record) {
  // Tries the lock without waiting, so the dashboard gets an answer at once. Once taken, it is
  // held through the collect and its hooks, which keeps a run from starting in between.
  const std::unique_lock run(runner.run_lock, std::try_to_lock);
  if (!run.owns_lock()) {
    return std::string("the Independent Training run is going and collects the career itself");
  }
  // `record` files what this collect banks; the completion hook that an earlier run left would
  // file it a second time.
  const auto run_completion = std::exchange(runner.hooks.completion, [](const DynValue&) {});
  // The replacement is a callable that does nothing, not an empty function: it_collect_finished
  // then still takes the branch that forgets the pending-bank note.
  const ScopeExit restore_completion([&] { runner.hooks.completion = run_completion; });
  bool banked = false;
  {
    ItRunnerApi api = it_runner_api(runner, game);
    const bool was_busy = runner.busy->exchange(true);
    const ScopeExit restore([&] { runner.busy->store(was_busy); });
    ItEndContext context = it_end_context(runner, game);
    context.session_record_hook = record;
    banked = it_session_end(context, api, settings, false);
  }
  it_collect_finished(runner, game, true);
  return banked;
}

}  // namespace velmor::activities
