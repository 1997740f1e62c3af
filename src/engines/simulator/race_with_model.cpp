// A race under the Grand Masters race rules: which programme runs, the fitted model's prediction,
// the place (drawn, or held to the range the caller asks for), clock re-runs of a lost race, fans
// and rewards, and the cost of racing too often. A target race that is missed ends the career.
#include <algorithm>
#include <variant>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/race_draws.h"
#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/special_races.h"
#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"
#include "engines/simulator/target_program.h"

namespace velmor::engines {
namespace {

constexpr i64 kFinalTurn = 78;
constexpr i64 kRaceCommandType = 4;
constexpr i64 kBoostGroup = 401;
constexpr i64 kBoostPercent = 135;
constexpr std::size_t kMaxGrade = 4;
constexpr double kEvaluationChance = 0.855072463768116;
constexpr double kSevereChance = 21.0 / 52.0;
constexpr double kThirdRacePenaltyChance = 0.6;
constexpr double kLaterRacePenaltyChance = 0.9842271293375394;
constexpr double kMildMoodLoss = 0.36363636363636365;
constexpr double kSevereMoodLoss = 0.30952380952380953;
constexpr i64 kMildPenaltyEvent = 7003;
constexpr i64 kSeverePenaltyEvent = 7004;

// The A bonus percent of the fan formula by place and A level, and the S bonus by S level.
constexpr std::array<i64, 5> kFanAWin = {0, 2, 4, 6, 9};
// For places 2 to 5 the A bonus runs the other way from a win: level 0 pays the most and level 4
// nothing.
constexpr std::array<i64, 5> kFanAPlace2To5 = {9, 6, 4, 2, 0};
constexpr std::array<i64, 5> kFanS = {0, 2, 3, 5, 8};

// Won target races of these programmes may also bring a story's reward.
struct BonusStory {
  i64 program_id;
  double chance;
  i64 story_id;
};
constexpr std::array<BonusStory, 7> kBonusStories{{{82, 0.8888888888888888, 501003424},
                                                   {173, 0.7142857142857143, 501018423},
                                                   {238, 0.6666666666666666, 501041432},
                                                   {378, 1.0, 501016445},
                                                   {380, 1.0, 501016447},
                                                   {382, 1.0, 501016449},
                                                   {384, 1.0, 501016451}}};

// The numbers are written into RaceRecord::context, so renumbering would change the meaning of
// stored records.
enum class RaceContext : i64 { target = 0, slot = 1, final = 3 };

// required is the worst place that still counts as success. Slot and final races keep 1; for a
// target it starts as the raw value, where 0 stands for no limit, until run_planned_race resolves
// it against the field. target points into state.targets and is set only for target races, so that
// list must not change while the plan is in use.
struct RacePlan {
  RaceContext context = RaceContext::slot;
  i64 program_id = 0;
  i64 required = 1;
  const RouteTarget* target = nullptr;
};

const std::optional<KnownRace>& known(const StepContext& step) { return step.choices.race_entry; }

// A known entry may name only the programme; its result is used only when it also carries a place
// above 0.
bool known_result(const StepContext& step) { return known(step) && known(step)->place > 0; }

i64 forced_program(const StepContext& step) {
  return known(step) && known(step)->program_id > 0 ? known(step)->program_id : 0;
}

// The race this action runs, or the result kind of a turn that runs none.
std::variant<RacePlan, StepResultKind> plan_race(StepContext& step, std::size_t slot) {
  const SimState& state = step.state;
  const RaceTables& tables = step.world.race_tables();
  const i64 turn = step.start.turn;
  RacePlan plan;
  // The final turn is tested first, so neither targets nor slots are looked at from turn 78 on.
  if (turn >= kFinalTurn) {
    plan.context = RaceContext::final;
    plan.program_id = forced_program(step);
    if (plan.program_id == 0) {
      const std::vector<i64> finals = special_race_programs(tables, state, kFinalTurn);
      if (finals.empty()) return StepResultKind::no_race;
      // Sub-stream 1 keeps this pick independent of the field-size draw, which uses sub-stream 0
      // of the same site.
      SimRng rng = step_rng(state, site::race_field, 1);
      const auto n = static_cast<i64>(finals.size());
      // Maps the uniform draw to an index: with three finals, 0.7 gives 2.1 and so index 2. The
      // cap guards against rounding up to n.
      const auto at =
          std::min<i64>(n - 1, static_cast<i64>(static_cast<double>(n) * sim_rng_uniform(rng)));
      plan.program_id = finals[static_cast<std::size_t>(at)];
    }
    return plan;
  }
  // Only an unmet kind 0 target of this very turn forces its race. Once it is met, or if it has a
  // restrict_gain_id, the turn falls through to the slots.
  const auto target = std::find_if(state.targets.begin(), state.targets.end(), [&](const auto& t) {
    return t.turn == turn && t.condition_kind == 0 &&
           !route_target_met(tables, t, state.race_history, state.snapshot.fans);
  });
  if (target != state.targets.end()) {
    plan.context = RaceContext::target;
    plan.target = &*target;
    plan.required = std::clamp<i64>(target->value_1, 0, 18);
    plan.program_id = forced_program(step);
    if (plan.program_id == 0) {
      const auto held = turn_program_scheduled(tables, *target, state.snapshot.card_id / 100,
                                               state.scheduled_pairs);
      // With no programme held for the target, the turn still reports a target race, but nothing
      // is run.
      if (!held) return StepResultKind::target_race;
      plan.program_id = *held;
    }
    return plan;
  }
  plan.program_id = forced_program(step);
  // A forced programme comes first, then the requested slot, then slot 0 if that one is empty.
  // slot must be below 5, which race_with_model ensures.
  if (plan.program_id == 0 && state.race_slots[slot].target_flag != RaceSlot::kEmptyRaceSlot) {
    plan.program_id = state.race_slots[slot].program_id;
  }
  if (plan.program_id == 0 && state.race_slots[0].target_flag != RaceSlot::kEmptyRaceSlot) {
    plan.program_id = state.race_slots[0].program_id;
  }
  if (plan.program_id == 0) return StepResultKind::no_race;
  return plan;
}

// Takes the runner count from a known result first, then from the field model if it lists the
// programme, then from the table row held to 2 to 18. Only the middle path uses the rng.
i64 field_size(StepContext& step, const ProgramRow& row) {
  if (known_result(step) && known(step)->runners > 0) return known(step)->runners;
  if (step.world.field_model) {
    if (const GmFieldProgram* listed = gm_field_program(*step.world.field_model, row.id)) {
      SimRng rng = step_rng(step.state, site::race_field, 0);
      return race_field_size(*step.world.field_model, *listed, rng);
    }
  }
  return std::clamp<i64>(row.runners, 2, 18);
}

GmRaceQuery race_query(const ProgramRow& row, i64 turn, i64 runners, const RacePlan& plan) {
  GmRaceQuery query;
  query.race_id = row.id;
  query.grade = row.grade;
  query.distance = row.distance;
  query.turn = turn;
  query.runners = runners;
  query.dirt = row.ground == 2 ? 1 : 0;
  switch (plan.context) {
    case RaceContext::target:
      query.kind = RaceKind::goal;
      // This is the required place before it is resolved against the field, so a target without a
      // limit is passed as 0. The clamp in plan_race keeps the value within a u8.
      query.kind_argument = static_cast<u8>(plan.required);
      break;
    case RaceContext::slot: query.kind = RaceKind::optional; break;
    case RaceContext::final: query.kind = RaceKind::finale; break;
  }
  return query;
}

// Index into state.retry_allowed, whose order differs from RaceContext: a final maps to 1 and a
// slot race to 2.
std::size_t retry_flag(RaceContext context) {
  switch (context) {
    case RaceContext::target: return 0;
    case RaceContext::final: return 1;
    case RaceContext::slot: return 2;
  }
  return 2;
}

// first_place is the place before any clock was spent, and 0 when it cannot be known.
struct RunResult {
  i64 first_place = 0;
  i64 place = 1;
  std::array<u8, 2> grades{};
  i64 clocks = 0;
};

OutcomeMode outcome_mode(const StepContext& step, RaceContext context) {
  // A final has no caller-chosen outcome and comes from the prediction.
  if (context == RaceContext::final) return OutcomeMode::draw;
  return context == RaceContext::target ? step.choices.target_check_mode
                                        : step.choices.race_entry_mode;
}

// Holds the result to one side of the required place: with 3 required in a field of 12, success
// draws from 1 to 3 and a miss from 4 to 12.
RaceOutcome sample_range(const RacePrediction& p, const RaceDrawContext& draw, bool within,
                         i64 required, i64 field, SimRng& rng) {
  return within ? race_outcome_sample(p, draw, 1, required, rng)
                : race_outcome_sample(p, draw, required + 1, field, rng);
}

// Settles the place, the grades and the clocks spent. A known result is copied without touching
// the rng; otherwise the first run is drawn or held to a range, and clocks then re-run it while
// the required place is missed.
RunResult run_race(StepContext& step, const RacePrediction& p, const RaceDrawContext& draw,
                   const RacePlan& plan, i64 field) {
  SimState& state = step.state;
  RunResult run;
  if (known_result(step)) {
    const KnownRace& k = *known(step);
    run.place = k.place;
    run.grades = {static_cast<u8>(std::clamp<i64>(k.grades[0], 0, 255)),
                  static_cast<u8>(std::clamp<i64>(k.grades[1], 0, 255))};
    run.clocks = std::max<i64>(k.clocks_used, 0);
    // Clocks spent in the known race come off the remaining ones, but not below 0.
    state.retries_left = std::max<i64>(state.retries_left - run.clocks, 0);
    // After a re-run only the last place is known, so the first one is recorded as 0.
    run.first_place = run.clocks == 0 ? run.place : 0;
    return run;
  }
  SimRng rng = step_rng(state, site::race_outcome, 0);
  const OutcomeMode mode = outcome_mode(step, plan.context);
  if (mode == OutcomeMode::draw) {
    const RaceResultDraw drawn = race_result_draw(p, draw, rng);
    run.place = drawn.place;
    run.grades = {drawn.margin_class, drawn.activation_class};
  } else {
    const RaceOutcome o =
        sample_range(p, draw, mode == OutcomeMode::yes, plan.required, field, rng);
    run.place = o.place;
    run.grades = {o.grade_a, o.grade_b};
  }
  run.first_place = run.place;
  // The chance is worked out once, from the original prediction, and serves every re-run. Without
  // a value it is 0, and each re-run lands in the losing range.
  const double rerun = logit_shift_prob(draw.model, p).value_or(0.0);
  // Stops at the first success, when the clocks run out, or at once if this kind of race allows no
  // retries. The same rng carries on through the loop, so each attempt gets fresh numbers. A range
  // chosen by the caller binds only the first run.
  while (run.place > plan.required && state.retry_allowed[retry_flag(plan.context)] == 1 &&
         state.retries_left >= 1) {
    state.retries_left -= 1;
    run.clocks += 1;
    const bool wins = sim_rng_uniform(rng) < rerun;
    const RaceOutcome o = sample_range(p, draw, wins, plan.required, field, rng);
    run.place = o.place;
    run.grades = {o.grade_a, o.grade_b};
  }
  state.race_stats.at(RaceStat::clocks_used) += run.clocks;
  return run;
}

i64 race_fans(const StepContext& step, const ProgramRow& row, const RunResult& run) {
  const i64 base = race_fans_for_place(step.world.race_tables(), row.fan_set, run.place);
  // Grades can hold any u8, so they are capped before indexing the five-entry tables.
  const std::size_t a = std::min<std::size_t>(run.grades[0], kMaxGrade);
  const std::size_t s = std::min<std::size_t>(run.grades[1], kMaxGrade);
  // Places past 5 get no A bonus but keep the S bonus. A win with base 10000, A level 3, S level 2
  // and a fan bonus of 10 earns (10000 + 600 + 300) * 110 / 100 = 11990.
  const i64 a_percent = run.place == 1 ? kFanAWin[a] : run.place <= 5 ? kFanAPlace2To5[a] : 0;
  return fans_of_result(base, a_percent, kFanS[s], step.state.fan_bonus);
}

// bonus is the full percentage, 110 for a bonus of 10. Amounts of 0 and 1 pass unchanged, and each
// step truncates: 10 at 110 boosted becomes 11, then 14.
i64 scaled(i64 value, i64 bonus, bool boosted) {
  if (value < 2) return value;
  const i64 v = value * bonus / 100;
  return boosted ? v * kBoostPercent / 100 : v;
}

struct Reward {
  std::array<i64, kStatCount> stats{};
  i64 skill_points = 0;
};

// Works out the reward without paying it. The grade and place cell gives equal amounts to n
// shuffled stats plus skill points; a won target race may then add a story's reward or swap it in.
// Bonus and boost are read from step.start, not from the current state.
Reward race_reward(StepContext& step, const ProgramRow& row, const RacePlan& plan, i64 place) {
  const RaceTables& tables = step.world.race_tables();
  const bool goal = plan.context == RaceContext::target;
  const std::optional<RewardCell> cell = race_reward_cell(tables, goal, row.grade, place);
  const i64 n = cell ? std::clamp<i64>(cell->stats_raised, 0, 5) : 0;
  const i64 bonus = step.start.race_bonus + 100;
  const bool boosted = step.start.group_401_active;

  Reward reward;
  SimRng rng = step_rng(step.state, site::race_reward, 0);
  const auto order = shuffle_stat_order(n, rng);
  if (cell) {
    const i64 amount = scaled(cell->base_stat, bonus, boosted);
    for (i64 i = 0; i < n; ++i) reward.stats[order[static_cast<std::size_t>(i)]] = amount;
    reward.skill_points = cell->base_sp * bonus / 100;
    if (boosted) reward.skill_points = reward.skill_points * kBoostPercent / 100;
  }
  if (goal && place == 1) {
    // The end of story_rewards serves as the shared not-found value, so a programme without a
    // story and a story without a reward are skipped by the same test.
    const auto story = std::find_if(kBonusStories.begin(), kBonusStories.end(),
                                    [&](const BonusStory& b) { return b.program_id == row.id; });
    const auto found = story == kBonusStories.end() ? tables.story_rewards.end()
                                                    : tables.story_rewards.find(story->story_id);
    if (found != tables.story_rewards.end()) {
      // The stream number is the count of raised stats, capped at 4, so changing stats_raised in a
      // cell also changes this draw.
      SimRng draw = step_rng(step.state, site::race_reward, static_cast<u32>(std::min<i64>(n, 4)));
      if (sim_rng_uniform(draw) < story->chance) {
        const StoryReward& extra = found->second;
        // A replacing story wipes the cell's reward before its own is added; otherwise the two add
        // up.
        if (!cell || extra.mode == StoryRewardMode::replace) reward = Reward{};
        for (std::size_t i = 0; i < kStatCount; ++i) {
          reward.stats[i] += scaled(extra.stats[i], bonus, boosted);
        }
        reward.skill_points += scaled(extra.sp, bonus, boosted);
      }
    }
  }
  return reward;
}

void pay_reward(SimState& state, const Reward& reward) {
  SimSnapshot& s = state.snapshot;
  for (std::size_t i = 0; i < kStatCount; ++i) {
    if (reward.stats[i] <= 0) continue;
    // The gain depends on the stat's current value and its maximum, and the result is held to at
    // least 1. Stats without a gain are skipped and left exactly as they are.
    s.stats[i] = std::max<i64>(
        s.stats[i] + stat_gain_effective(reward.stats[i], s.stats[i], s.max_stats[i]), 1);
  }
  s.skill_point += reward.skill_points;
  // The running total of earned points is kept apart from skill_point, the current balance.
  state.skill_points_earned += reward.skill_points;
}

void evaluation_bonus(StepContext& step, i64 place) {
  // The first two places get the bond gain outright; lower ones must pass a draw.
  if (place > 2) {
    SimRng rng = step_rng(step.state, site::evaluation_bonus, 0);
    if (!(sim_rng_uniform(rng) < kEvaluationChance)) return;
  }
  partner_bond_gain(step.state, 0, 4);
}

// Racing three or more turns in a row may cost mood and, when severe, three stats.
i64 consecutive_race_penalty(StepContext& step) {
  SimState& state = step.state;
  // The streak is counted with this race included, so a stored streak of 2 makes this the third in
  // a row.
  const i64 k = state.race_streak + 1;
  if (k < 3) return 0;
  // Every draw opens its own sub-stream, so skipping one or changing their order leaves the others
  // as they were.
  auto draw = [&](u32 sub) {
    SimRng rng = step_rng(state, site::race_penalty, sub);
    return sim_rng_uniform(rng);
  };
  // The severe form needs a fourth race in a row. There it is picked with a chance of 21/52, about
  // 0.404, and the penalty then happens with about 0.984.
  const bool severe = k >= 4 && draw(1) < kSevereChance;
  SimRng order = step_rng(state, site::race_penalty, 3);
  const auto stats = shuffle_stat_order(3, order);
  const bool happens = draw(0) < (k == 3 ? kThirdRacePenaltyChance : kLaterRacePenaltyChance);
  if (!happens) return 0;
  step.outcome.race_penalty_severe = severe;
  // Only the choice of three stats is recorded here, for the mild form too; no stat is lowered in
  // this function.
  step.outcome.race_penalty_stats = {stats[0], stats[1], stats[2]};
  if (draw(2) < (severe ? kSevereMoodLoss : kMildMoodLoss)) {
    step.outcome.motivation_drop = MotivationDrop::one;
  }
  state.race_stats.at(severe ? RaceStat::severe_penalties : RaceStat::penalties) += 1;
  return severe ? kSeverePenaltyEvent : kMildPenaltyEvent;
}

// Target and final races report their own kind whatever the place. A slot race reports race only
// when won, and a lost one reports no_race.
StepResultKind race_result_kind(const RacePlan& plan, i64 place) {
  switch (plan.context) {
    case RaceContext::target: return StepResultKind::target_race;
    case RaceContext::final: return StepResultKind::final_race;
    case RaceContext::slot: break;
  }
  return place == 1 ? StepResultKind::race : StepResultKind::no_race;
}

// Runs the planned race; false when it ended the career.
bool run_planned_race(StepContext& step, const RacePlan& plan_in, const ProgramRow& row) {
  SimState& state = step.state;
  // A copy, because the required place is still to be replaced once the field is known.
  RacePlan plan = plan_in;
  const i64 turn = step.start.turn;
  const i64 runners = field_size(step, row);
  const GmRaceModel& model = step.world.race_outcome_model();
  const SkillBook* book = step.world.gm().skill_book.get();
  RaceDrawContext draw{
      model, race_query(row, turn, runners, plan), race_entrant_features(state, book), {}};
  // The fallback is static because activation is a reference and needs something to refer to when
  // the world has no table.
  static const SkillActTable kNoTable;
  const SkillActTable& activation =
      step.world.skill_activation ? *step.world.skill_activation : kNoTable;
  const std::vector<i64> skills = learned_skill_ids(state, book);
  if (!skills.empty() || model.activation_present) {
    draw.activation = skill_activation_counts(model, activation, draw.entrant, row.distance,
                                              draw.query.dirt, skills);
  }
  const RacePrediction prediction = gm_race_model_predict(model, draw.entrant, draw.query);
  // The field comes from the prediction rather than from runners, and every later range uses this
  // value.
  const i64 field = std::clamp<i64>(prediction.runners, 1, 18);
  if (plan.context == RaceContext::target) {
    // A target without a place limit accepts the whole field, and a limit beyond the field is cut
    // to it: both 0 and 18 become 12 among 12 runners.
    plan.required = plan.target->value_1 > 0 ? std::min(field, plan.target->value_1) : field;
  }

  const RunResult run = run_race(step, prediction, draw, plan, field);
  const i64 fans = race_fans(step, row, run);
  // Fans are credited before the target check, so even a race that ends the career pays them.
  state.snapshot.fans += fans;
  state.race_stats.at(RaceStat::racing_fans) += fans;

  RaceRecord& record = state.last_race;
  record = RaceRecord{};
  record.empty = false;
  record.turn = turn;
  record.program_id = row.id;
  record.field_size = field;
  record.predicted = prediction.success;
  record.first_place = run.first_place;
  record.final_place = run.place;
  record.clocks_used = run.clocks;
  record.fans_gained = fans;
  record.context = static_cast<i64>(plan.context);
  record.required_place = plan.required;
  record.grades = {run.grades[0], run.grades[1]};
  step.outcome.race_grades = run.grades;
  if (step.outcome.spirit && run.grades[1] != 0) step.outcome.spirit->withheld = true;

  if (plan.context == RaceContext::target) {
    state.race_stats.at(RaceStat::target_races) += 1;
    if (run.first_place > plan.required) state.race_stats.at(RaceStat::clock_saves) += 1;
    // A miss ends the career here: the run does not enter race_history, pays no reward and leaves
    // step.outcome.result unset by this function.
    if (run.place > plan.required) {
      state.count(ActionCount::missed_targets) += 1;
      state.finished = 1;
      state.failed = 1;
      return false;
    }
  }
  // Later target checks read this history, so every race the career survives has to be added, won
  // or lost.
  state.race_history.push_back({turn, row.id, run.place});
  if (run.place == 1) state.race_wins += 1;

  // The final turn pays fans but no stats or skill points.
  if (turn < kFinalTurn) {
    const Reward reward = race_reward(step, row, plan, run.place);
    pay_reward(state, reward);
    // The record keeps the reward as worked out, before stat_gain_effective adjusts it to the
    // trainee's current stats.
    record.stat_gains = reward.stats;
    record.skill_points = reward.skill_points;
  }
  if (plan.context == RaceContext::slot) {
    state.race_stats.at(RaceStat::slot_races) += 1;
    if (run.place == 1) state.race_stats.at(RaceStat::slot_wins) += 1;
  }
  if (plan.context == RaceContext::final) state.race_stats.final_race_won = run.place == 1;
  if (plan.context == RaceContext::target && step.world.plays(rule_bit::partner_evaluations)) {
    evaluation_bonus(step, run.place);
  }
  // Only races chosen from a slot can bring the penalty for racing too often or the story after a
  // race; targets and finals skip both.
  if (plan.context == RaceContext::slot) {
    record.penalty_event_id = consecutive_race_penalty(step);
    step_post_race_story(step, row, run.place, field);
  }
  step.outcome.result = race_result_kind(plan, run.place);
  // Given how the result kind is chosen, this counts won slot races only.
  if (step.outcome.result == StepResultKind::race) state.count(ActionCount::kind_four_races) += 1;
  return true;
}

}  // namespace

// Entry point of the race action. It counts the action, sets the defaults of the outcome, plans
// the race and runs it. The count goes up even when planning finds nothing to run.
void race_with_model(StepContext& step) {
  SimState& state = step.state;
  state.count(step.start.target_race_turn ? ActionCount::target_turn_races : ActionCount::races) +=
      1;
  // A plain race action reads slot 0; other kinds carry a slot number, capped at 4 to stay inside
  // the five slots.
  const std::size_t slot =
      step.action.kind == SimActionKind::race ? 0 : std::min<std::size_t>(step.action.slot, 4);
  step.outcome.non_training = true;
  // Set before planning so that the early returns also leave a complete outcome;
  // consecutive_race_penalty may later change it to a drop of one.
  step.outcome.motivation_drop = MotivationDrop::nothing_to_do;
  step.outcome.spirit = command_spirit(state.snapshot, kRaceCommandType, {401, 0});

  const auto plan = plan_race(step, slot);
  if (const auto* none = std::get_if<StepResultKind>(&plan)) {
    step.outcome.result = *none;
    return;
  }
  const RacePlan& race = std::get<RacePlan>(plan);
  const ProgramRow* row = race_table_row(step.world.race_tables(), race.program_id);
  // A forced programme may have no table row. The turn then ends without a race but keeps the kind
  // that fits its plan.
  if (row == nullptr) {
    step.outcome.result =
        race.context == RaceContext::target ? StepResultKind::target_race : StepResultKind::no_race;
    return;
  }
  // The return value is not needed here, since a missed target is already marked in state.finished
  // and state.failed.
  run_planned_race(step, race, *row);
}

}  // namespace velmor::engines
