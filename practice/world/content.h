// The steps that fill a world, in the order in which they build on each other.
#pragma once

#include "practice/world/world.h"

namespace velmor::practice {

void add_common_skills(World& world);
void add_characters(World& world);
void add_trainees(World& world);
void add_supports(World& world);
void add_races(World& world);
void add_routes(World& world);
void add_stories(World& world);
void add_lessons(World& world);

// The races that are held in every division.
constexpr int kDebutGroup = 10000;
constexpr int kFirstUraRoundGroup = 10001;
constexpr int kFirstClimaxRoundGroup = 10011;
constexpr int kGrandMastersGroup = 10021;
constexpr int kGoddessRaceGroup = 10031;
constexpr int kFinaleRounds = 3;
constexpr int finale_turn(int round) { return kLastCalendarTurn + 2 * round; }

// The ids of the plain skills, flaws left out, that work in `aptitude` (-1: anywhere).
std::vector<int> plain_skills_for(const World& world, int aptitude);

}  // namespace velmor::practice
