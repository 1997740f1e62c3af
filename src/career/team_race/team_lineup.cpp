/*
 * Ranks the trainee and her team members by how well each suits her best division, then hands out
 * places from the top. candidate_of turns ten aptitudes into an order of divisions, a score and a
 * running style; ranked_candidates sorts by that score, and team_lineup gives each candidate the
 * first division in her own order that still has room. Both sorts are stable, so ties are settled
 * by the order of the input.
 */
#include "career/team_race/team_lineup.h"

#include <algorithm>
#include <array>

#include "core/value/lookups.h"
#include "core/value/value.h"
#include "data/routes/career_route.h"
#include "roster/presets/running_style.h"

namespace velmor::career {
namespace {

constexpr i64 kRunnersPerDivision = 3;
constexpr i64 kOnTheTeam = 1;  // member_state

// Turf, dirt, the four distances and the four running styles.
using Aptitudes = std::array<double, 10>;
// Indexed by division, so dirt, the last one, goes back to aptitude 1. Turf, aptitude 0, plays no
// part.
constexpr std::array<size_t, kTeamDivisions> kAptitudeOfDivision{2, 3, 4, 5, 1};
constexpr size_t kFirstStyleAptitude = 6;

struct TeamMemberCandidate {
  i64 chara_id = 0;
  i64 running_style = 0;
  std::array<size_t, kTeamDivisions> divisions{0, 1, 2, 3, 4};  // the best first
  // Stays at -1 without aptitudes, which ranks her behind anyone with a grade of 0 or more.
  double score = -1.0;                                          // her aptitude for the best
};

std::optional<Aptitudes> number_list_read(const DynValue& value) {
  Aptitudes grades{};
  const auto is_grade = [](const DynValue& item) { return item.is_number() || item.is_bool(); };
  const DynArray& items = value.items();
  if (items.size() < grades.size() || !std::ranges::all_of(items, is_grade)) return std::nullopt;
  for (size_t index = 0; index < grades.size(); ++index) grades[index] = py_float(items[index]);
  return grades;
}

// Those of a card; for a character, whose id begins the ids of her cards, the best over all of
// them.
std::optional<Aptitudes> aptitudes_of(const DynValue& card_aptitudes, i64 id) {
  const std::string key = std::to_string(id);
  std::optional<Aptitudes> best = number_list_read(py_dict_get(card_aptitudes, key));
  if (best) return best;
  // Reached when the id itself has no usable list. For id 1001, cards 100101 and 100102 with lists
  // that begin 7, 1 and 5, 6 give 7, 6.
  for (const auto& [card, value] : card_aptitudes.members()) {
    const auto grades = card.starts_with(key) ? number_list_read(value) : std::nullopt;
    if (!grades) continue;
    if (!best) best = grades;
    std::ranges::transform(*best, *grades, best->begin(), std::ranges::max);
  }
  return best;
}

TeamMemberCandidate candidate_of(i64 chara_id, const std::optional<Aptitudes>& grades,
                                 i64 default_style) {
  TeamMemberCandidate candidate{.chara_id = chara_id, .running_style = default_style};
  if (!grades) return candidate;
  const auto fit = [&](size_t division) { return (*grades)[kAptitudeOfDivision[division]]; };
  // With sprint 7, mile 8, medium 8, long 3 and dirt 1 the order becomes mile, medium, sprint,
  // long, dirt and the score 8: equal grades keep the order of the divisions.
  std::ranges::stable_sort(candidate.divisions, std::greater{}, fit);
  candidate.score = fit(candidate.divisions.front());
  const auto styles = grades->begin() + kFirstStyleAptitude;
  // max_element gives the first of equal grades, so style grades of 5, 8, 8, 2 yield kFrontStyle +
  // 1.
  candidate.running_style =
      roster::kFrontStyle + (std::max_element(styles, grades->end()) - styles);
  return candidate;
}

std::vector<TeamMemberCandidate> ranked_candidates(const DynValue& data, i64 default_style,
                                                   const DynValue& card_aptitudes) {
  std::vector<TeamMemberCandidate> candidates;
  // The trainee goes in first, so that the stable sort below puts her before members with an equal
  // score.
  if (const i64 card_id = py_int_or_zero(data.get("chara_info").get("card_id"))) {
    candidates.push_back(candidate_of(data::chara_id_of_card(card_id),
                                      aptitudes_of(card_aptitudes, card_id), default_style));
  }
  for (const DynValue& member : py_items(data.get("team_data_set").get("evaluation_info_array"))) {
    if (!py_dict_get(member, "chara_id").truthy()) continue;
    if (py_int_or_zero(member["member_state"]) != kOnTheTeam) continue;
    const i64 chara_id = py_int(member["chara_id"]);
    candidates.push_back(
        candidate_of(chara_id, aptitudes_of(card_aptitudes, chara_id), default_style));
  }
  std::ranges::stable_sort(candidates, std::greater{}, &TeamMemberCandidate::score);
  return candidates;
}

}  // namespace

DynArray team_lineup(const DynValue& data, const DynValue& settings,
                     const DynValue& card_aptitudes) {
  const DynValue& config = settings.get("unity_config");
  const i64 default_style = config.truthy()
                                ? py_get_int(config, "default_running_style", roster::kFrontStyle)
                                : roster::kFrontStyle;
  DynArray team;
  std::array<i64, kTeamDivisions> runners{};
  for (const auto& candidate : ranked_candidates(data, default_style, card_aptitudes)) {
    // Until five rows exist a division has room for one, so the first five runners land in five
    // different divisions; after that the limit is three. If the top two both like mile best, the
    // second moves on to her next choice.
    const i64 room = team.size() < kTeamDivisions ? 1 : kRunnersPerDivision;
    const auto division =
        std::ranges::find_if(candidate.divisions, [&](size_t own) { return runners[own] < room; });
    // Happens only once all five divisions hold three runners, which makes fifteen rows the most
    // there can be.
    if (division == candidate.divisions.end()) break;
    team.emplace_back(DynObject{{"distance_type", *division + 1},
                                {"member_id", ++runners[*division]},
                                {"chara_id", candidate.chara_id},
                                {"running_style", candidate.running_style}});
  }
  return team;
}

}  // namespace velmor::career
