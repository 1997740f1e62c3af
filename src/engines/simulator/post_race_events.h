// The stories the game plays around a simulated race: a pre-race story, a post-race story chosen
// by the finishing place, the outcome of the option the trainee takes, and whether it brings a
// skill hint or hands her a negative skill, all from the fitted post-race event table. Which
// negative skills a race allows is written as a small comparison language over race variables.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/gm_world/gm_world_model.h"

namespace velmor::engines {

// The race variables of a race just run, and what the draw reads of the career.
struct RaceEventContext {
  std::optional<i64> season, ground_condition, weather, post_number, popularity, track_id, rotation,
      distance, grade, time, ground_type, runners;
  i64 chara_id = 0;
  i64 turn = 0;
  i64 place = 0;
  i64 race_streak = 0;  // consecutive turns raced, this one included
  bool events_on = false;
  bool story_draw_off = false;
};

enum class ConditionTruth : u8 { no = 0, yes = 1, not_evaluable = 2 };

ConditionTruth condition_text_eval(std::string_view text, const RaceEventContext& context);
// The negative skills the race allows, ascending.
std::vector<i64> neg_skill_candidates(const std::vector<std::pair<i64, std::string>>& table,
                                      const RaceEventContext& context);

struct PostRaceEventResult {
  bool story_drawn = false;
  i64 story_id = 0;  // in full
  EventOutcome outcome;
  bool staff_present = false;
  std::pair<i64, i64> staff_pair{};
  bool neg_skill_present = false;
  i64 neg_skill_id = 0;
  i64 pre_story_id = 0;
  std::optional<EventOutcome> pre_outcome;
  i64 used_choice = 0;
  i64 candidate_count = 0;
  bool hint = false;
  bool odds_fallback = false;
};

// The stories that can follow a place, with their weights: at most a reporter's and a default.
std::vector<std::pair<i64, double>> post_race_story_weights(const PostRaceEventModel& model,
                                                            i64 place);
// The story `x` picks and the options the step's player may choose among.
std::optional<std::pair<i64, std::vector<i64>>> post_race_story_options(
    const PostRaceEventModel& model, const RaceEventContext& context, double x);
// `u` are six uniform numbers: the pre-race story, its outcome, the post-race story, its outcome,
// the hint and negative-skill test, and the negative skill.
PostRaceEventResult post_race_event_draw(const PostRaceEventModel& model,
                                         const RaceEventContext& context, bool use_given_choice,
                                         i64 given_choice, const std::array<double, 6>& u);

}  // namespace velmor::engines
