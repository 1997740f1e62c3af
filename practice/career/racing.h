// Which races are on offer, and how one turns out.
#pragma once

#include "practice/career/play.h"

namespace velmor::practice {

// The race of each random group that a career holds, by its dice.
std::vector<DrawnRace> draw_random_races(const World& world, const Dice& career_dice);

// Also those that need more fans than the trainee has.
std::vector<const Race*> offered_races(const Play& play);

// How strong the trainee is in a division, on the scale of her stats.
int race_strength(const Play& play, int division);
// The strength of the best rivals that a G1 fields on that turn.
int top_rival_strength(int turn);

// The steps of any race, whichever screens frame it.
void line_up(Career& career, const Race& race);
void run_race(Play& play);
// Pays out the fans, stats and skill points of the race just run, by the scenario's rules.
void award_race(Play& play, bool goal);
// How many turns in a row, this one included, she has raced, counting the races recorded so far.
int race_streak(const Career& career);
// Whether a goal with a placing was missed in the race just run.
bool missed_placing(const Play& play);

// Adds race_start_info, and once the race is run its race_scenario and race_reward_info.
void describe_race(const Play& play, DynValue& reply);

}  // namespace velmor::practice
