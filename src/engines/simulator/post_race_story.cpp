// Under the post-race rule a slot race is followed by the story the fitted table draws for the
// place: the trainee takes its option, the player's when it names one on offer, and what it
// gives lands on her; a learned skill can change the board's card effects.
#include <algorithm>

#include "engines/simulator/event_outcome.h"
#include "engines/simulator/post_race_events.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/step_phases.h"
#include "engines/simulator/training_board.h"

namespace velmor::engines {
namespace {

constexpr u32 kStorySite = 0x29;
constexpr i64 kFanStory = 400000035;
constexpr i64 kFanStoryFans = 500;
constexpr u8 kRaceEventClass = 5;

// The five post-race sums of the race statistics.
enum class PostRaceSum : std::size_t { found, chosen, evaluation, pre_race, negative_skill };

double uniform_at(const SimState& state, u32 sub) {
  SimRng rng = step_rng(state, kStorySite, sub);
  return sim_rng_uniform(rng);
}

i64& post_race_sum(SimState& state, PostRaceSum sum) {
  return state.race_stats
      .counts[static_cast<std::size_t>(RaceStat::post_race_events) + static_cast<std::size_t>(sum)];
}

// The option the player picks among those on offer; none leaves the story's own.
std::optional<i64> chosen_option(SimState& state, const PostRaceEventModel& model,
                                 const RaceEventContext& context, double x) {
  const auto offered = post_race_story_options(model, context, x);
  if (!offered) return std::nullopt;
  const auto& [story, choices] = *offered;
  u16 available = 0;
  for (const i64 choice : choices) {
    if (choice >= 1 && choice <= 5) available = static_cast<u16>(available | 1u << (choice - 1));
  }
  const auto found = model.stories.find(story);
  const i64 fallback = found == model.stories.end() ? 0 : found->second.default_option;
  const ChoicePoint point{
      story <= 999 ? 500000000 + context.chara_id * 1000 + story : story,
      found == model.stories.end() ? 0 : std::clamp<i64>(found->second.choices, 0, 5), fallback,
      kRaceEventClass};
  const i64 chosen = record_event_choice(state, point, available);
  if (chosen < 0 || std::ranges::find(choices, chosen + 1) == choices.end()) return std::nullopt;
  return chosen + 1;
}

}  // namespace

void step_post_race_story(StepContext& step, const ProgramRow& row, i64 place, i64 field) {
  const GmWorldModel* world = step.world.model.get();
  if (!step.world.plays(rule_bit::post_race_events) || world == nullptr || !world->post_race) {
    return;
  }
  SimState& state = step.state;
  const RaceEventContext context{.distance = row.distance,
                                 .grade = row.grade,
                                 .runners = std::min<i64>(field, 18),
                                 .chara_id = state.snapshot.card_id / 100,
                                 .turn = state.snapshot.turn,
                                 .place = place,
                                 .race_streak = state.race_streak,
                                 .events_on = true};
  // Three pairs, each drawn second number first, and once more the second pair's second.
  const std::array<double, 6> u{uniform_at(state, 1), uniform_at(state, 0), uniform_at(state, 3),
                                uniform_at(state, 2), uniform_at(state, 5), uniform_at(state, 4)};
  const std::optional<i64> choice = chosen_option(state, *world->post_race, context, u[3]);
  const PostRaceEventResult drawn =
      post_race_event_draw(*world->post_race, context, choice.has_value(), choice.value_or(0), u);
  if (drawn.pre_outcome) post_race_sum(state, PostRaceSum::pre_race) += 1;
  if (!drawn.story_drawn) return;
  post_race_sum(state, PostRaceSum::found) += 1;
  if (choice) post_race_sum(state, PostRaceSum::chosen) += 1;
  if (drawn.neg_skill_present) post_race_sum(state, PostRaceSum::negative_skill) += 1;

  const i64 velocity = state.skill_bonus_total;
  const OutcomeDeltas d =
      apply_event_outcome(state, world->skill_book.get(), drawn.outcome, OutcomeBonus{});
  state.skill_points_earned += d.skill_points;
  if (d.skills_learned > 0) velocity_skill_recount(step.world, state);
  if (state.skill_bonus_total != velocity && state.finished == 0) {
    recompute_training_board(step.world, state);
  }
  if (step.world.plays(rule_bit::fan_story) && drawn.story_id == kFanStory) {
    state.snapshot.fans += kFanStoryFans;
  }
  if (step.world.plays(rule_bit::partner_evaluations) && drawn.outcome.staff_present) {
    post_race_sum(state, PostRaceSum::evaluation) += 1;
    partner_bond_gain(state, 1, drawn.outcome.staff_amount);
  }
}

}  // namespace velmor::engines
