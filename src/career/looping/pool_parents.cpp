// The Pool loop's parents: the pool step pairs the pool's own veterans by the loop's goal.
#include "career/looping/pool_parents.h"

#include <algorithm>

#include "career/looping/looping_read.h"
#include "career/rotation/trainee_names.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "core/text/text.h"
#include "roster/loop_planner/loop_members.h"
#include "roster/loop_planner/pool_loop_step.h"
#include "roster/looping/pool_pick_line.h"

namespace velmor::career {
namespace {

// The trainee's slot in the cast, when the cast is complete and she is one of its characters.
std::optional<i64> pool_place(const roster::LoopCast& cast, i64 card_id) {
  // loop_members_check answers a text when members are missing, so a value here means that there
  // are no places to speak of yet.
  if (loop_members_check(cast)) return std::nullopt;
  const auto& members = cast.settings.members;
  const auto found = std::ranges::find(members, chara_of_card(card_id));
  if (found == members.end()) return std::nullopt;
  // Places count from 0: with members 1001, 1002 and 1003, card 100201 is of character 1002 and
  // has place 1.
  return found - members.begin();
}

// The cast keeps the step it is about to take and whose turn it is.
void ladder_step(StartContext& context, const roster::SuccessionSettings& settings,
                 const roster::LoopingState& state, roster::LoopCast& cast,
                 std::optional<roster::CastPending> pending, std::optional<i64> place) {
  // The caller's cast is changed as well as the stored record, so the two agree after the save.
  cast.state.pending = std::move(pending);
  cast.state.kept = place;
  loop_record_save(context, settings, state, cast);
}

bool pending_same(const std::optional<roster::CastPending>& a,
                  const std::optional<roster::CastPending>& b) {
  // Two absent steps are the same, and one absent step differs from any present one. Past these
  // tests both hold a value and can be read.
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->parents == b->parents && a->step == b->step && a->member == b->member &&
         a->points == b->points && a->rung == b->rung;
}

// Whether the stored "ace"'s fallback asks for the latest-veterans rule when the pool picks nobody.
bool latest_fallback_of(const StartContext& context) {
  // Read from the stored setting itself, not from the parsed settings. Case and outer spaces do
  // not matter, so " Latest " counts as "latest"; a value that is not text counts as no.
  const DynValue looping = context.settings.get("account_looping");
  const DynValue& fallback = looping["ace"]["fallback"];
  if (!fallback.is_string()) return false;
  const std::string word = ascii_lower(str_trim(fallback.text()));
  return word == "latest" || word == "mode";
}

}  // namespace

// Asks pool_loop_step for the parents and ends in one of three ways: a pause for the start to
// answer, the parents that the request already has (or those of the latest-veterans rule), or a
// pair written into the request. Where no pair is written, the record is saved only if something
// in it changed.
PoolParents pool_parents(StartContext& context, RunCareerRequest& request,
                         const roster::SuccessionSettings& settings, roster::LoopingState& state,
                         const LoopVeterans& veterans) {
  const bool fallback_latest = latest_fallback_of(context);
  roster::LoopCast cast = roster::cast_settings_parse(settings.cast);
  const std::string name = loop_trainee_name(context, request.card_id);
  const std::string_view label =
      fallback_latest ? "the latest-veterans rule picks the parents" : "the Setup's parents";
  const std::optional<i64> place = pool_place(cast, request.card_id);
  // latest_done follows the fallback setting from the outset, also on the path where the pool
  // picks a pair and the rule is not called.
  PoolParents outcome{.pause = std::nullopt, .latest_done = fallback_latest};

  const data::SharedGameData data = context.game_data.current();
  // Without the veterans or the relation tables no step can be worked out. If both are missing,
  // the line names the veteran list.
  if (!veterans.records || !data->succession.ready()) {
    const std::string_view why = !veterans.records ? "the account's veteran list could not be read"
                                                   : "the game's relation tables are not loaded";
    kConsoleLog.info("[LOOP] Pool loop - {} (card {}): {} - {}.", name, request.card_id, why,
                     label);
    // No ladder step is taken in this start, so one left pending from before is cleared.
    if (cast.state.pending || cast.state.kept != place) {
      ladder_step(context, settings, state, cast, std::nullopt, place);
    }
    if (fallback_latest) latest_veterans_apply(context, request, veterans);
    return outcome;
  }

  const DynValue home_data = context.accounts.dashboard.home_data_snapshot();
  const std::vector<roster::LineageRecord> members =
      roster::loop_members_read(home_data["parents"], veterans.records);
  const roster::PoolStepInput input{.cast = cast.settings,
                                    .state = cast.state,
                                    .relations = data->succession,
                                    .veterans = members,
                                    .card_id = request.card_id,
                                    .ace = settings.ace.on ? &settings.ace : nullptr};
  // Pairs are put to the same test as in the latest-veterans rule, with the request's deck and
  // trainee.
  const roster::PoolStepResult step = roster::pool_loop_step(input, [&](i64 first, i64 second) {
    return loop_pair_accepted(context, request, first, second);
  });
  kConsoleLog.info(
      "{}", roster::pool_loop_pick_line(name, request.card_id, step.pick, veterans.list.cards));

  // This comparison must come before ladder_step, which overwrites the pending step in the cast.
  const bool record_changed = !pending_same(step.pending, cast.state.pending);
  if (std::holds_alternative<roster::LoopingPaused>(step.pick.parents)) {
    // A pause starts no career, so the place that the cast keeps stays as it was and only the
    // pending step is brought up to date.
    if (record_changed) ladder_step(context, settings, state, cast, step.pending, cast.state.kept);
    outcome.pause = looping_pause_record(step.pick.reason);
    return outcome;
  }
  if (std::holds_alternative<roster::SetupParents>(step.pick.parents)) {
    // The trainee still has her turn with the Setup's parents, so her place is recorded here,
    // unlike on a pause.
    if (record_changed || cast.state.kept != place) {
      ladder_step(context, settings, state, cast, step.pending, place);
    }
    if (fallback_latest) {
      kConsoleLog.info(
          "[LOOP] Pool loop - {} (card {}): no pool pick this start - the latest-veterans rule "
          "picks the parents instead of the Setup's pair.",
          name, request.card_id);
      latest_veterans_apply(context, request, veterans);
    }
    return outcome;
  }
  // loop_pair_apply may change the state as well as the request, so it has to run before
  // ladder_step saves that state. Here the save is made without looking for a difference.
  loop_pair_apply(context, request, state, step.pick.parents);
  ladder_step(context, settings, state, cast, step.pending, place);
  return outcome;
}

}  // namespace velmor::career
