/*
 * Adapts the session code's start into the one callable that the runner invokes. Building the plug
 * moves the services into shared storage. Each call then takes one game data snapshot, gathers the
 * runner's start state and a set of callbacks into a drive environment and a session environment,
 * and hands them to it_session_start. The callbacks lead back here for the borrow pick, the
 * bookkeeping of an accepted start, the veteran cleanup and the collecting of finished sessions.
 * Several of them hold the runner or locals of the call by reference, so the environments must not
 * outlive the call.
 */
#include "activities/independent_training/runner/it_start_plug.h"

#include "activities/independent_training/runner/it_collect.h"
#include "activities/independent_training/runner/it_cycle.h"
#include "activities/independent_training/runner/it_setup_helpers.h"
#include "activities/independent_training/runner/it_veteran_cleanup.h"
#include "activities/independent_training/sessions/session_start.h"
#include "activities/independent_training/start/agenda_races.h"
#include "activities/independent_training/start/borrow_step.h"
#include "activities/independent_training/start/session_plan.h"
#include "core/time/clock.h"
#include "roster/skills/skill_table.h"

namespace velmor::activities {

namespace {

// A reply without the array gives nullopt, so that an unreadable list stays distinct from an empty
// box, which counts as 0.
std::optional<i64> veteran_count(const DynValue& reply) {
  const DynValue& veterans = it_reply_data(reply)["trained_chara_array"];
  if (!veterans.is_array()) return std::nullopt;
  return static_cast<i64>(veterans.items().size());
}

// An unset parent slot adds nothing, so the result holds between zero and two values. They stay as
// DynValue here; it_veteran_cleanup turns them into integers through json_int_ids.
std::vector<DynValue> setup_parents(const DynValue& setup) {
  std::vector<DynValue> parents;
  for (const char* key : {"succession_trained_chara_id_1", "succession_trained_chara_id_2"}) {
    if (setup["start_chara"][key].truthy()) parents.push_back(setup["start_chara"][key]);
  }
  return parents;
}

// The limit is read from the runner's hooks when it is asked for, not when this object is built.
// That lambda holds the runner by reference, so the runner must outlive the returned object.
ItEarlyCleanup early_cleanup(ItRunner& runner) {
  return {.veteran_count = veteran_count,
          .deletion_limit = [&runner] { return it_cleanup_max(runner.hooks); },
          .protected_ids = setup_parents,
          .run =
              [](ItGameApi& game, i64 limit, const std::vector<DynValue>& keep,
                 const DynValue& candidates) {
                const auto cleaned = it_veteran_cleanup(game, limit, keep, candidates);
                // The string alternative comes back only when the choice of veterans failed,
                // before a deletion was sent. Otherwise the deleted ids go on in full, while the
                // kept ones shrink to a count and their reasons are dropped.
                if (const auto* failure = std::get_if<std::string>(&cleaned)) {
                  return ItCleanupOutcome{.failure = *failure};
                }
                const CleanupOutcome& outcome = std::get<CleanupOutcome>(cleaned);
                return ItCleanupOutcome{.deleted = outcome.deleted, .kept = outcome.kept.size()};
              }};
}

// The game's skills as the start's priority list finds them by name: the catalogue's order, and
// on a clash of names the lower grade.
ItSkillChoices it_skill_choices_of(const data::GameDataSnapshot& game_data) {
  // The table is behind a shared_ptr because sort_key goes on reading it after this function has
  // returned; the lambda's copy of the pointer keeps it alive.
  auto table = std::make_shared<const roster::SkillTable>(game_data.skill_data.members());
  ItSkillChoices choices;
  for (const i64 id : table->ids()) {
    const std::string& name = (*table)[id].name;
    if (!name.empty()) choices.skills.emplace_back(id, name);
  }
  // The first element is the same for each skill, so comparing two keys comes down to the id: {1,
  // 40, 0, 0} sorts before {1, 41, 0, 0}.
  choices.preference_key = [](i64 id) { return std::array<i64, 4>{1, id, 0, 0}; };
  choices.sort_key = [table](i64 id) -> std::optional<std::array<i64, 4>> {
    return roster::skill_sort_key(*table, id);
  };
  return choices;
}

// Which cards the borrow pick takes as stand-ins for the wanted one: those of the same character.
std::string support_card_key(const data::GameDataSnapshot& game_data, i64 card_id) {
  const data::SupportCardChara* card =
      data::support_card_record_find(game_data.support_card_charas, card_id);
  // A card that is not in the table, or whose chara is 0, gives an empty key instead of the text
  // "0".
  return card && card->chara != 0 ? std::to_string(card->chara) : std::string();
}

// Each run of the start drive picks the borrowed card before every send, with its own re-roll
// counters and a log that counts repeated borrow lines.
ItBorrowStep it_borrow_step_plug(const ItRunnerHandle& handle,
                                 const data::SharedGameData& game_data, ItStartState& state) {
  // The step is built anew for each plan and selection. The state is held by reference and read at
  // that moment, so the excluded card and the borrowed slot are the current ones, and the state
  // must outlive the returned callable.
  return [handle, game_data, &state](const ItStartPlan& plan, const DynValue& selection) {
    // The log filter and the re-roll state sit behind shared_ptr because std::function copies its
    // target: copies of one step go on counting in the same objects.
    return std::function<DynValue(ItSessionApi&)>(ItBorrowPatchStep{
        .stop = [handle] { return handle.stop_requested(); },
        .game_data = game_data,
        .card_key = [game_data](i64 id) { return support_card_key(*game_data, id); },
        .log = std::make_shared<ItBorrowLogFilter>(
            true, [handle](const std::string& line) { it_status_log(handle, line); }),
        .selection = selection,
        .chosen_card = plan.friend_support_card_id,
        .reroll = std::make_shared<BorrowRerollState>(),
        .card_filter = it_borrow_filter(game_data, plan.payload, state.excluded_borrow_card),
        .borrowed_card_slot = state.borrowed_card_slot});
  };
}

}  // namespace

ItSessionStart it_session_start_plug(ItStartServices services) {
  // The returned start and the service callbacks made inside it hold the same services through
  // this pointer, so repeated starts need no copies of them.
  auto shared = std::make_shared<ItStartServices>(std::move(services));
  return [shared](ItRunner& runner, ItGameApi& game, const ItAccountReading&, const DynValue& setup,
                  const DynValue& preset, u32 flags) -> ItStartResult {
    // Without a game_data service an empty snapshot stands in, so the code below has an object to
    // refer to. The local pointer keeps this snapshot alive for the whole call, even if the
    // service hands out a newer one in the meantime.
    const data::SharedGameData game_data =
        shared->game_data ? shared->game_data() : std::make_shared<const data::GameDataSnapshot>();
    // The runner must have its start state set before the plug is called. It is used by reference,
    // so changes made during the start remain in the runner afterwards.
    ItSessionStartState& state = *runner.start_state;
    ItEndContext end_context = it_end_context(runner);
    const ItRunnerHandle handle = runner.handle;
    // This is a named local because the drive stores its address as the catalogue; it has to live
    // until it_session_start returns.
    const ItSkillChoices skill_choices = it_skill_choices_of(*game_data);
    ItStartDriveEnv drive{
        .state = state.drive,
        .log = runner.log,
        .clock = runner.clock(),
        .game_data = *game_data,
        .end_context = end_context,
        .verdict = {.is_maintenance =
                        [shared](i64 code) {
                          // With no such service, no code counts as maintenance; testing first
                          // also avoids calling an empty std::function, which would throw.
                          return shared->is_maintenance && shared->is_maintenance(code);
                        },
                    .detail =
                        [shared](i64 code) {
                          return shared->code_detail ? shared->code_detail(code) : std::nullopt;
                        },
                    .now = [&runner] { return runner.clock().now(); },
                    .stop_requested = [handle] { return handle.stop_requested(); },
                    .log = [handle](const std::string& text) { it_status_log(handle, text); }},
        .info = {.game_data = *game_data,
                 .catalog = &skill_choices,
                 .skill_settings_source = runner.skill_settings_source,
                 .log = runner.log,
                 .plan_update = [handle](const ItPlanUpdate& update) {
                   it_plan_update(handle, update);
                 }}};
    // The borrow step and the accepted callback are filled in after the aggregate, but both must
    // be in place before env is built from the drive and the start runs.
    drive.borrow_step = it_borrow_step_plug(handle, game_data, state.drive);
    const ItMarksStore marks(runner.marks_file());
    // An accepted start marks the races the game dropped for this trainee and scenario, learns the
    // server clock's offset and records the session's end.
    const DynValue& chara = setup["start_chara"];
    // A missing or non-integer id reads as 0, and the marks are then looked up and filed under 0.
    const i64 trainee = chara["card_id"].as_int().value_or(0);
    const i64 scenario = chara["scenario_id"].as_int().value_or(0);
    // Read once and copied into the callback, so that one accepted start looks up and writes its
    // race marks under the same signature even if the game data changes while the start runs.
    const auto signature = runner.game_data.signature ? runner.game_data.signature() : std::nullopt;
    // Apart from the three copied values, this captures by reference, the preset and the game
    // included, so it may run only while this call is on the stack.
    drive.accepted = [&, trainee, scenario, signature](const ItStartPlan& plan,
                                                       const DynValue& shape, i64 tp_cost,
                                                       const DynValue& reply) {
      // Built when the start is accepted, not before: the refused races and the borrowed slot are
      // read as they stand at that moment.
      ItAcceptedEnv accepted{
          .handle = runner.handle,
          .log = runner.log,
          .races = &game_data->races,
          .note_accepted_cost = [&game](i64 cost) { game.learn_tp_cost(cost); },
          .refused_last_time =
              it_refused_races(marks, state.account_key, trainee, scenario, signature),
          .refused_races_hook =
              [&](const RaceKeys& races) {
                // Files the races under the same account, trainee, scenario and signature that the
                // lookup for refused_last_time uses. The two argument lists have to stay in step.
                it_race_marks(marks, state.account_key, trainee, scenario, races, signature);
              },
          .borrowed_card_slot = state.drive.borrowed_card_slot.get(),
          .clock_offset = runner.clock_offset,
          .clock_offset_learned = runner.clock_offset_learned,
          .clock_offset_file = runner.clock_offset_file()};
      return it_agenda_races(accepted, plan, shape, tp_cost, reply, preset);
    };
    // The no_answer_code test asks the same maintenance service as the drive's verdict, so a
    // change to that service reaches both.
    ItSessionStartEnv env{
        .runner = runner,
        .state = state,
        .drive = drive,
        .marks = &marks,
        .data_signature = runner.game_data.signature,
        .no_answer_code =
            [shared](i64 code) { return shared->is_maintenance && shared->is_maintenance(code); },
        .collect_finished =
            [&runner, &game](ItSessionApi&) {
              return static_cast<i64>(it_collect_finished(runner, game, true));
            },
        .drink_limit_check =
            [&runner](const DynValue& settings) { return it_drink_limit_check(runner, settings); },
        .early_cleanup = early_cleanup(runner)};
    // A selection that is absent or not an object is replaced by an empty object, so the start is
    // handed an object in either case. The temporary lives until the call has returned.
    const DynValue& selection = preset["selection"];
    const ItSessionStarted started = it_session_start(
        env, game, setup, selection.is_object() ? selection : DynValue(DynObject{}), preset, flags);
    return {.started = started.started, .seconds_left = started.seconds_left};
  };
}

}  // namespace velmor::activities
