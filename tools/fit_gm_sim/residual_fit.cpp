/*
 * Measures what the simulator leaves unexplained in watched careers. Each usable turn is replayed
 * from its observed starting snapshot, and the observed end minus the simulated end becomes a row,
 * so errors do not build up from turn to turn. Careers are replayed in parallel, then their rows
 * are joined in career order into one document, beside a table of mood transitions counted from
 * the same rows.
 */
#include "fit_gm_sim/residual_fit.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "engines/gm_world/residuals_parse.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/sim_step.h"
#include "fit_gm_sim/parallel_for.h"

namespace velmor::fit {
namespace {

using engines::SimSnapshot;
using engines::SimState;

constexpr std::size_t kClasses = engines::kResultClassLetters.size();
constexpr std::size_t kMoodLevels = 5;
constexpr i64 kFailedCommand = 1;

struct ResidualRow {
  std::size_t result_class = 0;
  i64 turn = 0;
  // Shares its index order with values_of and with the columns from speed to motivation in the
  // document, so all three must change together.
  std::array<i64, 9> change{};  // five stats, skill points, vital, max vital, motivation
  i64 vital_before = 0;
  i64 stat_sum_before = 0;
  i64 place = 0;
  i64 fans = 0;
  i64 motivation_before = 0;
  i64 motivation_after = 0;
};

std::array<i64, 9> values_of(const SimSnapshot& s) {
  return {s.stats[0],    s.stats[1], s.stats[2],  s.stats[3],  s.stats[4],
          s.skill_point, s.vital,    s.max_vital, s.motivation};
}

}  // namespace

// Plays one watched turn through the simulator and returns it with both observed snapshots. Gives
// nothing when the reply after the turn is null or either reply yields no snapshot.
std::optional<ReplayedTurn> replayed_turn(const engines::SimWorld& world,
                                          const WatchedCareer& career, const WatchedTurn& turn) {
  if (turn.after.is_null()) return std::nullopt;
  auto before = engines::sim_snapshot_from_reply(turn.before);
  auto after = engines::sim_snapshot_from_reply(turn.after);
  if (!before || !after) return std::nullopt;
  SimState state = watched_turn_state(world, turn, *before);
  // The seed depends only on the career and the turn, not on which thread runs it: career seed 7
  // at turn 12 gives 7012. Turns of one career stay apart from those of the next seed while turn
  // numbers are below 1000.
  state.rng_seed = career.seed * 1000 + static_cast<u64>(before->turn);
  engines::SimStepInput choices = step_input_of(turn);
  // The race is run as it went: her place of the first run in a field of that size.
  if (choices.race_entry) {
    choices.race_entry->place = turn.place;
    choices.race_entry->runners = turn.runners;
  }
  // A state of 0 leaves the failure mode as step_input_of set it; 1 forces a failure and any other
  // value forces a success, so an outcome that was seen is not left to chance.
  if (turn.result_state != 0) {
    choices.training_failure_mode =
        turn.result_state == kFailedCommand ? engines::OutcomeMode::yes : engines::OutcomeMode::no;
  }
  engines::sim_step(world, state, turn.action, choices);
  return ReplayedTurn{std::move(*before), std::move(*after), std::move(state)};
}

namespace {

// The turn as the simulator plays it without residuals, the training's success as observed.
std::optional<ResidualRow> residual_row(const engines::SimWorld& world, const WatchedCareer& career,
                                        const WatchedTurn& turn) {
  auto replayed = replayed_turn(world, career, turn);
  if (!replayed) return std::nullopt;
  const SimSnapshot* before = &replayed->before;
  const SimSnapshot* after = &replayed->after;
  const SimState& state = replayed->simulated;

  ResidualRow row;
  // The class comes from the event the replayed step left in the state. Clamping before the cast
  // keeps it a valid index for both the letters and the mood counts.
  row.result_class = static_cast<std::size_t>(std::clamp<i64>(state.last_event, 0, kClasses - 1));
  row.turn = before->turn;
  const auto observed_before = values_of(*before);
  const auto observed_after = values_of(*after);
  const auto simulated = values_of(state.snapshot);
  for (std::size_t i = 0; i < row.change.size(); ++i) {
    // Observed minus simulated: a stat seen at 312 where the replay reached 305 leaves 7, and a
    // negative value means the simulator gave too much.
    row.change[i] = observed_after[i] - simulated[i];
  }
  // Motivation moves by the mood table, which holds the whole observed change.
  row.change[8] = observed_after[8] - observed_before[8];
  row.vital_before = before->vital;
  row.stat_sum_before = std::accumulate(before->stats.begin(), before->stats.end(), i64{0});
  row.place = turn.place;
  row.fans = after->fans - state.snapshot.fans;
  row.motivation_before = before->motivation;
  row.motivation_after = after->motivation;
  return row;
}

std::vector<ResidualRow> career_rows(const engines::SimWorld& world, const WatchedCareer& career) {
  std::vector<ResidualRow> rows;
  for (const WatchedTurn& turn : career.turns) {
    if (auto row = residual_row(world, career, turn)) rows.push_back(*row);
  }
  return rows;
}

DynValue row_value(const ResidualRow& row) {
  DynArray cells{std::string(1, engines::kResultClassLetters[row.result_class]), row.turn};
  for (const i64 change : row.change) cells.push_back(change);
  // The closing zero fills the link column, bringing the row to the 16 cells that the column list
  // names.
  for (const i64 value : {row.vital_before, row.stat_sum_before, row.place, row.fans, i64{0}}) {
    cells.push_back(value);
  }
  return cells;
}

// Counts moves from mood before to mood after, one 5 by 5 matrix per result class. The cells are
// raw counts, and a class without rows still gets a matrix of zeros.
DynValue mood_value(const std::vector<std::vector<ResidualRow>>& careers) {
  std::array<std::array<std::array<i64, kMoodLevels>, kMoodLevels>, kClasses> counts{};
  for (const auto& rows : careers) {
    for (const ResidualRow& row : rows) {
      const auto level = [](i64 m) {
        // Moods 1 to 5 become indices 0 to 4, and values outside that range are counted at the
        // nearest end.
        return static_cast<std::size_t>(std::clamp<i64>(m, 1, kMoodLevels) - 1);
      };
      ++counts[row.result_class][level(row.motivation_before)][level(row.motivation_after)];
    }
  }
  DynObject mood;
  for (std::size_t k = 0; k < kClasses; ++k) {
    DynArray matrix;
    for (const auto& from : counts[k]) {
      DynArray cells;
      for (const i64 count : from) cells.push_back(count);
      matrix.push_back(std::move(cells));
    }
    mood.set(std::string(1, engines::kResultClassLetters[k]), std::move(matrix));
  }
  return mood;
}

DynArray modelled_names(u32 mask) {
  DynArray names;
  for (std::size_t bit = 0; bit < std::size(engines::kModelledRewards); ++bit) {
    // The shift binds tighter than the mask, so this tests one bit at a time: a mask of 5 gives
    // the names at positions 0 and 2.
    if ((mask >> bit & 1U) != 0) names.push_back(std::string(engines::kModelledRewards[bit]));
  }
  return names;
}

}  // namespace

DynValue residual_document(const engines::SimWorld& world,
                           const std::vector<WatchedCareer>& careers, const DynObject& provenance,
                           int threads, ResidualEdition edition) {
  // Residuals are switched off on a copy, leaving the caller's world as it was. With them on, the
  // replay would already contain part of the gap being measured.
  engines::SimWorld plain = world;
  plain.residuals = nullptr;
  // Sized before the threads start, so each worker fills only its own career's slot without a
  // lock, and row order does not depend on the thread count.
  std::vector<std::vector<ResidualRow>> rows(careers.size());
  parallel_for(careers.size(), threads,
               [&](std::size_t k) { rows[k] = career_rows(plain, careers[k]); });
  DynArray all;
  for (const auto& career : rows) {
    for (const ResidualRow& row : career) all.push_back(row_value(row));
  }
  DynObject document = provenance;
  document.set("fit_careers", static_cast<i64>(careers.size()));
  if (edition == ResidualEdition::global) {
    document.set("native_global", true);
    document.set("modelled", modelled_names(world.modelled));
  }
  // The names must follow the cell order of row_value, since rows are written as plain arrays
  // without keys.
  document.set("cols", DynArray{"class", "turn", "speed", "stamina", "power", "guts", "wiz",
                                "skill_point", "vital", "max_vital", "motivation", "vital_before",
                                "stat_sum_before", "place", "fans", "link"});
  document.set("mood", mood_value(rows));
  document.set("rows", std::move(all));
  return document;
}

}  // namespace velmor::fit
