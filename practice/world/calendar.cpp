// The race calendar, and the goals that lead each trainee through it.
#include <fmt/core.h>

#include <algorithm>
#include <cstdlib>

#include "practice/world/content.h"

namespace velmor::practice {
namespace {

// One meeting for each half-month: twelve junior ones, twelve each for the classic and the senior
// spring, and twelve in the second half of the year that both of those years share.
constexpr std::string_view kMeetings[] = {
    "Seedling", "Tadpole",    "Firefly",   "Dewdrop",      "Fledgling",  "Hazelnut", "Cricket",
    "Pinecone", "Mitten",     "Sleet",     "Candlewick",   "Yearling",   "Snowdrop", "Icicle",
    "Thaw",     "Catkin",     "Millrace",  "Primrose",     "Rainbarrel", "Orchard",  "Maypole",
    "Skylark",  "Haywain",    "Midsummer", "Lighthouse",   "Sandpiper",  "Heatwave", "Dragonfly",
    "Gleaner",  "Cider",      "Bonfire",   "Weathervane",  "Woodsmoke",  "Starling", "Hearth",
    "Old Year", "Hoarfrost",  "Anvil",     "Ploughshare",  "Rookery",    "Ferryman", "Watermill",
    "Beacon",   "Bellringer", "Cartwheel", "Harbormaster", "Sundial",    "Solstice"};
// The meeting held at a turn is kMeetings[turn - kFirstMeetingTurn], so the names must stay in
// calendar order without gaps.
constexpr int kFirstMeetingTurn = kDebutTurn + 1;

constexpr std::array<std::string_view, kDivisionCount> kRaceWords{"Dash", "Mile", "Stakes",
                                                                  "Marathon", "Sand Cup"};
// Indexed by division, as kRaceWords is. add_race adds 200 meters on odd turns, so a mile is run
// over 1600 or 1800.
constexpr std::array<int, kDivisionCount> kShortestMeters{1200, 1600, 2000, 2600, 1600};
constexpr int kFirstTurfTrack = 10001;
// Turf races go round tracks 10001 to 10010 by the last digit of the turn, while dirt races share
// a single track.
constexpr int kTurfTracks = 10;
constexpr int kDirtTrack = 10101;

struct GradeTerms {
  int need_fans;
  int winner_fans;
};

// The default serves grades without a case of their own, such as the debut, whose figures
// add_group then sets itself.
GradeTerms terms_of(int grade) {
  switch (grade) {
    case kG1: return {2000, 11000};
    case kG2: return {1250, 6000};
    case kG3: return {750, 4000};
    case kOpen: return {350, 2400};
    case kPreOpen: return {0, 1500};
    case kMaiden: return {0, 700};
    default: return {0, 1000};
  }
}

// Turns past the calendar are settled first, before their year is looked at. In the second year
// the split falls after June: earlier races belong to the classic year alone, later ones are
// shared with the senior year.
RaceYears years_of(int turn) {
  if (turn > kLastCalendarTurn) return RaceYears::Finale;
  if (year_of(turn) == 1) return RaceYears::Junior;
  if (year_of(turn) == 3) return RaceYears::Senior;
  return month_of(turn) <= 6 ? RaceYears::Classic : RaceYears::ClassicAndSenior;
}

// A division holds a G1 every fourth meeting; juniors have only two, at the end of their year.
int grade_of(int turn, int division) {
  // Adding the division staggers the grades, so that a turn offers a mix. At turn 33 division 0
  // has 33 % 4 = 1, a G3, while division 3 has 36 % 4 = 0, a G1.
  if (year_of(turn) > 1) return std::array{kG1, kG3, kG2, kOpen}[(turn + division) % 4];
  // This has to come before the general junior rule, which knows no G1.
  if (turn == kTurnsPerYear - 1 && (division == kMile || division == kMedium)) return kG1;
  return std::array{kPreOpen, kOpen, kG3}[(turn + division) % 3];
}

// Stores the race under its program id and returns the stored entry, so that callers can fill in
// the saddle, group or random group. A program id used twice would replace the earlier race.
Race& add_race(World& world, int program_id, std::string name, int grade, int turn, int division) {
  // The serial is the number of races so far plus one, so instance ids depend on the order in
  // which races are added. Adding one early shifts the ids of those after it.
  const int serial = static_cast<int>(world.races.size()) + 1;
  const GradeTerms terms = terms_of(grade);
  return world.races[program_id] = {
             .program_id = program_id,
             .instance_id = grade * 1000 + serial * 100 + 1,
             .name = std::move(name),
             .grade = grade,
             .division = division,
             .meters = kShortestMeters[division] + 200 * (turn % 2),
             .track_id = division == kDirtMile ? kDirtTrack : kFirstTurfTrack + turn % kTurfTracks,
             .years = years_of(turn),
             .turn = turn,
             .need_fans = terms.need_fans,
             .winner_fans = terms.winner_fans};
}

// The trophies that count as G1 wins when parents are compared.
std::vector<int> g1_saddle_ids() {
  std::vector<int> ids;
  // Both ends of a range count, which makes 30 + 2 + 1 + 14 = 47 ids. add_meetings uses up just
  // that many: two for juniors, and nine for each of five divisions over the 36 later meetings. It
  // does not test for the end, so another G1 there needs another id here.
  for (const auto& [first, last] : {std::pair{10, 39}, {147, 148}, {153, 153}, {155, 168}}) {
    for (int id = first; id <= last; ++id) ids.push_back(id);
  }
  return ids;
}

// Walks the meetings one turn at a time and gives a race to each division. Programs count up from
// 1001 and junior maidens from 801, in ranges that stay clear of the groups' programs (901, and
// 2011 upward) and of the random ones from 3001.
void add_meetings(World& world) {
  const std::vector<int> g1_saddles = g1_saddle_ids();
  auto next_g1_saddle = g1_saddles.begin();
  int next_saddle = 201;
  int next_program = 1001;
  int next_maiden = 801;
  int turn = kFirstMeetingTurn;
  for (const std::string_view meeting : kMeetings) {
    for (int division = 0; division < kDivisionCount; ++division) {
      const bool junior = year_of(turn) == 1;
      // Skipping takes no program id, so a junior meeting uses four numbers and a later one five.
      if (junior && division == kLong) continue;
      if (junior) add_race(world, next_maiden++, "Junior Maiden Race", kMaiden, turn, division);
      Race& race =
          add_race(world, next_program++, fmt::format("{} {}", meeting, kRaceWords[division]),
                   grade_of(turn, division), turn, division);
      // A lower grade number is a higher grade, so this picks G1 to G3. G1s draw on the fixed
      // trophies; the others count up from 201, beyond the last of those at 168.
      if (race.grade <= kG3) race.saddle_id = race.grade == kG1 ? *next_g1_saddle++ : next_saddle++;
    }
    ++turn;
  }
}

struct RaceGroup {
  int id;
  int first_program;
  std::string name;
  int grade;
  int turn;
  int winner_fans;
};

// Makes one race per division with consecutive programs, so the first programs of two groups must
// lie at least kDivisionCount apart.
void add_group(World& world, const RaceGroup& group) {
  for (int division = 0; division < kDivisionCount; ++division) {
    Race& race = add_race(world, group.first_program + division, group.name, group.grade,
                          group.turn, division);
    race.group_id = group.id;
    // Replaces the terms that add_race took from the grade: nobody needs fans to enter, and the
    // winner's fans come from the group.
    race.need_fans = 0;
    race.winner_fans = group.winner_fans;
    // Only its goal or its scenario enters such a race, so the calendar does not list it.
    if (group.grade != kDebut) race.years = RaceYears::Finale;
  }
}

// Programs are spaced ten to a round: the second URA round starts at 2001 + 20 = 2021 and gives
// 14000 fans.
void add_groups(World& world) {
  add_group(world, {kDebutGroup, 901, "Junior Make Debut", kDebut, kDebutTurn, 1000});
  constexpr std::array kRounds{"Heat", "Semifinal", "Final"};
  for (int round = 1; round <= kFinaleRounds; ++round) {
    add_group(world, {kFirstUraRoundGroup + round - 1, 2001 + 10 * round,
                      fmt::format("URA Finale {}", kRounds[round - 1]), kG1, finale_turn(round),
                      7000 * round});
    add_group(world,
              {kFirstClimaxRoundGroup + round - 1, 2101 + 10 * round,
               fmt::format("Lantern Climax Race {}", round), kG1, finale_turn(round), 12000});
    // The three trials share one group id and differ by turn, at the end of each year, so the
    // group alone does not tell which is meant.
    add_group(world, {kGoddessRaceGroup, 2201 + 10 * round, fmt::format("Goddess Trial {}", round),
                      kG2, round * kTurnsPerYear, 2000 * round});
  }
  add_group(world, {kGrandMastersGroup, 2842, "Grand Masters Final", kG1, kLastTurn, 30000});
}

// At these meetings of the classic and the senior spring an open mile and an open medium race share
// a random group: each career holds one of them.
constexpr std::array kRandomGroupTurns{29, 30, 53, 54};
constexpr int kFirstRandomProgram = 3001;

// Programs and groups count up together, two programs to a group: 3001 and 3002 are group 1 at
// turn 29, and 3007 and 3008 are group 4 at turn 54.
void add_random_groups(World& world) {
  int program = kFirstRandomProgram;
  int group = 0;
  for (const int turn : kRandomGroupTurns) {
    ++group;
    for (const int division : {kMile, kMedium}) {
      const std::string_view meeting = kMeetings[turn - kFirstMeetingTurn];
      Race& race = add_race(world, program++, fmt::format("{} Invitational", meeting), kOpen, turn,
                            division);
      race.random_group = group;
    }
  }
}

// The race of that grade and division that is held closest to `turn`.
Goal race_goal(const World& world, int division, int grade, int turn, int place) {
  // goal.turn doubles as the best turn found so far. Until a race matches it holds the default of
  // Goal, which thus limits how far from the wanted turn a race may be; if none matches, the goal
  // comes back without a race.
  Goal goal{.target = place};
  for (int candidate = kFirstMeetingTurn; candidate < kLastCalendarTurn; ++candidate) {
    // Camp turns are passed over. On a tie the earlier turn stays: with matches at 31 and 35 for
    // turn 33, the goal is set at 31.
    if (is_camp(candidate) || std::abs(candidate - turn) >= std::abs(goal.turn - turn)) continue;
    for (const auto& [id, race] : world.races) {
      // Races of a group are left out here, as they are entered through the goal or scenario that
      // names their group.
      if (race.division == division && race.grade == grade && race.group_id == 0 &&
          race.held_on(candidate)) {
        goal.turn = candidate;
        goal.race = id;
      }
    }
  }
  return goal;
}

// The race of these goals is a group id, not a program. It counts up with the round, so the groups
// of a finale must have consecutive ids, as add_groups gives them.
void add_finale(std::vector<Goal>& goals, int first_group, int place) {
  for (int round = 1; round <= kFinaleRounds; ++round) {
    goals.push_back({.turn = finale_turn(round),
                     .race = first_group + round - 1,
                     .target = place,
                     .finale_round = round});
  }
}

// Varies the goals by character id, so that careers differ yet stay the same on each run. For 1001
// the shift is 2 and the id is odd: there is no fan goal, and the G1 goals look near turns 35, 46,
// 59 and 70. The races must exist already, since the goals are searched among them.
std::vector<Goal> trainee_goals(const World& world, int chara_id) {
  const int division = world.characters.at(chara_id).division;
  const Goal debut{.turn = kDebutTurn, .race = kDebutGroup};
  // The debut is resolved from its group to the one program that fits the character's division.
  std::vector<Goal> goals{{.turn = kDebutTurn, .race = world.race_of(debut, division).program_id}};
  const int shift = chara_id % 3;
  if (chara_id % 2 == 0) goals.push_back({.turn = 24, .kind = GoalKind::Fans, .target = 3000});
  goals.push_back(race_goal(world, division, kG3, 27, 5));
  goals.push_back(race_goal(world, division, kG1, 33 + shift, 5));
  goals.push_back(race_goal(world, division, kG1, 44 + shift, 5));
  goals.push_back(race_goal(world, division, kG2, 51, 3));
  goals.push_back(race_goal(world, division, kG1, 57 + shift, 3));
  goals.push_back(race_goal(world, division, kG1, 68 + shift, 3));
  add_finale(goals, kFirstUraRoundGroup, 3);
  return goals;
}

// No character is known here, so the debut stays a group id instead of being resolved to a program
// as in trainee_goals.
std::vector<Goal> mant_goals() {
  std::vector<Goal> goals{{.turn = kDebutTurn, .race = kDebutGroup},
                          {.turn = 24, .kind = GoalKind::GradePoints, .target = 60},
                          {.turn = 48, .kind = GoalKind::GradePoints, .target = 110},
                          {.turn = 72, .kind = GoalKind::GradePoints, .target = 155}};
  add_finale(goals, kFirstClimaxRoundGroup, 5);
  return goals;
}

void add_route(World& world, int chara_id, int scenario_id, std::vector<Goal> goals) {
  const int id = static_cast<int>(world.routes.size()) + 1;
  // Goals are numbered within their route: route 2 has 201, 202 and so on. A route must stay below
  // 100 goals, or its ids would run into those of the next.
  int goal_id = id * 100;
  for (Goal& goal : goals) goal.id = ++goal_id;
  world.routes.push_back({id, chara_id, scenario_id, std::move(goals)});
}

}  // namespace

// The order of these calls is part of the result, because the serials in the instance ids follow
// it.
void add_races(World& world) {
  add_meetings(world);
  add_groups(world);
  add_random_groups(world);
}

// Needs the trainees, their characters and the races in place. A trainee's route carries scenario
// 0, and the routes of the two scenarios carry character 0.
void add_routes(World& world) {
  for (const auto& [card_id, card] : world.trainees) {
    add_route(world, chara_of_card(card_id), 0, trainee_goals(world, chara_of_card(card_id)));
  }
  add_route(world, 0, kMant, mant_goals());
  add_route(world, 0, kGrandMasters,
            {{.turn = kLastTurn, .race = kGrandMastersGroup, .target = 3, .finale_round = 3}});
}

}  // namespace velmor::practice
