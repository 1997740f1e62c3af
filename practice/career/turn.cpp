/*
 * Carries a career from a finished command to the next turn, or to its end. `end_command` lets the
 * scenario react, checks the goals due, and then either shows the scenario's interlude or goes on
 * to `end_turn`. That one advances the turn, raises its stories and hands over to `begin_turn`.
 * Each early end goes through `end_career`, which leaves no event waiting.
 */
#include "practice/career/turn.h"

#include <algorithm>

#include "core/ranges.h"
#include "practice/career/trainee.h"
#include "practice/career/training.h"

namespace velmor::practice {
namespace {

constexpr std::array kInheritanceTurns{31, 55};
// The place in the list is also the number of stories skipped, so turn 42 raises the third.
constexpr std::array kTraineeStoryTurns{7, 20, 42, 66};
constexpr std::array kScenarioStoryTurns{25, 49};
constexpr int kSupportStoryChance = 25;
constexpr int kAilmentChance = 20;

bool is_met(const Career& career, const Goal& goal) {
  switch (goal.kind) {
    case GoalKind::Fans: return career.fans >= goal.target;
    case GoalKind::GradePoints: return career.grade_points >= goal.target;
    // A target of 0 asks for no placing; otherwise the latest race recorded is compared, and a
    // lower place is better.
    case GoalKind::Race: return goal.target == 0 || career.history.back().place <= goal.target;
  }
  return false;
}

bool missed_goal(const Play& play) {
  return std::ranges::any_of(play.goals, [&](const Goal& goal) {
    return goal.turn == play.career.turn && !is_met(play.career, goal);
  });
}

void end_career(Career& career, Outcome outcome) {
  career.outcome = outcome;
  career.screen = Screen::CareerOver;
  career.events.clear();
}

// Raises the story, among those whose `owner` is `id`, that comes after `told` others.
bool raise_story(Play& play, int Story::*owner, int id, int told) {
  for (const auto& [story_id, story] : play.world.stories) {
    // The order of the tests matters: `told` counts down only on dated stories of this owner. With
    // `told` at 2, two such stories are passed over and the third is raised.
    if (story.*owner != id || !story.dated || told-- > 0) continue;
    raise_event(play.career, story_id);
    return true;
  }
  return false;
}

template <size_t N>
void raise_dated_story(Play& play, const std::array<int, N>& turns, int Story::*owner, int id) {
  const auto date = std::ranges::find(turns, play.career.turn);
  if (date != turns.end()) raise_story(play, owner, id, static_cast<int>(date - turns.begin()));
}

void raise_stories(Play& play) {
  Career& career = play.career;
  raise_dated_story(play, kTraineeStoryTurns, &Story::chara_id, chara_of_card(career.card_id));
  raise_dated_story(play, kScenarioStoryTurns, &Story::scenario_id, career.scenario_id);
  if (contains(kInheritanceTurns, career.turn)) {
    // An affinity of 120 gives each spark a chance of 80 percent.
    inherit(play, 50 + career.affinity / 4);
    raise_event(career, kInheritanceStory);
  }
  // At camp the chance is not rolled, so the dice do not move.
  if (is_camp(career.turn) || !career.dice.percent(kSupportStoryChance)) return;
  Partner& teller = career.partners[career.dice.below(career.partners.size())];
  // The count rises only when a story was found, so a card whose stories are used up simply stays
  // silent.
  if (raise_story(play, &Story::support_card_id, teller.card_id, teller.stories_told)) {
    ++teller.stories_told;
  }
}

void suffer_ailments(Career& career) {
  if (has_condition(career, kNightOwl) && career.dice.percent(kAilmentChance)) {
    change_energy(career, -10);
  }
  if (has_condition(career, kSkinOutbreak) && career.dice.percent(kAilmentChance)) {
    change_mood(career, -1);
  }
}

// Groups up to `kStatCount` are stats, counted from 1: 203 is three stars of the second. Any other
// group counts only if it has a plain skill.
void inherit_spark(Play& play, int factor_id) {
  const int stars = factor_id % 100;
  const int group = factor_id / 100;
  if (group <= kStatCount) return change_stat(play.career, group - 1, inherited_stat_points(stars));
  const Skill* skill = find_in(play.world.skills, plain_skill_of(group));
  // No hints at the first turn, so the inheritance that opens a career can give stats but not
  // these.
  if (skill && play.career.turn > 1) add_hint(play, skill->id, stars);
}

}  // namespace

void inherit(Play& play, int chance) {
  for (const Ancestor& ancestor : play.career.ancestors) {
    for (const int factor_id : ancestor.sparks) {
      if (play.career.dice.percent(chance)) inherit_spark(play, factor_id);
    }
  }
}

void end_command(Play& play, int command_id) {
  play.scenario->after_command(command_id);
  // Checked before the turn moves on, because goals are matched by the current turn, and before
  // any interlude, which a missed goal skips.
  if (missed_goal(play)) return end_career(play.career, Outcome::GoalMissed);
  if (const auto interlude = play.scenario->interlude()) {
    play.career.screen = *interlude;
  } else {
    end_turn(play);
  }
}

void end_turn(Play& play) {
  Career& career = play.career;
  if (career.turn == kLastTurn) return end_career(career, Outcome::Completed);
  ++career.turn;
  // A goal race that she may not enter is a goal missed.
  const auto goal = play.race_goal();
  if (goal && career.fans < play.world.race_of(*goal, play.division()).need_fans) {
    return end_career(career, Outcome::GoalMissed);
  }
  suffer_ailments(career);
  raise_stories(play);
  begin_turn(play);
}

// Also called when a career is prepared, so the first turn is set up like the others. The partners
// are placed before the scenario begins its turn.
void begin_turn(Play& play) {
  play.career.screen = Screen::Home;
  place_partners(play);
  play.scenario->begin_turn();
}

}  // namespace velmor::practice
