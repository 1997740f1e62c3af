/*
 * Works out what a parent choice should value for one trainee: weights for skills, the needed
 * aptitudes that are still weak, and weights for stats. The three parts are read independently of
 * each other from the preset and the game data, and parent_choice_context puts them together.
 * Skills assigned in the preset replace the scenario's defaults entirely, and both sources pass
 * through the same filter of unwanted names.
 */
#include "roster/parents/choice_context.h"

#include <algorithm>
#include <set>

#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/presets/training_engine.h"

namespace velmor::roster {
namespace {

constexpr size_t kAptitudeCount = 10;
constexpr i64 kHighestWeakGrade = 7;
constexpr i64 kRunningStyles = 4;

using Names = std::set<std::string>;

// A name that is already listed keeps its place and takes the new weight, so the list never holds
// a name twice.
void weight_list_set(SparkWeights& weights, const std::string& name, double weight) {
  const auto listed = std::ranges::find(weights, name, &SparkWeights::value_type::first);
  if (listed == weights.end()) {
    weights.emplace_back(name, weight);
  } else {
    listed->second = weight;
  }
}

// ---- Skills

// In lower case: the blacklisted skills, and those that the deck can hint anyway.
Names unwanted_skills(const ParentChoiceRequest& request, const DynValue& support_hints) {
  Names names;
  const auto add = [&](const DynValue& list) {
    for (const DynValue& name : py_items(list)) names.insert(to_lower(py_str(name)));
  };
  for (const i64 card_id : request.deck_card_ids) {
    if (card_id != 0) add(support_hints[std::to_string(card_id)]);
  }
  add(request.preset.get("learn_skill_blacklist"));
  return names;
}

// Priority 1 weighs 4, 2 weighs 3, 3 weighs 2, and 4 or more weighs 1.5. Anything below 1 counts
// as 1, and an unreadable priority counts as 3, which gives 2.
double priority_weight(const DynValue& priority) {
  constexpr i64 kUnreadablePriority = 3;
  constexpr double kWeights[] = {4, 3, 2, 1.5};
  const i64 place = try_int(priority).value_or(kUnreadablePriority);
  return kWeights[std::clamp<i64>(place, 1, std::ssize(kWeights)) - 1];
}

// Only the comparison is in lower case; the weights keep each name as the preset spells it.
SparkWeights assigned_skill_weights(const DynValue& assignments, const Names& unwanted) {
  SparkWeights weights;
  for (const auto& [name, priority] : py_dict_or_empty(assignments)) {
    if (!unwanted.contains(to_lower(name))) weights.emplace_back(name, priority_weight(priority));
  }
  return weights;
}

SparkWeights default_skill_weights(const DynValue& defaults, const Names& unwanted) {
  constexpr double kBaseWeight = 0.5;
  SparkWeights weights;
  Names seen;
  for (const DynValue& entry : py_items(defaults)) {
    const DynValue& name = py_dict_get(entry, "name");
    if (!name.truthy()) continue;
    // An empty name is skipped above, but a name of another type, such as a number, ends the whole
    // read with an error.
    if (!name.is_string()) throw py_attribute_error(name, "lower");
    // The first entry of a name wins. Repeats are matched by exact spelling, unlike unwanted
    // names, so two spellings that differ only in case both stay.
    if (unwanted.contains(to_lower(name.text())) || !seen.insert(name.text()).second) continue;
    // A pct of 50 gives 50 / 100 + 0.5 = 1.0.
    weights.emplace_back(name.text(), py_float_or(entry["pct"]) / 100 + kBaseWeight);
  }
  return weights;
}

SparkWeights skill_weights_read(const ParentChoiceRequest& request,
                                const data::GameDataSnapshot& game_data) {
  const Names unwanted = unwanted_skills(request, game_data.support_hint_skills);
  // An empty set of assignments is falsy and so leads to the defaults: those of the request's
  // scenario, or those under "1" when it has none.
  const DynValue& assignments = request.preset.get("skillAssignments");
  if (assignments.truthy()) return assigned_skill_weights(assignments, unwanted);
  const DynValue& defaults = game_data.skill_priority_defaults;
  return default_skill_weights(py_or(defaults[std::to_string(request.scenario_id)], defaults["1"]),
                               unwanted);
}

// ---- Aptitudes

AptitudeIndex distance_aptitude_of(i64 metres) {
  // The upper bounds are inclusive: 1400 metres is Sprint and 1401 is Mile, 2400 is Medium and
  // 2401 is Long.
  if (metres <= 1400) return AptitudeIndex::Sprint;
  if (metres <= 1800) return AptitudeIndex::Mile;
  return metres <= 2400 ? AptitudeIndex::Medium : AptitudeIndex::Long;
}

std::set<AptitudeIndex> needed_aptitudes(const DynValue& preset, const DynValue& race_map) {
  std::set<AptitudeIndex> needs;
  const i64 style = py_int_or_zero(preset.get("default_running_style"));
  if (style >= 1 && style <= kRunningStyles) {
    // Style 1 gives Front and style 4 the third index after it, so the four running styles must
    // stay consecutive in AptitudeIndex. A style outside 1 to 4 adds no need.
    needs.insert(static_cast<AptitudeIndex>(static_cast<i64>(AptitudeIndex::Front) + style - 1));
  }
  for (const DynValue& program_id : py_items(preset["extra_race_list"])) {
    const DynValue& race = race_map.get("program").get(py_str(program_id));
    if (race.get("ground") == 1) needs.insert(AptitudeIndex::Turf);
    if (race["ground"] == 2) needs.insert(AptitudeIndex::Dirt);
    // A distance of 0, or one that cannot be read, adds no distance need; the ground still counts.
    if (const i64 metres = py_int_or_zero(race["distance"]))
      needs.insert(distance_aptitude_of(metres));
  }
  return needs;
}

std::map<AptitudeIndex, i64> trainee_needs_read(const DynValue& preset, const DynValue& race_map,
                                                const DynValue& aptitudes) {
  const std::set<AptitudeIndex> needs = needed_aptitudes(preset, race_map);
  const PyItems grades(aptitudes);
  std::map<AptitudeIndex, i64> weak;
  // The enum value is used below as the position in the grade list, so a list that does not have
  // exactly ten entries is not trusted for any need and the result is empty.
  if (grades.size() != kAptitudeCount) return weak;
  for (const AptitudeIndex need : needs) {
    // A grade that cannot be read counts as 1 and therefore as weak. Grade 7 is still reported,
    // while 8 is left out.
    const i64 grade = py_int_or(grades[static_cast<size_t>(need)], 1);
    if (grade <= kHighestWeakGrade) weak[need] = grade;
  }
  return weak;
}

// ---- Stats

SparkWeights stat_priority_read(const DynValue& preset) {
  constexpr double kFirstWeight = 2.5;
  constexpr double kStep = 0.5;
  const DynValue usual = DynArray{"speed", "stamina", "power", "wit", "guts"};
  SparkWeights weights;
  double weight = kFirstWeight;
  // The usual order gives 2.5, 2, 1.5, 1 and 0.5, and a longer list stays at 0.5 from there on. A
  // repeated stat takes its last weight: speed, power, speed leaves speed at 1.5, still in first
  // place.
  for (const DynValue& stat :
       py_items(py_or(preset.get(kScoringBlock).get("stat_priority"), usual))) {
    weight_list_set(weights, py_str_capitalize(py_str(stat)), weight);
    weight = std::max(weight - kStep, kStep);
  }
  return weights;
}

}  // namespace

std::optional<AptitudeIndex> aptitude_index_of(std::string_view name) {
  using enum AptitudeIndex;
  // "Short" and "Sprint" name the same aptitude. The match is exact, including letter case, and
  // any other name gives nothing.
  constexpr std::pair<std::string_view, AptitudeIndex> kSparks[] = {
      {"Turf", Turf},        {"Dirt", Dirt},        {"Short", Sprint},  {"Sprint", Sprint},
      {"Mile", Mile},        {"Medium", Medium},    {"Long", Long},     {"Front Runner", Front},
      {"Pace Chaser", Pace}, {"Late Surger", Late}, {"End Closer", End}};
  for (const auto& [known, index] : kSparks) {
    if (name == known) return index;
  }
  return std::nullopt;
}

ParentChoiceContext parent_choice_context(const ParentChoiceRequest& request,
                                          const data::GameDataSnapshot& game_data) {
  const DynValue& aptitudes = game_data.card_aptitudes[std::to_string(request.card_id)];
  return {.skill_weights = skill_weights_read(request, game_data),
          .weak_aptitudes = trainee_needs_read(request.preset, game_data.race_map, aptitudes),
          .stat_priority = stat_priority_read(request.preset)};
}

}  // namespace velmor::roster
