// The finish of an accepted idle-career start. The game may keep fewer races than the Agenda
// asked for, or charge another TP cost than expected: this works out what it dropped, marks the
// refused races for later sessions, writes the session plan, explains a trimmed Agenda or a
// changed cost, learns the offset of the server's clock and records when the session ends.
#pragma once

#include <atomic>
#include <functional>
#include <optional>

#include "activities/independent_training/runner/it_status.h"
#include "activities/independent_training/sessions/session_log.h"
#include "activities/independent_training/start/race_entries.h"
#include "activities/independent_training/start/start_plan.h"
#include "activities/independent_training/start/start_stages.h"
#include "data/tables/race_tables.h"
#include "platform/files.h"

namespace velmor::activities {

struct ItAcceptedEnv {
  const ItRunnerHandle& handle;  // its status takes the plan, the offset and the session's end
  ItSessionLog log;
  const data::RaceTables* races = nullptr;
  std::function<void(i64 cost)> note_accepted_cost;
  RaceKeys refused_last_time;
  std::function<void(const RaceKeys&)> refused_races_hook;  // may be empty
  std::function<void(const DynValue&)> agenda_hook;         // may be empty
  const std::atomic<i64>* borrowed_card_slot = nullptr;
  double& clock_offset;
  bool& clock_offset_learned;
  std::optional<Path> clock_offset_file;
};

ItStartResult it_agenda_races(ItAcceptedEnv& env, const ItStartPlan& plan, const DynValue& shape,
                              i64 tp_cost, const DynValue& reply, const DynValue& selection);

}  // namespace velmor::activities
