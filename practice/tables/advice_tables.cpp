// What experienced players advise: stat targets, skills worth buying, and a profile per trainee.
#include <fmt/core.h>

#include <algorithm>

#include "core/text/text.h"
#include "data/files/file_names.h"
#include "practice/tables/table_parts.h"

namespace velmor::practice {
namespace {

// Indexed by distance counted from 0, the same index that picks a row of the targets below and,
// added to kFirstDistance, an aptitude.
constexpr std::array<std::string_view, 4> kDistanceWords{"sprint", "mile", "medium", "long"};
constexpr std::array<std::string_view, kStyleCount> kStyleWords{"front", "pace", "late", "end"};
constexpr std::array<std::string_view, kStatCount> kStatWords{"speed", "stamina", "power", "guts",
                                                              "wit"};
// One row per distance in the order of kDistanceWords, and in each row the stats in the order of
// kStatWords. The last row thus asks 1000 speed and 950 stamina of a long-distance runner.
constexpr std::array<Stats, 4> kTargetsByDistance{{{1150, 450, 950, 400, 650},
                                                   {1150, 600, 900, 400, 600},
                                                   {1100, 750, 850, 400, 550},
                                                   {1000, 950, 750, 450, 500}}};

int distance_of(const Character& character) {
  // The aptitude's place among all aptitudes, less the place of the first distance, gives 0 for
  // sprint up to 3 for long.
  return distance_aptitude(character.division) - kFirstDistance;
}

// The scorer's table lists wit before guts.
DynValue stat_targets() {
  const auto row = [](const Stats& stats) {
    // Swaps the last two stats: the medium row 1100, 750, 850, 400, 550 is written as 1100, 750,
    // 850, 550, 400. The order named in `_meta` must change together with this line.
    return DynArray{stats[kSpeed], stats[kStamina], stats[kPower], stats[kWit], stats[kGuts]};
  };
  DynObject table{{"_meta", DynObject{{"order", "speed, stamina, power, wit, guts"}}},
                  {"_default", row(kTargetsByDistance[kMedium])}};
  for (int scenario = 1; scenario <= kScenarioCount; ++scenario) {
    // All scenarios share the same targets. The keys here are "short" and "middle", not the
    // "sprint" and "medium" of kDistanceWords, so the words can't be reused for them.
    table.set(std::to_string(scenario), DynObject{{"short", row(kTargetsByDistance[kSprint])},
                                                  {"mile", row(kTargetsByDistance[kMile])},
                                                  {"middle", row(kTargetsByDistance[kMedium])},
                                                  {"long", row(kTargetsByDistance[kLong])}});
  }
  return table;
}

// The skills that work in any race, the best value for the points first.
DynValue skill_priorities(const World& world) {
  std::vector<Skill> skills;
  for (const auto& [id, skill] : world.skills) {
    // A skill tied to an aptitude has an index of 0 or more there and is left out, as are skills
    // without a price and abilities up to kLastPassive. The price test also keeps the comparison
    // below meaningful, since it relies on positive prices.
    if (skill.aptitude < 0 && skill.price > 0 && skill.ability > kLastPassive)
      skills.push_back(skill);
  }
  std::ranges::stable_sort(skills, [](const Skill& a, const Skill& b) {
    // Compares value per point by cross-multiplying, which avoids the rounding of an integer
    // division. A skill worth 200 for 100 points beats one worth 300 for 160, because 200 * 160 =
    // 32000 exceeds 300 * 100 = 30000. Equal ratios keep the order of world.skills, so the ranking
    // is the same on each run.
    return a.grade_value * b.price > b.grade_value * a.price;
  });
  DynArray ranking;
  for (const Skill& skill : skills)
    ranking.push_back(DynObject{{"id", skill.id}, {"name", skill.name}});
  DynObject table;
  for (int scenario = 1; scenario <= kScenarioCount; ++scenario) {
    table.set(std::to_string(scenario), ranking);
  }
  return table;
}

DynValue skill_profile(const World& world, const TraineeCard& card) {
  const Character& character = world.character_of(card.id);
  // Pairs the words with consecutive aptitudes starting at `first`, so the words must stand in the
  // order of the aptitudes.
  const auto letters = [&](int first, auto words) {
    DynObject grades;
    for (const std::string_view word : words) {
      // Grades run from 1 (G) to 8 (S) and must stay in that range: grade 7 reads index 6, which
      // is A.
      grades.set(word, std::string(1, "GFEDCBAS"[character.aptitudes[first++] - 1]));
    }
    return grades;
  };
  const auto distances = [&](int worst, int best) {
    DynArray words;
    for (int distance = 0; distance < std::ssize(kDistanceWords); ++distance) {
      const int grade = character.aptitudes[kFirstDistance + distance];
      // Both bounds are included. The three calls below use 6 to 8 (B to S), 5 (C) and 1 to 4 (G
      // to D), which cover the grades without overlap, so a distance lands in exactly one of the
      // lists.
      if (grade >= worst && grade <= best) words.push_back(kDistanceWords[distance]);
    }
    return words;
  };
  return DynObject{
      {"name", character.name},
      {"card_id", card.id},
      {"unique_skill", world.skills.at(card.unique_skill_id).name},
      {"track_aptitude", letters(kTurf, std::array{"turf", "dirt"})},
      {"distance_aptitude", letters(kFirstDistance, kDistanceWords)},
      {"style_aptitude", letters(kFirstStyle, kStyleWords)},
      {"recommended_style", kStyleWords[character.style - 1]},
      {"primary_distances", distances(6, 8)},
      {"secondary_distances", distances(5, 5)},
      {"avoid_distances", distances(1, 4)},
      {"preferred_skill_fragments",
       character.division == kLong ? DynArray{"Breath", "Glide"} : DynArray{"Cadence", "Kick"}},
      {"avoid_skill_fragments", DynArray{}},
      {"green_skill_cap", 1}};
}

DynValue character_profile(const Character& character) {
  const int distance = distance_of(character);
  const Stats& targets = kTargetsByDistance[distance];
  Stats order{kSpeed, kStamina, kPower, kGuts, kWit};
  // Highest target first, and equal targets stay in the order they are listed above. For a miler
  // with 1150, 600, 900, 400, 600 this gives speed, power, stamina, wit, guts: stamina and wit tie
  // at 600 and stamina was listed first.
  std::ranges::stable_sort(order, std::greater{}, [&](int stat) { return targets[stat]; });
  DynArray priority;
  for (const int stat : order) priority.push_back(kStatWords[stat]);
  DynObject named_targets;
  for (int stat = 0; stat < kStatCount; ++stat) named_targets.set(kStatWords[stat], targets[stat]);
  return DynObject{{"display_name", character.name},
                   {"mode", "hint"},
                   {"preferred_distances", DynArray{kDistanceWords[distance]}},
                   {"scoring_v2_overrides", DynObject{{"stat_priority", std::move(priority)}}},
                   {"stat_targets_by_distance",
                    DynObject{{kDistanceWords[distance], std::move(named_targets)}}}};
}

// Only the three-star trainees have been studied; Velmor derives the profiles of the others.
void add_profiles(ShippedTables& tables, const World& world) {
  const auto add_profile = [&](std::string_view id, const DynValue& profile) {
    add_json(tables, fmt::format("{}/{}.json", data::file::kCharacterProfilesFolder, id), profile);
  };
  DynValue index;
  DynObject skill_profiles;
  for (const auto& [card_id, card] : world.trainees) {
    if (card.rarity < 3) continue;
    const Character& character = world.character_of(card_id);
    std::string id = ascii_lower(character.name);
    // The id serves as both file name and index value, so "Two Words" becomes two_words in both
    // places.
    std::ranges::replace(id, ' ', '_');
    add_profile(id, character_profile(character));
    // Card ids and character ids lead to the same profile id, so a profile can be found from
    // either one.
    index.slot("by_card_id").set(std::to_string(card_id), id);
    index.slot("by_chara_id").set(std::to_string(chara_of_card(card_id)), id);
    skill_profiles.set(character.name, skill_profile(world, card));
  }
  add_profile("index", index);
  // Has no distances, targets or stat priority, so it states no preference for a trainee.
  add_profile("default", DynObject{{"display_name", "Default"}, {"mode", "hint"}});
  add_json(tables, data::file::kTraineeSkillProfiles, std::move(skill_profiles));
}

void add_race_tables(ShippedTables& tables, const World& world) {
  DynArray g1_saddles;
  DynObject fans;
  for (const auto& [id, race] : world.races) {
    // A race with saddle id 0 has no saddle to list. The fan table below takes races of any grade.
    if (race.grade == kG1 && race.saddle_id != 0) g1_saddles.push_back(race.saddle_id);
    fans.set(std::to_string(id), race.winner_fans);
  }
  add_json(tables, data::file::kG1SaddleIds, DynObject{{"ids", std::move(g1_saddles)}});
  add_json(tables, data::file::kRaceFans, DynObject{{"fans", std::move(fans)}});
}

}  // namespace

void add_advice_tables(ShippedTables& tables, const World& world) {
  add_json(tables, data::file::kStatTargets, stat_targets());
  add_json(tables, data::file::kSkillPriorityDefaults, skill_priorities(world));
  add_profiles(tables, world);
  add_race_tables(tables, world);
}

}  // namespace velmor::practice
