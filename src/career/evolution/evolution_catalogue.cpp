/*
 * Reads evolutions, their conditions and observed odds from two documents, and rates what an
 * evolution is worth to a trainee. evolution_catalogue_load reads the files, the constructors
 * filter and index the rows, and the look-ups then search only what was stored.
 * evolution_grade_gain rates the evolved and the base skill with the same trainee data, passing
 * each through its gates.
 */
#include "career/evolution/evolution_catalogue.h"

#include <algorithm>
#include <limits>

#include "core/files/files.h"
#include "core/ranges.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::career {
namespace {

using AptitudeKeys = std::string_view[4];

// Codes count from 1, so code 1 stands for the first key; the order here and in kDistanceKeys
// matters.
constexpr AptitudeKeys kStyleKeys = {"proper_running_style_nige", "proper_running_style_senko",
                                     "proper_running_style_sashi", "proper_running_style_oikomi"};
constexpr AptitudeKeys kDistanceKeys = {"proper_distance_short", "proper_distance_mile",
                                        "proper_distance_middle", "proper_distance_long"};

EvolutionSide evolution_side_read(const DynValue& side) {
  std::vector<EvolutionGate> gates;
  // A gate is a pair of style and distance code. If no pair can be read, the side has no gates and
  // keeps its plain grade.
  for (const DynValue& gate : side["gates"].items()) {
    const auto style = gate[size_t{0}].as_int();
    const auto distance = gate[1].as_int();
    if (style && distance) gates.push_back({.style = *style, .distance = *distance});
  }
  return {.grade = side["grade"].as_int().value_or(0), .gates = std::move(gates)};
}

std::optional<Evolution> evolution_read(const DynValue& row) {
  const auto id = row["id"].as_int();
  if (!id || !row.contains("evolved") || !row.contains("base")) return std::nullopt;

  std::vector<std::vector<i64>> groups;
  for (const DynValue& group : row["condition_groups"].items()) {
    // A group without readable ids is dropped, so no stored group is empty.
    if (auto ids = json_int_list(group); !ids.empty()) groups.push_back(std::move(ids));
  }
  return Evolution{.evolved_skill_id = *id,
                   .base_skill_id = json_value_as_int(row["base"]["skill_id"]),
                   .card_id = json_value_as_int(row["card_id"]),
                   .rank = json_value_as_int(row["rank"]),
                   .name = row["name"].text(),
                   .evolved = evolution_side_read(row["evolved"]),
                   .base = evolution_side_read(row["base"]),
                   .condition_groups = std::move(groups)};
}

// In tenths: the game rates a skill by how well the trainee can use it.
i64 aptitude_multiplier(i64 aptitude) {
  if (aptitude >= 7) return 11;
  if (aptitude >= 5) return 9;
  return aptitude >= 2 ? 8 : 7;
}

// Code 0 leaves the grade alone; an unknown code counts as aptitude 0, which has the lowest
// multiplier. Adding 5 before the division by 10 rounds to the nearest: 217 at aptitude 7 gives
// (11 * 217 + 5) / 10 = 239.
i64 grade_through_gate(i64 grade, const DynValue& chara_info, const AptitudeKeys& keys, i64 code) {
  if (code == 0) return grade;
  const bool known = code >= 1 && code <= std::ssize(keys);
  const i64 aptitude = known ? json_value_as_int(chara_info[keys[code - 1]]) : 0;
  return floor_div(aptitude_multiplier(aptitude) * grade + 5, 10);
}

// Style and distance apply one after the other, each with its own rounding: 200 with style
// aptitude 7 and distance aptitude 4 gives 220, then 176. Of several gates the best result counts.
i64 evolution_side_grade(const EvolutionSide& side, const DynValue& chara_info) {
  if (side.gates.empty()) return side.grade;
  i64 best = std::numeric_limits<i64>::min();
  for (const EvolutionGate& gate : side.gates) {
    const i64 styled = grade_through_gate(side.grade, chara_info, kStyleKeys, gate.style);
    best = std::max(best, grade_through_gate(styled, chara_info, kDistanceKeys, gate.distance));
  }
  return best;
}

DynValue document_or_null(const Path& path) {
  // A read that throws an Error ends in the same null document as one that finds nothing.
  try {
    return read_json_file(path).value_or(DynValue());
  } catch (const Error&) {
    return {};
  }
}

}  // namespace

// A cell holds type, turn bin, bucket, times seen and times met, in this order. Cells seen less
// often than the header's min_n are left out, and without a readable min_n no odds are kept. Met 8
// times out of 8 gives 9/10; 0 out of 8 gives 1/10.
ConditionOdds::ConditionOdds(const DynValue& document) {
  const auto min_seen = document["header"]["min_n"].as_int();
  if (!min_seen) return;
  for (const DynValue& cell : document["cells"].items()) {
    const std::string* type = cell[size_t{0}].as_string();
    const auto turn_bin = cell[1].as_int();
    const auto bucket = cell[2].as_int();
    const auto seen = cell[3].as_int();
    const auto met = cell[4].as_int();
    if (!type || !turn_bin || !bucket || !seen || !met || *seen < *min_seen) continue;
    // Smoothed by one success and one failure, so that nothing is ever taken for certain.
    chances_[{*type, *turn_bin, *bucket}] =
        (static_cast<double>(*met) + 1) / (static_cast<double>(*seen) + 2);
  }
}

std::optional<double> ConditionOdds::chance(const std::string& type, i64 turn_bin,
                                            i64 bucket) const {
  const double* found = find_in(chances_, std::tuple(type, turn_bin, bucket));
  return found ? std::optional(*found) : std::nullopt;
}

EvolutionCatalogue::EvolutionCatalogue(const DynValue& document, const DynValue& odds)
    : odds_(odds), rules_(evolution_rules_read(document)) {
  for (const DynValue& row : document["evolutions"].items()) {
    if (auto evolution = evolution_read(row)) evolutions_.push_back(std::move(*evolution));
  }
  for (const DynValue& row : document["conditions"].items()) {
    if (const auto id = row["id"].as_int()) conditions_[*id] = row;
  }
  // The keys must have the form that skill_kind_key builds, or skills_of_kind finds nothing.
  for (const auto& [kind, skills] : document["skill_kinds"].members()) {
    const std::vector<i64> ids = json_int_list(skills);
    skill_kinds_[kind] = {ids.begin(), ids.end()};
  }
}

// Of two rows with the same id the first is found, whereas conditions_ keeps the last. The pointer
// leads into the catalogue and must not outlive it.
const Evolution* EvolutionCatalogue::find(i64 evolved_skill_id) const {
  const auto found = std::ranges::find(evolutions_, evolved_skill_id, &Evolution::evolved_skill_id);
  return found == evolutions_.end() ? nullptr : &*found;
}

const DynValue& EvolutionCatalogue::condition(i64 condition_id) const {
  const DynValue* found = find_in(conditions_, condition_id);
  return found ? *found : DynValue::null();
}

const std::set<i64>* EvolutionCatalogue::skills_of_kind(const DynValue& condition) const {
  return find_in(skill_kinds_, skill_kind_key(condition));
}

EvolutionCatalogue evolution_catalogue_load(const std::filesystem::path& base) {
  return EvolutionCatalogue(
      document_or_null(data::data_file_path(base, data::file::kEvolutionConditions)),
      document_or_null(data::data_file_path(base, data::file::kEvolutionOdds)));
}

std::string skill_name_lookup(const EvolutionCatalogue& catalogue, i64 evolved_skill_id) {
  const Evolution* evolution = catalogue.find(evolved_skill_id);
  return evolution && !evolution->name.empty() ? evolution->name : std::to_string(evolved_skill_id);
}

// Can be negative, when the gates of the evolved skill suit the trainee worse than those of the
// base.
i64 evolution_grade_gain(const Evolution& evolution, const DynValue& chara_info) {
  return evolution_side_grade(evolution.evolved, chara_info) -
         evolution_side_grade(evolution.base, chara_info);
}

// Kind "a" with value 2 gives "a:2", and without a value "a". Without a kind the key is empty,
// even if there is a value.
std::string skill_kind_key(const DynValue& condition) {
  const std::string& kind = condition["kind"].text();
  const auto value = condition["value"].as_int();
  return value && !kind.empty() ? fmt::format("{}:{}", kind, *value) : kind;
}

std::vector<std::vector<i64>> race_id_groups(const DynValue& condition) {
  std::vector<std::vector<i64>> groups;
  for (const DynValue& race : condition["races"].items()) {
    // A race without ids keeps its empty group, so group i belongs to race i.
    groups.push_back(json_int_list(race["race_ids"]));
  }
  return groups;
}

}  // namespace velmor::career
