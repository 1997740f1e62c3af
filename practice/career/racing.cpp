/*
 * Offers races, decides their results and pays for them, across a chain of requests that each move
 * the career to another screen. Entering goes from Home to RaceEntered, starting to RaceRun,
 * ending to RaceResult, and leaving closes the command. Between requests career.running carries
 * the race: its gate from the entry, places and times from the run, fans from the end. A continue
 * empties the result and goes back to the entered screen, so lasting rewards wait until the race
 * is left.
 */
#include "practice/career/racing.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "core/ranges.h"
#include "practice/account/wallet.h"
#include "practice/career/career_calls.h"
#include "practice/career/career_view.h"
#include "practice/career/commands.h"
#include "practice/career/race_record.h"
#include "practice/career/trainee.h"
#include "practice/career/turn.h"

namespace velmor::practice {
namespace {

// What each stat counts for, in percent, by division.
constexpr std::array<Stats, kDivisionCount> kStatShares{{{40, 8, 27, 10, 15},
                                                         {37, 15, 25, 9, 14},
                                                         {34, 23, 22, 9, 12},
                                                         {30, 32, 18, 10, 10},
                                                         {35, 15, 29, 9, 12}}};
// The share of her strength that a runner keeps, by aptitude grade from G to S.
constexpr std::array kAptitudeShares{45, 55, 66, 77, 86, 94, 100, 104};
constexpr int kRaceEnergy = 15;
constexpr u64 kRandomRaceDraw = 0x52414345;
constexpr int kFreeContinue = 1;
constexpr int kClockContinue = 2;

// How strong the field is beside that of a G1, in percent.
int field_share(int grade) {
  switch (grade) {
    case kG1: return 100;
    case kG2: return 93;
    case kG3: return 88;
    case kDebut: return 90;
    case kMaiden: return 75;
    default: return 82;
  }
}

int grade_points(int grade, int place) {
  // Among grades up to kOpen a lower number pays more: a grade of 100 would give 125 - 25 = 100
  // for a win, 50 for second or third, 25 for fourth or fifth and nothing below.
  const int for_a_win = grade <= kOpen ? 125 - grade / 4 : 30;
  return place == 1 ? for_a_win : place <= 3 ? for_a_win / 2 : place <= 5 ? for_a_win / 4 : 0;
}

bool has_won(const Career& career) {
  return std::ranges::count(career.history, 1, &RaceResult::place) > 0;
}

int skill_strength(const Play& play, int division) {
  int grades = 0;
  for (const int id : play.career.skills) {
    const Skill& skill = play.world.skills.at(id);
    if (skill_fires(play, skill, division)) grades += skill.grade_value;
  }
  // Grade values are summed before dividing, so small ones still add up: 30 and 40 give 70 / 50 =
  // 1, where dividing each would give 0.
  return grades / 50;
}

// The program alone is not enough: the race must also be held on the turn for which it was drawn.
bool holds(const Career& career, const Race& race) {
  return std::ranges::any_of(career.drawn_races, [&](const DrawnRace& drawn) {
    return drawn.program_id == race.program_id && race.held_on(drawn.turn);
  });
}

const Race& offered_race(const Play& play) {
  const std::vector<const Race*> offered = offered_races(play);
  const auto race = std::ranges::find(offered, play.call.number("program_id"), &Race::program_id);
  require(race != offered.end(), "that race is not on offer");
  require(play.career.fans >= (*race)->need_fans, "that race needs more fans");
  return **race;
}

}  // namespace

std::vector<DrawnRace> draw_random_races(const World& world, const Dice& career_dice) {
  // Drawing from a fork leaves the career's own dice as they were. The map below sorts by turn and
  // then by group, which fixes the order in which the groups are picked.
  Dice dice = career_dice.fork(kRandomRaceDraw);
  std::map<std::pair<int, int>, std::vector<int>> groups;  // programs by turn and random group
  for (const auto& [id, race] : world.races) {
    if (race.random_group != 0) groups[{race.turn, race.random_group}].push_back(id);
  }
  std::vector<DrawnRace> drawn;
  for (const auto& [key, programs] : groups) drawn.push_back({key.first, dice.pick(programs)});
  return drawn;
}

std::vector<const Race*> offered_races(const Play& play) {
  const Career& career = play.career;
  // A goal race pushes out all others, so on its turn the list has this one entry.
  if (const auto goal = play.race_goal()) return {&play.world.race_of(*goal, play.division())};
  // Until she wins, a junior may run only against other maidens.
  const bool maiden = year_of(career.turn) == 1 && !has_won(career);
  std::vector<const Race*> offered;
  for (const auto& [id, race] : play.world.races) {
    // The maiden test works both ways: a junior without a win is offered maidens alone, and
    // everyone else is offered none. A race with a random group must also be among those drawn for
    // this career.
    if (race.group_id == 0 && race.held_on(career.turn) && (race.grade == kMaiden) == maiden &&
        (race.random_group == 0 || holds(career, race))) {
      offered.push_back(&race);
    }
  }
  return offered;
}

int race_strength(const Play& play, int division) {
  const Career& career = play.career;
  // The shares of each division add up to 100, so a trainee with 300 in every stat has a strength
  // of 300 before skills.
  int strength = std::inner_product(career.stats.begin(), career.stats.end(),
                                    kStatShares[division].begin(), 0) /
                 100;
  strength += skill_strength(play, division);
  // Aptitudes count from 1 and the table from 0: grade 1 keeps 45 percent, 7 keeps 100 and 8 keeps
  // 104. A value outside 1 to 8 would read beyond the table.
  const auto share = [&](int aptitude) { return kAptitudeShares[career.aptitudes[aptitude] - 1]; };
  strength =
      strength * share(ground_aptitude(division)) * share(distance_aptitude(division)) / 10000;
  // The wrong style costs a third as much as the wrong course.
  strength = strength * (200 + share(style_aptitude(career.style))) / 300;
  // Each step of mood is worth two percent, and mood 3 leaves the strength unchanged.
  return strength * (94 + 2 * career.mood) / 100;
}

// Rivals grow a little faster each season: turn 42 gives 120 + 252 + 42 = 414.
int top_rival_strength(int turn) { return 120 + 6 * turn + turn * turn / 42; }

// Replaces any earlier race, so places and times start out empty until run_race fills them. The
// gate counts from 1.
void line_up(Career& career, const Race& race) {
  career.running =
      Running{.program_id = race.program_id, .gate = career.dice.between(1, kFieldSize)};
}

void run_race(Play& play) {
  Career& career = play.career;
  Running& running = *career.running;
  const Race& race = play.world.races.at(running.program_id);
  const int best_rival = top_rival_strength(career.turn) * field_share(race.grade) / 100;
  std::vector<int> efforts(kFieldSize);
  // Efforts stay in hundredths for rivals and trainee alike, so they can be compared without
  // dividing.
  for (int& effort : efforts) effort = best_rival * career.dice.between(68, 104);
  // A rival was rolled for her gate too, and the trainee's effort now overwrites it. She varies
  // less than the field, by 10 percent either way.
  efforts[running.gate - 1] = race_strength(play, race.division) * career.dice.between(90, 110);

  std::vector<int> finishers(kFieldSize);
  std::iota(finishers.begin(), finishers.end(), 0);
  // Sorts gates by effort, best first. The sort is stable, so on equal efforts the lower gate
  // finishes ahead.
  std::ranges::stable_sort(finishers, std::greater{}, [&](int gate) { return efforts[gate]; });
  running.places.resize(kFieldSize);
  // Turns the finishing order into places by gate: if finishers[0] is 4, places[4] becomes 1 and
  // gate 5 has won.
  for (int order = 0; order < kFieldSize; ++order) running.places[finishers[order]] = order + 1;
  running.times = finish_times(efforts, race.meters);
}

void award_race(Play& play, bool goal) {
  Career& career = play.career;
  career.running->fans_gained = play.scenario->race_fans();
  career.fans += career.running->fans_gained;
  play.scenario->pay_race(goal);
}

// Walks the history from its newest entry and stops at the first gap. On turn 12, races on turns
// 12, 11 and 9 make a streak of 2. Without an entry for the current turn the result is 0.
int race_streak(const Career& career) {
  int streak = 0;
  for (auto race = career.history.rbegin(); race != career.history.rend(); ++race) {
    if (race->turn != career.turn - streak) break;
    ++streak;
  }
  return streak;
}

int Scenario::race_fans() const {
  const Running& running = *career_.running;
  // The deck's bonus counts by half: 30 from the deck and 5 from the scenario make 20, which turns
  // 1000 fans into 1200.
  const int bonus = play_.deck_effect(SupportEffect::FanBonus) / 2 + fan_bonus();
  return world_.races.at(running.program_id).fans_for(running.place()) * (100 + bonus) / 100;
}

void Scenario::pay_race(bool /*goal*/) {
  const Race& race = world_.races.at(career_.running->program_id);
  const int place = career_.running->place();
  const int bonus = play_.deck_effect(SupportEffect::RaceBonus) + race_bonus();
  // Third place with a bonus of 10 gives 70 * 110 / 100 = 77. In a G1 that pays 3 * 77 / 100 = 2
  // on the stats and 45 * 77 / 100 = 34 skill points.
  const int share = (place == 1 ? 100 : place <= 5 ? 70 : 40) * (100 + bonus) / 100;
  change_all_stats(career_, (race.grade == kG1 ? 3 : 2) * share / 100);
  career_.skill_points += (race.grade == kG1 ? 45 : 30) * share / 100;
}

// Racing turn after turn wears her out.
void Scenario::race_streak_cost() {
  // The streak includes the race just run, so its history entry must already exist. From the third
  // turn in a row, mood and skin are rolled for separately and both may suffer.
  if (race_streak(career_) < 3) return;
  if (career_.dice.percent(50)) change_mood(career_, -1);
  if (career_.dice.percent(15)) push_unique(career_.conditions, kSkinOutbreak);
}

bool missed_placing(const Play& play) {
  const auto goal = play.race_goal();
  // A goal without a positive target cannot be missed by placing.
  return goal && goal->target > 0 && play.career.running->place() > goal->target;
}

void describe_race(const Play& play, DynValue& reply) {
  const Running& running = *play.career.running;
  DynArray runners;
  for (int gate = 1; gate <= kFieldSize; ++gate) {
    const i64 owner = gate == running.gate ? play.call.account.viewer_id : 0;
    runners.push_back(DynObject{{"frame_order", gate}, {"viewer_id", owner}});
  }
  reply.set("race_start_info",
            DynObject{{"program_id", running.program_id}, {"race_horse_data", std::move(runners)}});
  // The reply grows with the race: runners alone once entered, the record once run, the reward
  // once fans are worked out. Since continue_race clears places and fans, the reply shrinks back
  // after it.
  if (running.places.empty()) return;
  reply.set("race_scenario", race_scenario_of(play));
  if (running.fans_gained == 0) return;
  reply.set("race_reward_info",
            DynObject{{"result_rank", running.place()}, {"gained_fans", running.fans_gained}});
}

// A reservation is only a reminder for the player.
DynValue reserve_race(Call& call) {
  const Play play(call);
  require(play.world.races.contains(call.number("program_id")), "there is no such race");
  return career_view(play);
}

DynValue enter_race(Call& call) {
  Play play(call);
  require(play.career.screen != Screen::RaceEntered, "a race is entered already");
  play.expect({Screen::Home});
  // The offer is checked before anything in the career changes, so a refused program leaves her on
  // the home screen.
  line_up(play.career, offered_race(play));
  play.career.screen = Screen::RaceEntered;
  return career_view(play);
}

DynValue change_style(Call& call) {
  Play play(call);
  play.expect({Screen::RaceEntered});
  const int style = call.number("running_style");
  require(style >= 1 && style <= kStyleCount, "there is no such running style");
  require(play.scenario->allows_style_change(), "the running style is fixed", kStyleIsFixed);
  // The style is read when the race is run, for strength as well as for the skills that fire, so a
  // change made now counts in this race. It also stays for later ones.
  play.career.style = style;
  ++play.career.style_changes;
  return career_view(play);
}

DynValue start_race(Call& call) {
  Play play(call);
  play.expect({Screen::RaceEntered});
  run_race(play);
  play.career.screen = Screen::RaceRun;
  return career_view(play);
}

DynValue continue_race(Call& call) {
  Play play(call);
  play.expect({Screen::RaceRun, Screen::RaceResult, Screen::GoddessRaceRun});
  Career& career = play.career;
  require(career.running->place() > 1 && play.scenario->allows_continue(),
          "this result cannot be run again");
  const int type = call.number("continue_type");
  require(is_one_of(type, kFreeContinue, kClockContinue), "there is no such continue");
  // A reference, so that the decrement below reaches the counter in the career.
  int& left = type == kFreeContinue ? career.free_continues : career.continues;
  require(left-- > 0, "no such continue is left");
  if (type == kClockContinue) spend_item(call, kAlarmClock, 1);
  call.record(Deed::RaceContinued, career.running->program_id, type);
  // The race and gate stay; only the result goes. The next start rolls fresh efforts for the whole
  // field.
  career.running->places.clear();
  career.running->times.clear();
  career.running->fans_gained = 0;
  career.screen =
      career.screen == Screen::GoddessRaceRun ? Screen::GoddessRaceEntered : Screen::RaceEntered;
  DynValue reply = career_view(play);
  reply.set("user_item", items_view(call.account));
  return reply;
}

DynValue end_race(Call& call) {
  Play play(call);
  play.expect({Screen::RaceRun});
  // Only for showing: the fans are not added to the career until award_race works them out again.
  play.career.running->fans_gained = play.scenario->race_fans();
  play.career.screen = Screen::RaceResult;
  return career_view(play);
}

DynValue show_race_reward(Call& call) {
  const Play play(call);
  play.expect({Screen::RaceResult});
  return career_view(play);
}

// The result counts only now, since a continue may undo it until the race is left.
DynValue leave_race(Call& call) {
  Play play(call);
  play.expect({Screen::RaceResult});
  Career& career = play.career;
  const Race& race = play.world.races.at(career.running->program_id);
  const int place = career.running->place();
  const bool goal = play.race_goal().has_value();
  award_race(play, goal);
  // Must come before race_streak_cost, which counts this entry as the latest race of the streak.
  career.history.push_back({career.turn, race.program_id, place});
  career.grade_points += grade_points(race.grade, place);
  // A goal race costs no energy and no streak penalty.
  if (!goal) {
    change_energy(career, -kRaceEnergy);
    play.scenario->race_streak_cost();
  }
  play.scenario->after_race(place);
  call.record(Deed::RaceRun, race.program_id, place);
  // Everything that reads the running race, such as the rewards and the place, has to happen
  // above. The race itself belongs to the world and outlives this.
  career.running.reset();
  end_command(play, kRaceCommand);
  return career_view(play);
}

}  // namespace velmor::practice
