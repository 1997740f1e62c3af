// Scoring in the Unity Cup, where a training also fills the spirit gauges of the team and sets off
// their bursts. `team_entry` is the option's entry in the team's own command list, or null.
#pragma once

#include "career/scoring/training_candidate.h"
#include "career/scoring/turn_inputs.h"

namespace velmor::career {

// Writes into each entry of the team's command list how far the gauges of its partners have come,
// and how many bursts the team has had. `unity_rank_terms` reads that.
void unity_eclipse_annotate(DynValue& data);

// The raw score, and a team term weighted by the preset's "unity_config".
TrainingCandidate unity_partner_terms(const DynValue& command, const TurnInputs& inputs,
                                      const DynValue& team_entry, const DynValue& unity_config);

// The rank score, and a team term in rank points.
TrainingCandidate unity_rank_terms(const DynValue& command, const TurnInputs& inputs,
                                   const DynValue& team_entry);

}  // namespace velmor::career
