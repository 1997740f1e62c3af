/*
 * Does the shopping, the item use and the race gear before a race, reports them and decides
 * whether the race goes ahead. The order matters: what the shop brings in can be used by the steps
 * after it, and the gear is chosen from what the item plan has left. The steps share the session's
 * since_reload records, from which the reports are made, and they pass on one `state`, which is
 * loaded anew if a use was requested.
 */
#include "career/mant/pre_race_items.h"

#include <utility>

#include "career/mant/item_phase.h"
#include "career/mant/item_requests.h"
#include "career/mant/item_use_plan.h"
#include "career/mant/race_gear.h"
#include "career/mant/shop_phase.h"
#include "career/mant/shop_plan.h"
#include "career/purchases/turn_record.h"
#include "career/races/race_lookups.h"
#include "career/runner/career_runner.h"
#include "career/runner/state_reload.h"
#include "career/runner/status_log.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// Reads a snapshot of its own, since the item plan may just have changed what is held. The filter
// keeps an item that was refused a moment ago from being sent again.
i64 use_race_gear(const MantSession& session, DynValue& state, i64 program_id) {
  const MantTurnSnapshot snapshot = mant_turn_snapshot_read(state);
  if (!snapshot.held_items.has_any()) return 0;
  const ItemList gear = without_failed_items(
      race_gear_choose(session.settings, session.config, session.race_map, snapshot, program_id),
      session.run.since_reload);
  return gear.empty() ? 0 : item_use_send(session, snapshot, gear, state);
}

std::string gear_label(const std::string& name) {
  if (contains(name, "Cleat Hammer")) return name + " (+Stats)";
  return contains(name, "Glow Sticks") ? name + " (+Fans)" : name;
}

void report_use(CareerRunner& runner, const DynValue& use, const std::string& race, i64 turn) {
  std::vector<std::string> labels;
  for (const std::string& name : items_used_list(use)) labels.push_back(gear_label(name));
  // A request that used nothing leaves no line in the log or the turn's details.
  if (labels.empty()) return;
  const std::string text = join(labels, ", ");
  kRunnerLog.info("--> BOT DECISION: Used [ {} ] for race: {}", text, race);
  const auto shared = runner.run_state.lock();
  detail_list_slot(turn_detail_slot(shared->status, turn), "races").push_back("Used: " + text);
}

void report_requests(CareerRunner& runner, const MantSession& session, const DynValue& state,
                     i64 program_id, i64 turn) {
  const MantTurnRecords& records = session.run.since_reload;
  // The lock is released at the end of this block, before report_use takes it again below.
  if (!records.exchange_records.empty()) {
    const auto shared = runner.run_state.lock();
    turn_detail_extend(shared->status, turn, "items_bought",
                       items_bought_list(records.exchange_records));
  }
  const std::string race =
      program_id != 0 ? race_label(session.race_map, program_id) : "Unknown Race";
  for (const DynValue& use : records.item_use_records) {
    item_use_attempt_record(runner, state, use);
    report_use(runner, use, race, turn);
  }
}

}  // namespace

bool mant_pre_race_items(CareerRunner& runner, DynValue& state, i64 program_id, i64 current_turn) {
  const MantSession session = mant_session_of(runner);
  const i64 turn = current_turn != 0 ? current_turn : 1;
  // Requests of an earlier pass would otherwise be reported again and could force a reload. The
  // refused ids are kept, so those items are still left out.
  session.run.since_reload.forget_requests();

  mant_shop_plan(session, state);
  i64 used = item_use_plan(session, state, DynValue(), /*pre_race=*/true);
  used += use_race_gear(session, state, program_id);
  report_requests(runner, session, state, program_id, turn);
  if (used > 0) {
    runner.run_state.increase("items_used", used);
    turn_detail_log(runner, "items_use", turn, fmt::format("pre-race {}", used));
  }
  // Purchases alone do not call for a reload, so the race is entered at once.
  if (session.run.since_reload.item_use_records.empty()) return true;
  if (runner.run_state.stop_requested()) return false;

  // Has to be a copy, because loading the state resets the records that it is taken from.
  const MantTurnRecords plans = session.run.since_reload;
  state = career_state_load(runner);
  // The copied flag also decides the answer. On a first refusal on turn 30, the exchange below
  // stores 30 and finds another value, so the race waits; on a second it finds 30 and the race is
  // entered.
  turn_record_note_quietly(runner, state, &plans);
  // The reload forgets the refusal, so a turn is decided anew only once: else an item that the game
  // keeps refusing would keep the trainee from her race.
  return !plans.item_reload_needed || std::exchange(session.run.race_replanned_turn, turn) == turn;
}

}  // namespace velmor::career
