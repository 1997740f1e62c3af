// Veterans: what they are worth, what they pass on, and how replies show them.
#pragma once

#include "core/value/dyn_value.h"
#include "practice/state/account.h"

namespace velmor::practice {

// The evaluation points of these stats and skills.
int rank_score(const World& world, const Veteran& veteran);
std::vector<int> roll_sparks(const World& world, const Veteran& veteran, Dice& dice);
// A veteran without parents, of a career that nobody played.
Veteran invent_veteran(const World& world, Dice& dice);

std::vector<Ancestor> ancestors_of(const Veteran& first_parent, const Veteran& second_parent);
// How well a trainee and her ancestors suit each other: the succession point.
int affinity_of(const World& world, int card_id, const std::vector<Ancestor>& ancestors);

const Veteran* find_veteran(const Account& account, int id);

void set_stats_and_aptitudes(DynObject& view, const Stats& stats, const Aptitudes& aptitudes);
DynValue skills_view(const std::vector<int>& skill_ids);
DynValue sparks_view(const std::vector<int>& factor_ids);
DynValue races_view(const std::vector<RaceResult>& races);
DynValue veteran_view(const Veteran& veteran, i64 owner_viewer_id);
DynValue veterans_view(const Account& account);

}  // namespace velmor::practice
