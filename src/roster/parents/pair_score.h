// How well two veterans suit a trainee as parents: their aptitude sparks should fall on her weak
// distances and cover many, and neither may be poor in blue sparks. Stats, affinity and rank only
// break near ties.
#pragma once

#include <set>

#include "core/value/dyn_value.h"

namespace velmor::roster {

// Aptitude keys (aptitude_key_of) with their stars, in the order in which they were first met.
using AxisTotals = std::vector<std::pair<std::string_view, double>>;
using WeakDistances = std::set<std::string_view>;

// What the score reads of one parent. A box makes many pairs, so it is read once.
struct ParentFigures {
  AxisTotals aptitude_sparks;  // Over its whole tree, weighted by generation.
  double stat_total = 0;
  double rank_score = 0;
  double best_blue_stars = 0;
  double blue_weakness_penalty = 0;
};
// From an entry of the dashboard's "parents".
ParentFigures parent_figures_of(const DynValue& parent);

// The distances that a trainee's profile (data::card_aptitude_record) does not grade B or better.
WeakDistances weak_distances_of(const DynValue& profile);

struct ParentPair {
  const ParentFigures& first;
  const ParentFigures& second;
  double affinity = 0;
};

// Higher is better.
double pair_score_with_blue_penalty(const ParentPair& pair, const WeakDistances& weak);
// The same, as sentences for the user and as figures.
std::vector<std::string> parent_pick_explanation(const ParentPair& pair, const WeakDistances& weak);
DynObject pair_score_breakdown(const ParentPair& pair, const WeakDistances& weak);

}  // namespace velmor::roster
