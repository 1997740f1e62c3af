/*
 * Small helpers that the steps of a race share for the race map, pending events, error codes and
 * the trainee's data.
 */
#include "career/racing/race_target.h"

#include "career/runner/career_error.h"
#include "career/runner/career_runner.h"
#include "career/turn/step_recovery.h"
#include "core/value/value.h"

namespace velmor::career {

const data::RaceMap& race_map_of(const CareerRunner& runner) {
  return runner.career.races.state.race_map();
}

DynValue settle_race_events(CareerRunner& runner, const RaceTarget& race, DynValue reply) {
  if (race.events == PendingEvents::Leave) return reply;
  return with_events_settled(runner, std::move(reply));
}

bool is_already_done(const Error& error) {
  return career_error_has_code(error, {result_code::kWrongState, result_code::kAlreadyDone});
}

const DynValue& reply_chara_info(const DynValue& reply) {
  // Static because a reference to it is returned, which has to stay valid after the call.
  static const DynValue kNone = DynObject{};
  return py_or(py_dict_get(reply, "data").get("chara_info"), kNone);
}

}  // namespace velmor::career
