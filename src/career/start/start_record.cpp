/*
 * Puts together the record that describes a career start. start_record_build copies the ids and
 * costs from the request as they stand, so the parents, the boost and the TP have to be settled
 * before it is called. TP, money and rank points come from a copy of the account state. Two values
 * are worked out here: the running style, from the preset and the trainee's aptitudes, and the
 * succession point, from the records of both parents or, if one is missing, from their separate
 * shares.
 */
#include "career/start/start_record.h"

#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "career/start/start_sync.h"
#include "core/value/lenient.h"
#include "data/tables/card_aptitudes.h"
#include "roster/parents/succession_point.h"
#include "roster/presets/running_style.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("host_loop");
// A trainee's "aptitudes" list two surfaces and four distances before the styles.
constexpr size_t kFirstStyleAptitude = 6;
constexpr i64 kBestGrade = 8;

DynValue own_record(const accounts::AccountSnapshot& snapshot, i64 id) {
  return snapshot.trained_by_id[std::to_string(id)];
}

// Looks under owner and id first, then under the id alone, then among the account's own veterans.
// For owner 12 and id 34 the keys are "(12, 34)" and "34"; the first is the more exact, as the
// bare id does not say whose veteran it is. The result is falsy when none of them is found.
DynValue borrowed_record(const accounts::AccountSnapshot& snapshot,
                         const RunCareerRequest& request) {
  const i64 id = request.rental_trained_chara_id;
  const DynValue& offered = snapshot.trained_by_key;
  const DynValue& lent = py_or(offered[fmt::format("({}, {})", request.rental_viewer_id, id)],
                               offered[std::to_string(id)]);
  return lent.truthy() ? lent : own_record(snapshot, id);
}

i64 succession_point_of_request(const accounts::HomeCache& cache, const RunCareerRequest& request,
                                const data::SuccessionRelations& relations) {
  DynValue first = own_record(cache.snapshot, request.parent_id_1);
  DynValue second = own_record(cache.snapshot, request.parent_id_2);
  // The borrowed parent takes the free place: with parent ids 0 and 8 it becomes the first, with 7
  // and 0 the second. Beside two own parents it is left out of the sum.
  if (request.rental_trained_chara_id != 0 && !request.has_two_own_parents()) {
    (request.parent_id_1 <= 0 ? first : second) = borrowed_record(cache.snapshot, request);
  }
  // The points of a pair need both records; with one missing, the shares below are used instead.
  if (first.truthy() && second.truthy()) {
    return roster::succession_point_of(std::max<i64>(request.card_id, 0), first, second, relations);
  }

  // What parent_succession_point reads of the home data, unpacked once.
  const DynValue listed = DynObject{{"parents", cache.parents_full()}};
  const auto share = [&](i64 id) {
    return roster::parent_succession_point(id, cache.snapshot.trained_by_id, listed);
  };
  // The shares are added as floats and converted once at the end, so fractions count: 10.5 and
  // 10.5 give 21, where converting each first would give 20.
  return py_int(py_float(share(request.parent_id_1)) + py_float(share(request.parent_id_2)));
}

// The grades stay 0 when the trainee is not found or has too short a list, which grade_text shows
// as "?".
roster::StyleAptitudes trainee_style_aptitudes(const DynValue& home_data, i64 card_id) {
  roster::StyleAptitudes grades{};
  for (const DynValue& trainee : home_data["razo"].items()) {
    if (quiet_int(trainee["id"]) != card_id) continue;
    const DynArray& all = trainee["aptitudes"].items();
    // Checked before the loop, so that the grades are either read in full or left at 0, never half
    // filled.
    if (all.size() < kFirstStyleAptitude + grades.size()) break;
    for (size_t style = 0; style < grades.size(); ++style) {
      grades[style] = quiet_int(all[kFirstStyleAptitude + style]);
    }
    break;
  }
  return grades;
}

// Style numbers begin at 1, so style 1 reads index 0; at() throws for a number outside the array.
std::string_view grade_text(const roster::StyleAptitudes& grades, i64 style) {
  const i64 grade = grades.at(static_cast<size_t>(style - 1));
  return grade < 1 || grade > kBestGrade ? "?" : data::aptitude_letter(grade);
}

i64 starting_style(StartContext& context, i64 card_id, const DynValue& preset) {
  // The dashboard is locked for this statement only; the grades are a copy and can be used after
  // it.
  const auto grades =
      trainee_style_aptitudes(context.accounts.dashboard.lock()->home_data, card_id);
  const i64 configured = default_running_style_read(preset);
  const i64 chosen = roster::adapt_running_style_get(preset, configured, grades);
  const auto* from = roster::running_style_item(configured);
  const auto* to = roster::running_style_item(chosen);
  // The test only decides about the message. The chosen style is returned even when no item is
  // found for it.
  if (from && to && from != to) {
    kConsoleLog.info(
        "[LOOP] Running style: this trainee is {} at {} - starting as {} ({}). (Adapt the running "
        "style to the trainee is on; Race tactics turns it off.)",
        grade_text(grades, configured), from->label, to->label, grade_text(grades, chosen));
  }
  return chosen;
}

}  // namespace

i64 succession_point_compute(StartContext& context, const RunCareerRequest& request) {
  // Comes before current(), so that newer game data found by the check is what the computation
  // uses.
  context.game_data.watch().check_now();
  const data::SharedGameData data = context.game_data.current();
  try {
    // The lock lasts until the whole result is computed, so both parents are read from the same
    // state of the cache. Code called from here must not wait for the dashboard lock itself.
    return succession_point_of_request(*context.accounts.dashboard.lock(), request,
                                       data->succession);
  } catch (const Error& error) {
    // A failure does not stop the start; it goes on with 0 points.
    kLog.warn("the succession point could not be computed ({}) - 0 is sent", error.display());
    return 0;
  }
}

// The first choice that is not 0 wins: a first tactics entry of 0 and a default of 3 give 3. The
// number is not checked against the known styles.
i64 default_running_style_read(const DynValue& preset) {
  for (const DynValue* choice : {&preset["tactics"][0], &preset["default_running_style"]}) {
    if (const i64 style = quiet_int(*choice)) return style;
  }
  return roster::kFrontStyle;
}

game::CareerStartRecord start_record_build(StartContext& context, const RunCareerRequest& request,
                                           StartDifficulty difficulty, const DynValue& preset) {
  // One copy, so that the TP, the money and the rank points belong to the same moment.
  const DynValue account = account_state_copy(context);
  // The difficulty is taken from the argument because event_boost_select returns the level it
  // settled on without writing it to the request, which may still hold a locked one.
  return {.card_id = request.card_id,
          .support_card_ids = request.support_card_ids,
          .friend_viewer_id = request.friend_viewer_id,
          .friend_card_id = request.friend_card_id,
          .parent_id_1 = request.parent_id_1,
          .parent_id_2 = request.parent_id_2,
          .rental_viewer_id = request.rental_viewer_id,
          .rental_trained_chara_id = request.rental_trained_chara_id,
          .scenario_id = request.scenario_id,
          .deck_id = request.deck_id,
          .difficulty_id = difficulty.difficulty_id,
          .difficulty = difficulty.difficulty,
          .is_boost = request.is_boost,
          .boost_story_event_id = request.boost_story_event_id,
          .running_style = starting_style(context, request.card_id, preset),
          .tp_info = account["tp_info"],
          .current_money = account["current_money"],
          .use_tp = request.use_tp,
          .succession_point = succession_point_compute(context, request),
          .succession_rank_point = quiet_int(account["succession_rank_point"])};
}

}  // namespace velmor::career
