/*
 * Carries out the two Grand Live actions through the game's API: taking lessons one after another,
 * and performing the live. The lessons step works on one `data` value: the planner chooses from
 * it, the square is bought, and the reply is folded back in, so that the next choice sees the
 * tokens and squares as they now are. It stops when the planner has nothing more to take or the
 * limit is reached. The live is a single request whose events are settled before its state is
 * returned.
 */
#include "career/grand_live/grand_live_steps.h"

#include <algorithm>

#include "career/decision/lesson_planner.h"
#include "career/grand_live/lesson_settings.h"
#include "career/records/career_numbers.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "career/state/reply_readers.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/api/career_api.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("grand_live");

// Bounds the loop below, which would not end by itself if replies changed nothing and the planner
// kept naming the same square.
constexpr i64 kMaxLessonsAtOnce = 60;

// A reply without the trainee holds only what the lesson has changed.
void lesson_reply_fold(DynValue& data, const DynValue& fresh) {
  // A reply with the trainee replaces everything; so does one that arrives while there is no
  // trainee worth keeping.
  if (fresh.get("chara_info").truthy() || !data["chara_info"].truthy()) {
    data = fresh;
    return;
  }
  for (const auto& [key, value] : fresh.members()) {
    // Empty values are taken over too, so a list the lesson has emptied does not linger. The
    // exceptions are `chara_info` and `home_info`, where an empty value would wipe what is still
    // needed.
    if (value.truthy() || (key != "chara_info" && key != "home_info")) data.set(key, value);
  }
}

// The game does not always show a lesson's energy at once, and the next choice must know of it.
void add_unshown_energy(DynValue& data, i64 vital_before, i64 energy, bool capped) {
  // A vital that differs from the one before the lesson means that the reply already shows the
  // change, and adding the gain again would count it twice.
  const DynValue& chara_info = data["chara_info"];
  if (chara_info.members().empty() || py_int_or_zero(chara_info["vital"]) != vital_before) return;
  // With 95 before, a gain of 20 and a maximum of 100, this gives 115, or 100 when capped.
  i64 vital = saturating_add(vital_before, energy);
  if (capped) vital = std::min(vital, py_int_or(chara_info["max_vital"], kDefaultMaxEnergy));
  data.slot("chara_info").set("vital", vital);
}

void take_lesson(CareerRunner& runner, DynValue& data, const SquareChoice& choice, i64 turn) {
  // Must be read before the fold, which may overwrite it.
  const i64 vital_before = py_int_or_zero(data["chara_info"]["vital"]);
  const DynValue reply = runner.api.master_square(py_int(choice.square_id), turn);
  lesson_reply_fold(data, py_dict_get(reply, "data"));
  if (choice.energy > 0) {
    add_unshown_energy(data, vital_before, choice.energy,
                       grand_live_config_read(runner.career.settings).eclipse);
  }
  kLog.info("[Grand Live] t{} {}", turn, choice.reason);
  turn_detail_log(runner, "grand_live_lesson", turn, choice.reason);
}

}  // namespace

void grand_live_lessons_step(CareerRunner& runner, const DynValue& state) {
  const StrategyContext& strategy = runner.career.strategy;
  if (!strategy.lessons) return;
  DynValue data = py_dict_get(state, "data");
  const i64 turn = chara_info_turn(data);

  i64 taken = 0;
  i64 songs = 0;
  for (; taken < kMaxLessonsAtOnce; ++taken) {
    const auto choice = strategy.lessons->next_lesson(strategy, data, runner.career.settings);
    if (!choice) break;
    take_lesson(runner, data, *choice, turn);
    if (choice->adds_song) ++songs;
  }
  if (taken == 0) return;

  // Read from the folded data, so songs learned in the loop above are included. With 4 queued and
  // a target of 3 the log shows Hype 3/3.
  const i64 queued = std::ssize(py_items(data["live_data_set"].get("next_live_id_array")));
  const i64 target = strategy.lessons->hype_target();
  turn_detail_log(
      runner, "grand_live_lessons", turn,
      fmt::format("took {} lesson(s), +{} song(s); {} queued for the next live (Hype {}/{})", taken,
                  songs, queued, std::min(queued, target), target));
}

DynValue grand_live_perform_live(CareerRunner& runner, const DynValue& state) {
  const i64 turn = chara_info_turn(py_dict_get(state, "data"));
  turn_detail_log(runner, "grand_live_live", turn, "perform live");
  return with_events_settled(runner, runner.api.live_start(turn));
}

}  // namespace velmor::career
