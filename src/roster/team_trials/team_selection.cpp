/*
 * Turns the choice of a team into an assignment of characters to places. Each character is first
 * reduced to its best veteran and style for each race, then the places and characters become a
 * weight matrix, and the solver's answer is read back into slots and members. Working by character
 * is what keeps one from running twice, since the solver uses each column once. The entrants point
 * into the caller's list, but the finished team holds only numbers.
 */
#include "roster/team_trials/team_selection.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "roster/team_trials/assignment.h"

namespace velmor::roster {
namespace {

// A veteran in one race, in its best style for it.
struct Entrant {
  TeamCandidate veteran;
  // Below every real score, which is at least 0, so the first style or veteran tried always
  // replaces the default.
  i128 score = -1;
  i64 running_style = 0;

  // Compares by score, then by rank score. The negated id makes the lower one, the older veteran,
  // win a full tie.
  auto merit() const { return std::tuple(score, veteran.rank_score, -veteran.trained_chara_id); }
};

// One character's best veteran for each race.
using CharaRaceBest = std::array<Entrant, kTeamRaces>;

Entrant entrant_for(const TeamCandidate& veteran, i64 distance_type) {
  Entrant best;
  for (i64 style = 1; style <= kRunningStyles; ++style) {
    const i128 score = team_runner_score(veteran, distance_type, style);
    // Only a higher score replaces the best, so equal styles leave the one with the lowest number.
    if (score > best.score) best = {veteran, score, style};
  }
  return best;
}

// In ascending order of character.
std::vector<CharaRaceBest> best_by_chara(const DynArray& veterans) {
  std::map<i64, CharaRaceBest> by_chara;
  for (const TeamCandidate& veteran : team_candidates(veterans)) {
    // The first veteran of a character creates the entry, with default entrants for all races.
    CharaRaceBest& best = by_chara[data::chara_id_of_card(veteran.card_id)];
    for (i64 race = 0; race < kTeamRaces; ++race) {
      const Entrant entrant = entrant_for(veteran, race + 1);
      // Judged race by race, so one character may stand with different veterans in different
      // races.
      if (entrant.merit() > best[race].merit()) best[race] = entrant;
    }
  }
  std::vector<CharaRaceBest> charas;
  for (const auto& [chara_id, best] : by_chara) charas.push_back(best);
  return charas;
}

// A row for each place, a column for each character, and a weightless one for each place to stay
// empty.
WeightMatrix place_weights(const std::vector<CharaRaceBest>& charas, size_t per_race) {
  i128 highest_id = 0;
  for (const CharaRaceBest& best : charas) {
    for (const Entrant& entrant : best) {
      highest_id = std::max<i128>(highest_id, entrant.veteran.trained_chara_id);
    }
  }
  const size_t places = kTeamRaces * per_race;
  // The extra columns keep every weight at 0. They also guarantee at least as many columns as
  // rows, which the solver demands, even when there are no characters.
  WeightMatrix rows(places, std::vector<RankedWeight>(charas.size() + places));
  for (size_t place = 0; place < places; ++place) {
    // Only the first place of each race earns the leading aim. With two places per race these are
    // 0, 2, 4, 6 and 8, so a runner in a race without one outweighs any gain in points elsewhere.
    const bool opens_race = place % per_race == 0;
    for (size_t chara = 0; chara < charas.size(); ++chara) {
      const Entrant& entrant = charas[chara][place / per_race];
      // The last aim is positive, so a runner beats an empty place, and prefers older veterans.
      rows[place][chara].aims = {opens_race, entrant.score, entrant.veteran.rank_score,
                                 highest_id + 2 - entrant.veteran.trained_chara_id};
    }
  }
  return rows;
}

void field_race(TeamTrialsTeam& team, i64 race, std::vector<Entrant> runners) {
  // The solver sees the places of one race as nearly alike, so their order says little; the
  // members are ranked here instead.
  std::ranges::sort(runners, std::ranges::greater{}, &Entrant::merit);
  for (i64 member = 0; member < kRunnersPerRace; ++member) {
    // Three slots are kept for each race in every class. Race index 2 and member 1 give slot 7,
    // with distance_type 3 and member_id 2.
    TeamSlot& slot = team.slots[race * kRunnersPerRace + member];
    slot = {.distance_type = race + 1, .member_id = member + 1};
    // The slot has its race and member number by now; its veteran and style stay 0.
    if (member >= std::ssize(runners)) continue;
    const Entrant& runner = runners[member];
    slot.trained_chara_id = runner.veteran.trained_chara_id;
    slot.running_style = runner.running_style;
    team.members.push_back({slot, runner.veteran.card_id, runner.score});
    team.total_points += runner.score;
  }
}

}  // namespace

TeamTrialsTeam team_trials_team_choose(const DynArray& veterans, const DynValue& team_class) {
  const i64 level = try_int(team_class).value_or(0);
  // A class that is missing or unreadable became 0 above and so gets three runners per race.
  const size_t per_race = level == 1 || level == 2 ? level : kRunnersPerRace;
  const std::vector<CharaRaceBest> charas = best_by_chara(veterans);
  const std::vector<size_t> chara_of_place = max_weight_assignment(place_weights(charas, per_race));

  std::array<std::vector<Entrant>, kTeamRaces> runners;
  for (size_t place = 0; place < chara_of_place.size(); ++place) {
    const size_t race = place / per_race;
    const size_t chara = chara_of_place[place];
    // Columns from charas.size() on are the weightless ones, which mean that the place stays
    // empty.
    if (chara < charas.size()) runners[race].push_back(charas[chara][race]);
  }
  TeamTrialsTeam team;
  for (i64 race = 0; race < kTeamRaces; ++race) field_race(team, race, runners[race]);
  // field_race sorted copies, so these lists still show which races got a runner.
  team.complete = std::ranges::none_of(runners, [](const auto& race) { return race.empty(); });
  return team;
}

}  // namespace velmor::roster
