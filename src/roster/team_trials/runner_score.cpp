/*
 * Scores veterans for the races in integer arithmetic. The raw records first pass a filter that
 * yields candidates with checked numbers; the scoring then reads the aptitudes from the record
 * behind each candidate, so the list must outlive them. Scoring a runner directly throws on an
 * unknown race or style, while the total of a set team tests both first and skips such a member.
 */
#include "roster/team_trials/runner_score.h"

#include <algorithm>
#include <array>
#include <set>

#include "core/value/value.h"
#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

struct TeamRace {
  std::string_view distance;
  std::string_view ground;
};

// Ordered by distance_type, which counts from 1, so race 5 is at index 4. It shares its distance
// with race 2 and differs only in the ground.
constexpr std::array<TeamRace, kTeamRaces> kRaces{{{"proper_distance_short", "proper_ground_turf"},
                                                   {"proper_distance_mile", "proper_ground_turf"},
                                                   {"proper_distance_middle", "proper_ground_turf"},
                                                   {"proper_distance_long", "proper_ground_turf"},
                                                   {"proper_distance_mile", "proper_ground_dirt"}}};
constexpr std::array<std::string_view, kRunningStyles> kStyles{
    "proper_running_style_nige", "proper_running_style_senko", "proper_running_style_sashi",
    "proper_running_style_oikomi"};

// In parts of kWhole, for the grades G to S.
using Multipliers = std::array<i64, 8>;
constexpr i64 kWhole = 10'000;
// Indexed by grade less one: grade 7 gives 10000, the whole score, and grade 8 gives 10200, a gain
// of two per cent.
constexpr Multipliers kAptitudeMultiplier{3000, 4000, 5000, 6000, 7000, 9000, 10000, 10200};
constexpr Multipliers kStyleMultiplier{7000, 7500, 8000, 8500, 9000, 9500, 10000, 10200};

// An aptitude that is missing, unreadable or outside 1 to 8 counts as grade 1, the lowest
// multiplier, so a gap in a record lowers the score but does not stop the scoring.
i64 multiplier(const Multipliers& table, const DynValue& aptitude) {
  const i64 grade = try_int(aptitude).value_or(1);
  return grade >= 1 && grade <= std::ssize(table) ? table[grade - 1] : table.front();
}

std::optional<i64> object_int_field(const DynValue& record, std::string_view key) {
  // A bool counts as no number here, whatever try_int would make of it.
  return record[key].is_bool() ? std::nullopt : try_int(record[key]);
}

bool is_race(std::optional<i64> distance_type) {
  // An empty optional compares below every number, so a missing value fails the first test. The
  // callers may therefore dereference after a true answer.
  return distance_type >= 1 && distance_type <= kTeamRaces;
}

bool is_style(std::optional<i64> style) { return style >= 1 && style <= kRunningStyles; }

}  // namespace

std::vector<TeamCandidate> team_candidates(const DynArray& veterans) {
  std::vector<TeamCandidate> candidates;
  std::set<i64> seen;
  for (const DynValue& veteran : veterans) {
    const auto id = object_int_field(veteran, "trained_chara_id");
    const auto card_id = object_int_field(veteran, "card_id");
    const auto rank_score = object_int_field(veteran, "rank_score");
    // The id is inserted last, so a record that fails an earlier test does not use up its id, and
    // a later good record with the same id still counts.
    if (id > 0 && card_id >= data::kCardsPerChara && rank_score && seen.insert(*id).second) {
      candidates.push_back({&veteran, *id, *card_id, std::max<i64>(*rank_score, 0)});
    }
  }
  return candidates;
}

i128 team_runner_score(const TeamCandidate& runner, i64 distance_type, i64 running_style) {
  if (!is_race(distance_type)) {
    throw value_error(fmt::format("unknown distance_type {}", distance_type));
  }
  if (!is_style(running_style)) {
    throw value_error(fmt::format("unknown running_style {}", running_style));
  }
  const DynValue& veteran = *runner.record;
  const TeamRace& race = kRaces[distance_type - 1];
  // Divides once, at the end, so only one fraction is dropped. A rank score of 10000 with grades
  // 8, 7 and 6 gives 10000 * 1.02 * 1.00 * 0.95 = 9690. The product starts as i128 because three
  // multipliers of 10200 would overflow 64 bits from a rank score of about 8.7 million.
  return i128{runner.rank_score} * multiplier(kAptitudeMultiplier, veteran[race.distance]) *
         multiplier(kAptitudeMultiplier, veteran[race.ground]) *
         multiplier(kStyleMultiplier, veteran[kStyles[running_style - 1]]) /
         (kWhole * kWhole * kWhole);
}

i128 current_team_score(const DynArray& members, const DynArray& veterans) {
  const std::vector<TeamCandidate> candidates = team_candidates(veterans);
  i128 total = 0;
  for (const DynValue& member : members) {
    // A missing id becomes 0, which no candidate has, so that member finds no runner and adds
    // nothing.
    const i64 id = object_int_field(member, "trained_chara_id").value_or(0);
    const auto runner = std::ranges::find(candidates, id, &TeamCandidate::trained_chara_id);
    const auto race = object_int_field(member, "distance_type");
    const auto style = object_int_field(member, "running_style");
    // Testing race and style here keeps team_runner_score from throwing over one odd member.
    if (runner != candidates.end() && is_race(race) && is_style(style)) {
      total += team_runner_score(*runner, *race, *style);
    }
  }
  return total;
}

bool team_covers_all_races(const DynArray& members) {
  std::set<i64> races;
  for (const DynValue& member : members) {
    const auto race = object_int_field(member, "distance_type");
    // Looks only at the ids and races that the members name, not at whether the veterans still
    // exist. The set counts a race once, however many members run in it.
    if (object_int_field(member, "trained_chara_id") > 0 && is_race(race)) races.insert(*race);
  }
  return std::ssize(races) == kTeamRaces;
}

}  // namespace velmor::roster
