// What a turn leaves in the facilities (a successful training, the spirit it brought) and the
// goddess races of turns 24, 48 and 72: run through the race model under the race rules, else
// won by a fitted chance, and rewarded by the year's tables.
#include <algorithm>

#include "engines/gm_world/gm_world_model.h"
#include "engines/network/dense_layers.h"
#include "engines/simulator/event_outcome.h"
#include "engines/simulator/legal_actions.h"
#include "engines/simulator/race_draws.h"
#include "engines/simulator/race_outcomes.h"
#include "engines/simulator/skill_hints.h"
#include "engines/simulator/special_races.h"
#include "engines/simulator/stat_gains.h"
#include "engines/simulator/step_phases.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kTrainingPoints = 5;
constexpr i64 kSpiritPoints = 3;
constexpr std::size_t kSpiritLeaves = 8;
constexpr i64 kBoostPercent = 135;
constexpr std::size_t kMaxGrade = 4;
constexpr i64 kAllWinsGroup = 20051;
// One bit per year: 1 for turn 24, 2 for turn 48 and 4 for turn 72.
constexpr u8 kAllWins = 0b111;

// By year (turns 24, 48, 72).
constexpr std::array<i64, 3> kWonStatBase{10, 15, 20};
constexpr std::array<i64, 3> kWonSkillPointBase{50, 60, 70};
constexpr std::array<i64, 3> kWonExtraSkillPointBase{20, 30, 45};
constexpr std::array<i64, 3> kLostStatBase{5, 10, 15};
constexpr std::array<i64, 3> kLostSkillPointBase{40, 50, 60};
// Used with the offsets below in the logistic win chance. In the first year a stat total of 1432
// cancels the scaled term and leaves 1 / (1 + e^-1.5589), about 0.83.
constexpr std::array<double, 3> kWinScale{1432, 2693, 3970};
constexpr std::array<double, 3> kWinOffset{1.5589, 2.7853, 1.5546};
constexpr std::array<double, 3> kFixedWinChance{0.766, 0.907, 0.812};

// The three fan tables are indexed by a grade capped at 4. The table for places 2 to 5 runs the
// other way: there grade 0 earns the most.
constexpr std::array<i64, 5> kFanAWin = {0, 2, 4, 6, 9};
constexpr std::array<i64, 5> kFanAPlace2To5 = {9, 6, 4, 2, 0};
constexpr std::array<i64, 5> kFanS = {0, 2, 3, 5, 8};

std::optional<std::size_t> goddess_year(i64 turn) {
  if (turn == 24) return 0;
  if (turn == 48) return 1;
  if (turn == 72) return 2;
  return std::nullopt;
}

// Runs on every turn, before the race check. The training part skips summer camp, and the spirit
// part has its own conditions, so a turn can earn either, both or neither.
void training_and_spirit_points(StepContext& step) {
  SimState& state = step.state;
  const StepOutcome& outcome = step.outcome;
  if (!outcome.non_training && !career::is_summer_camp(step.start.turn)) {
    state.facility_points[outcome.training_slot] += kTrainingPoints;
  }
  if (!outcome.spirit || outcome.goddess_used || outcome.spirit->withheld ||
      outcome.race_grades[1] != 0) {
    return;
  }
  const i64 s = outcome.spirit->spirit_id;
  // Spirit ids repeat in blocks of eight and the first five of a block match the five facilities:
  // id 12 gives (12 - 1) % 8 = 3, facility 3. The other three kinds earn no points.
  if (s < 1 || s > 24 || (s - 1) % 8 >= 5) return;
  // Empty leaves limit how many pieces count. A boosted spirit with two or more empty leaves earns
  // 2 * 3 = 6 points, with one it earns 3, and with none it earns nothing.
  i64 empty = 0;
  for (std::size_t leaf = 1; leaf <= kSpiritLeaves; ++leaf) {
    if (state.snapshot.spirit_ids[leaf] == 0) ++empty;
  }
  const i64 pieces = std::min<i64>(empty, outcome.spirit->is_boost ? 2 : 1);
  state.facility_points[static_cast<std::size_t>((s - 1) % 8)] += kSpiritPoints * pieces;
}

// Both divisions drop the fraction, so their order matters: base 15 with bonus 35 gives 2025 / 100
// = 20, and boosted 20 * 135 / 100 = 27.
i64 scaled(i64 base, i64 bonus, bool boosted) {
  const i64 v = (bonus + 100) * base / 100;
  return boosted ? v * kBoostPercent / 100 : v;
}

// The race of the year through the race model; none when no programme can run.
std::optional<bool> race_with_model(StepContext& step, std::size_t year) {
  SimState& state = step.state;
  const RaceTables& tables = step.world.race_tables();
  const std::optional<KnownRace>& known = step.choices.goddess_race_choice;
  // A programme id supplied by the choices wins over the random pick and then uses no random
  // number.
  i64 program = known && known->program_id > 0 ? known->program_id : 0;
  if (program == 0) {
    const std::vector<i64> candidates = special_race_programs(tables, state, step.start.turn);
    if (candidates.empty()) return std::nullopt;
    // The pick has its own random stream, so supplying the programme does not shift the draws of
    // the race itself.
    SimRng pick = step_rng(state, site::goddess_race_pick);
    const auto n = static_cast<i64>(candidates.size());
    // The cap at n - 1 keeps the index inside the list should the product round up to n.
    const auto at =
        std::min<i64>(static_cast<i64>(sim_rng_uniform(pick) * static_cast<double>(n)), n - 1);
    program = candidates[static_cast<std::size_t>(at)];
  }
  const ProgramRow* row = race_table_row(tables, program);
  if (row == nullptr) return std::nullopt;

  SimRng rng = step_rng(state, site::goddess_race);
  const bool given = known && known->place > 0;
  // The programme's own runner count, held to 2 to 18, is the fallback. A supplied count replaces
  // it unclamped, but is read only when a finishing place is supplied too; otherwise a listed
  // field programme draws the size.
  i64 runners = std::clamp<i64>(row->runners, 2, 18);
  const GmFieldProgram* listed =
      step.world.field_model ? gm_field_program(*step.world.field_model, row->id) : nullptr;
  if (given && known->runners > 0) {
    runners = known->runners;
  } else if (listed != nullptr) {
    runners = race_field_size(*step.world.field_model, *listed, rng);
  } else {
    // No size is drawn here, but the counter still moves on by one. Dropping this would change the
    // later draws of any race without a listed field programme.
    rng.counter += 1;
  }

  const GmRaceModel& model = step.world.race_outcome_model();
  const SkillBook* book = step.world.gm().skill_book.get();
  GmRaceQuery query{row->id,
                    row->grade,
                    row->distance,
                    step.start.turn,
                    runners,
                    RaceKind::goddess,
                    static_cast<u8>(year + 1),
                    row->ground == 2 ? u8{1} : u8{0}};
  RaceDrawContext draw{model, query, race_entrant_features(state, book), {}};
  static const SkillActTable kNoTable;
  // The activation counts must be filled in before a place is drawn, because both sampling calls
  // below read them through the draw context.
  draw.activation = skill_activation_counts(
      model, step.world.skill_activation ? *step.world.skill_activation : kNoTable, draw.entrant,
      row->distance, query.dirt, learned_skill_ids(state, book));
  // Predicted even when the place is supplied, since the race record stores the predicted success
  // in all cases.
  const RacePrediction prediction = gm_race_model_predict(model, draw.entrant, query);

  i64 place = 1;
  std::array<u8, 2> grades{};
  // A supplied result takes its place and grades as given and draws nothing.
  if (given) {
    place = known->place;
    grades = {static_cast<u8>(std::clamp<i64>(known->grades[0], 0, 255)),
              static_cast<u8>(std::clamp<i64>(known->grades[1], 0, 255))};
  } else if (step.choices.goddess_race_result_mode == OutcomeMode::draw) {
    const RaceResultDraw drawn = race_result_draw(prediction, draw, rng);
    place = drawn.place;
    grades = {drawn.margin_class, drawn.activation_class};
  } else {
    // A forced win samples with both place limits at 1; a forced loss samples from 2 up to the
    // field size, capped at 18. The grades still come from the sample.
    const bool win = step.choices.goddess_race_result_mode == OutcomeMode::yes;
    const i64 field = runners == 0 ? 1 : std::min<i64>(runners, 18);
    const RaceOutcome o = race_outcome_sample(prediction, draw, win ? 1 : 2, win ? 1 : field, rng);
    place = o.place;
    grades = {o.grade_a, o.grade_b};
  }

  const i64 base = race_fans_for_place(tables, row->fan_set, place);
  const std::size_t a = std::min<std::size_t>(grades[0], kMaxGrade);
  const std::size_t s = std::min<std::size_t>(grades[1], kMaxGrade);
  // The first percentage depends on the place: winners use one table, places 2 to 5 the reversed
  // one, and lower places get 0. The second percentage applies whatever the place.
  const i64 a_percent = place == 1 ? kFanAWin[a] : place <= 5 ? kFanAPlace2To5[a] : 0;
  const i64 fans = fans_of_result(base, a_percent, kFanS[s], state.fan_bonus);
  state.snapshot.fans += fans;
  state.race_stats.at(RaceStat::racing_fans) += fans;
  state.race_stats.at(RaceStat::goddess_races) += 1;
  if (place == 1) state.race_stats.at(RaceStat::goddess_wins) += 1;
  state.goddess_race_results[year] = row->id;

  RaceRecord& record = state.last_goddess_race;
  // The record is a reference into the state, so it is reset first to leave nothing from the
  // previous goddess race in fields not set below.
  record = RaceRecord{};
  record.empty = false;
  record.turn = step.start.turn;
  record.program_id = row->id;
  record.field_size = runners;
  record.predicted = prediction.success;
  record.first_place = place;
  record.final_place = place;
  record.fans_gained = fans;
  record.context = 2;
  record.required_place = static_cast<i64>(year) + 1;
  record.grades = {grades[0], grades[1]};
  return place == 1;
}

// Forced results return before a random stream is opened. For a draw, the chance is the year's
// fixed value, or the logistic of the stat total at the start of the turn when the reward rule is
// played.
bool won_without_model(StepContext& step, std::size_t year) {
  switch (step.choices.goddess_race_result_mode) {
    case OutcomeMode::no: return false;
    case OutcomeMode::yes: return true;
    case OutcomeMode::draw: break;
  }
  double p = kFixedWinChance[year];
  if (step.world.plays(rule_bit::goddess_race_rewards)) {
    const double total = static_cast<double>(step.start.stat_total);
    p = 1.0 / (1.0 + exp_f64(-((total / kWinScale[year] - 1) * 9.318 + kWinOffset[year])));
  }
  SimRng rng = step_rng(step.state, site::goddess_race_win);
  return sim_rng_uniform(rng) < std::clamp(p, 0.0, 1.0);
}

// The race bonus and the boost are those recorded at the start of the turn, so what happened
// during the turn does not alter the pay.
void pay_rewards(StepContext& step, std::size_t year, bool won) {
  SimState& state = step.state;
  SimSnapshot& s = state.snapshot;
  const i64 bonus = step.start.race_bonus;
  const bool boosted = step.start.group_401_active;
  std::array<i64, kStatCount> picks{};
  // Goddess 2 needs a level above the year index: 1 at turn 24, 2 at turn 48 and 3 at turn 72. The
  // bonus then goes to the first one, two or three stats of a shuffled order.
  if (won && s.venus_levels[2] > static_cast<i64>(year)) {
    SimRng rng = step_rng(state, site::goddess_race_picks);
    const auto order = shuffle_stat_order(static_cast<i64>(year) + 1, rng);
    // The same rounding as in scaled with base 10: bonus 35 gives 1350 / 100 = 13, or 17 when
    // boosted.
    const i64 gain =
        boosted ? (10 * bonus + 1000) / 100 * kBoostPercent / 100 : (10 * bonus + 1000) / 100;
    for (std::size_t k = 0; k <= year; ++k) picks[order[k]] = gain;
  }
  const i64 each = scaled(won ? kWonStatBase[year] : kLostStatBase[year], bonus, boosted);
  i64 points = scaled(won ? kWonSkillPointBase[year] : kLostSkillPointBase[year], bonus, boosted);
  // Goddess 0 adds her skill points under the same level condition. They are scaled apart from the
  // base points, so each amount is rounded down on its own.
  if (won && s.venus_levels[0] > static_cast<i64>(year)) {
    points += scaled(kWonExtraSkillPointBase[year], bonus, boosted);
  }
  apply_stat_gains(s, {each, each, each, each, each});
  s.skill_point += points;
  state.skill_points_earned += points;
  apply_stat_gains(s, picks);
}

// The goddess's hint candidates of the trainee's style: groups not learned yet, of a distance she
// runs well or of any distance.
std::vector<i64> open_skill_groups(const SkillBook& book, const SimState& state,
                                   const std::vector<std::pair<i64, i64>>& groups) {
  const SimSnapshot& s = state.snapshot;
  const std::array<i64, 4> distance{s.proper_distance_short, s.proper_distance_mile,
                                    s.proper_distance_middle, s.proper_distance_long};
  std::vector<i64> open;
  for (const auto& [group, distance_type] : groups) {
    // One learned skill is enough to close its whole group. A group the book does not know cannot
    // be checked and stays a candidate.
    const auto members = book.skills_by_group.find(group);
    if (!book.skills_by_group.empty() && members != book.skills_by_group.end()) {
      const bool learned = std::any_of(members->second.begin(), members->second.end(), [&](i32 i) {
        const auto at = static_cast<std::size_t>(i);
        return i >= 0 && at < state.skill_state.learned.size() &&
               state.skill_state.learned[at] != 0;
      });
      if (learned) continue;
    }
    // Type 0 means any distance; types 1 to 4 index short, mile, middle and long, and need an
    // aptitude of at least 7.
    if (distance_type < 0 || distance_type > 4) continue;
    if (distance_type > 0 && distance[static_cast<std::size_t>(distance_type - 1)] <= 6) continue;
    open.push_back(group);
  }
  return open;
}

void goddess_hints(StepContext& step, std::size_t year) {
  SimState& state = step.state;
  const GmWorldModel& gm = step.world.gm();
  if (!gm.skill_book) return;
  const SkillBook& book = *gm.skill_book;
  // Goddess 1 needs a level above the year index for the style hints; the all-wins hint further
  // down does not depend on her level.
  if (static_cast<i64>(year) < state.snapshot.venus_levels[1] && gm.style_skill_groups) {
    const auto style = static_cast<std::size_t>(std::clamp<i64>(state.running_style - 1, 0, 3));
    if (style < gm.style_skill_groups->size()) {
      std::vector<i64> candidates = open_skill_groups(book, state, (*gm.style_skill_groups)[style]);
      SimRng rng = step_rng(state, site::goddess_hints);
      // Gives up to one, two or three hints by year. Erasing the picked entry keeps it from being
      // drawn again, and the loop ends early once the candidates run out.
      for (std::size_t n = 0; n <= year && !candidates.empty(); ++n) {
        const std::size_t j = sim_rng_below(rng, static_cast<u32>(candidates.size()));
        hint_add(state.skill_state, book, candidates[j], 1, 1);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(j));
      }
    }
  }
  // The caller sets this year's bit before calling, so a win at turn 72 already counts here.
  if (year == 2 && (state.goddess_race_wins & kAllWins) == kAllWins) {
    hint_add(state.skill_state, book, kAllWinsGroup, 2, 1);
  }
}

}  // namespace

// Facility points for the turn come first, then the result, the race's facility points and the
// rewards. Pay is given for a loss too; the bond gain, the win bit and the hints need a win.
void step_goddess_race(StepContext& step) {
  training_and_spirit_points(step);
  const std::optional<std::size_t> year = goddess_year(step.start.turn);
  if (!year) return;
  bool won = false;
  if (step.world.plays(rule_bit::races)) {
    const std::optional<bool> result = race_with_model(step, *year);
    // When no programme can run, the turn ends here without race points or rewards; it is not
    // treated as a loss.
    if (!result) return;
    won = *result;
  } else {
    won = won_without_model(step, *year);
  }
  SimState& state = step.state;
  for (i64& points : state.facility_points) points += won ? 20 : 10;
  const bool rewarded = step.world.plays(rule_bit::goddess_race_rewards);
  if (rewarded) pay_rewards(step, *year, won);
  if (!won) return;
  if (step.world.plays(rule_bit::partner_evaluations)) {
    partner_bond_gain(state, 0, 5);
  }
  if (!rewarded) return;
  // The bit is recorded only under the reward rule and must be set before goddess_hints, which
  // tests all three bits in the last year.
  state.goddess_race_wins = static_cast<u8>(state.goddess_race_wins | (1u << *year));
  goddess_hints(step, *year);
}

}  // namespace velmor::engines
