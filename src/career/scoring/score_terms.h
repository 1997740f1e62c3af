// The gates and terms from which the scorers build the score of a training option. Those that take
// a `record` note in it what they found.
#pragma once

#include <vector>

#include "career/scoring/option_terms.h"
#include "career/scoring/training_candidate.h"

namespace velmor::career {

// Notes the facility, its failure rate and whether the preset accepts that risk.
void failure_gate(const OptionTerms& terms, const TurnInputs& inputs, TrainingCandidate& record);

// Notes a `gate` when the trained stat is at its cap, or would come too close to it.
void stat_cap_gate(const OptionTerms& terms, const TurnInputs& inputs, TrainingCandidate& record);

// The gains, each weighted by its stat's priority and by how far that is from its target.
double stat_gain_term(const OptionTerms& terms, const TurnInputs& inputs,
                      const std::vector<double>& targets);

// The boost that a facility's level gives to its own stat, when that is one of the first three.
double level_factor(const OptionTerms& terms, const TurnInputs& inputs, Stat stat);

// What building the bonds of the option's partners is worth.
double relationship_bar_total(const OptionTerms& terms, const TurnInputs& inputs);

// The weighted sum of the stat term, the bonds and the skill hints.
double blended_option_value(const OptionTerms& terms, const TurnInputs& inputs, double stat_term,
                            TrainingCandidate& record);

// For a rainbow training, or for one that brings a rainbow closer.
double option_multiplier(const OptionTerms& terms, const TurnInputs& inputs,
                         TrainingCandidate& record);

// For training a stat that has fallen far behind its target.
double starved_stat_multiplier(Stat stat, const TurnInputs& inputs, TrainingCandidate& record);

// The energy that is really gained or spent, between empty and full.
double energy_term(const OptionTerms& terms, const TurnInputs& inputs, TrainingCandidate& record);
double energy_weight(const TurnInputs& inputs);

// Skill points count for less the more of them the trainee holds.
double skill_point_term(double sp_gain, const TurnInputs& inputs, TrainingCandidate& record);

}  // namespace velmor::career
