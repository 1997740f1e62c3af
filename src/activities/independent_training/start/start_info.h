// The start info of an idle-career start: the race Agenda, the priority skills and the training
// policy, built from the party reply (the previous start and the Agenda reserved in the game),
// the account's selection and the trainee. Each decision is one line of the session log, so the
// dashboard shows why the Agenda looks as it does.
#pragma once

#include <functional>
#include <optional>

#include "activities/independent_training/sessions/session_log.h"
#include "activities/independent_training/start/career_plan.h"
#include "activities/independent_training/start/session_plan.h"
#include "activities/independent_training/start/start_plan.h"
#include "core/value/dyn_value.h"
#include "data/snapshot/game_data_snapshot.h"

namespace velmor::activities {

struct ItStartInfoEnv {
  const data::GameDataSnapshot& game_data;
  const ItSkillChoices* catalog = nullptr;
  // The account's skill settings, replacing the selection's skill keys; may be empty.
  std::function<std::optional<DynValue>()> skill_settings_source;
  ItSessionLog log;
  std::function<void(const ItPlanUpdate&)> plan_update;
};

// Fills the facts' start info, objective races and own-version races.
void it_start_info(const ItStartInfoEnv& env, StartPlanFacts& facts, const DynValue& party_reply,
                   const DynValue& selection, const DynValue& payload);

// The start info, then the plan of the start drive.
ItStartPlan it_start_request(const ItStartInfoEnv& env, StartPlanFacts facts,
                             const StartPlanQuestions& questions, const DynValue& party_reply,
                             const DynValue& selection, const DynValue& payload);

}  // namespace velmor::activities
