/*
 * Estimates how likely the races that a condition names are to be got in time.
 * race_condition_chance takes them in groups, asks RaceSource for the turns and the trainee's
 * aptitude, and multiplies the best chances still ahead. Without a race map the lookups find
 * nothing.
 */
#include "career/evolution/race_source.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "career/evolution/evolution_catalogue.h"
#include "career/races/race_lookups.h"
#include "core/error.h"
#include "core/value/lenient.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

// Dividing an instance id by this drops its last two digits and leaves the race id: 101203 / 100 =
// 1012.
constexpr i64 kInstancesPerRace = 100;

constexpr double kUnsuitedRaceChance = 0.05;
constexpr double kUnknownFitFactor = 0.7;
constexpr double kUnscheduledRaceChance = 0.35;

std::optional<i64> last_turn_held(const std::vector<i64>& race_ids, const RaceSource& races) {
  std::optional<i64> last;
  for (const i64 race_id : race_ids) {
    for (const i64 turn : races.race_turns(race_id)) last = std::max(last.value_or(turn), turn);
  }
  return last;
}

// One suited race is enough for the full chance. With a base of 0.8, a suited race gives 0.8 and
// races of unknown fit give 0.56; if none suits and one is a known misfit, the result is 0.05.
double race_chance(const std::vector<i64>& race_ids, const DynValue& chara_info, double base_chance,
                   const RaceSource& races) {
  bool known_unsuited = false;
  for (const i64 race_id : race_ids) {
    const auto suited = races.race_aptitude_ok(chara_info, race_id);
    if (suited == true) return base_chance;
    known_unsuited |= suited.has_value();
  }
  return known_unsuited ? kUnsuitedRaceChance : kUnknownFitFactor * base_chance;
}

}  // namespace

std::vector<const DynValue*> RaceSource::calendar_rows(i64 race_id) const {
  std::vector<const DynValue*> rows;
  if (!race_map_) return rows;
  for (const auto& [calendar_id, row] : race_map_->meta) {
    const auto instance = row["race_instance_id"].as_int();
    if (instance && *instance / kInstancesPerRace == race_id) rows.push_back(&row);
  }
  return rows;
}

std::vector<i64> RaceSource::race_turns(i64 race_id) const {
  std::set<i64> turns;
  for (const DynValue* row : calendar_rows(race_id)) {
    if (const auto turn = (*row)["turn"].as_int()) turns.insert(*turn);
  }
  return {turns.begin(), turns.end()};
}

std::optional<bool> RaceSource::race_aptitude_ok(const DynValue& chara_info, i64 race_id) const {
  const auto rows = calendar_rows(race_id);
  const auto program_id = rows.empty() ? std::nullopt : (*rows.front())["program_id"].as_int();
  if (!program_id) return std::nullopt;
  return attempt([&] { return race_aptitude_fits(*race_map_, chara_info, *program_id); });
}

double race_condition_chance(const DynValue& condition, const DynValue& chara_info, i64 count,
                             double base_chance, const RaceSource& races) {
  const i64 turn = json_value_as_int(chara_info["turn"]);
  bool any_scheduled = false;
  std::vector<double> chances_ahead;
  for (const std::vector<i64>& race_ids : race_id_groups(condition)) {
    const auto last_turn = last_turn_held(race_ids, races);
    any_scheduled |= last_turn.has_value();
    // An empty optional compares below any turn, so a group that is not scheduled drops out.
    if (last_turn >= turn) {
      chances_ahead.push_back(race_chance(race_ids, chara_info, base_chance, races));
    }
  }
  // With nothing scheduled the calendar cannot help; two races then give 0.35 * 0.35 = 0.1225, and
  // a count below 1 is taken as 1.
  if (!any_scheduled) {
    return std::pow(kUnscheduledRaceChance, static_cast<double>(std::max<i64>(count, 1)));
  }
  if (std::ssize(chances_ahead) < count) return 0;

  // The best chances come first: 0.56, 0.8 and 0.05 with a count of 2 give 0.8 * 0.56 = 0.448. A
  // count of 0 gives 1.
  std::ranges::sort(chances_ahead, std::greater{});
  double chance = 1;
  for (i64 i = 0; i < count; ++i) chance *= chances_ahead[static_cast<size_t>(i)];
  return chance;
}

}  // namespace velmor::career
