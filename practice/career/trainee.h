// The changes that a career makes to its trainee, each within its limits.
#pragma once

#include "practice/career/play.h"

namespace velmor::practice {

constexpr int kMaxHintLevel = 5;

void change_stat(Career& career, int stat, int change);
// What `change_stat` would change the stat by.
int stat_change(const Career& career, int stat, int change);
void change_all_stats(Career& career, int change);
void change_energy(Career& career, int change);
void change_mood(Career& career, int change);
void raise_bond(const Career& career, Partner& partner, int amount);

bool has_condition(const Career& career, int condition);
bool has_ailment(const Career& career);
void cure_first_ailment(Career& career);
void cure_all_ailments(Career& career);

// A hint is for the skills of one group and rarity.
constexpr int hint_key(int group_id, int rarity) { return group_id * 10 + rarity; }
void add_hint(Play& play, int skill_id, int levels);

void apply_yield(Career& career, const Yield& yield);
// A yield that is already what the trainee takes: no gain of it counts half past 1200 again.
void apply_taken_yield(Career& career, const Yield& yield);
void apply_gain(Play& play, const Gain& gain);

// Puts a story before the player, who must answer it before anything else.
// The event's id counts the career's events, unless it is given.
void raise_event(Career& career, int story_id, int event_id = 0);

}  // namespace velmor::practice
