// The skill evolutions of Grand Masters: which card evolves which skill, on what conditions, and
// what that is worth.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "career/evolution/evolution_rules.h"
#include "core/value/dyn_value.h"

namespace velmor::career {

// The running style and the distance that a skill works in, each from 1 to 4; 0 for any.
struct EvolutionGate {
  i64 style = 0;
  i64 distance = 0;
};

// The skill before or after its evolution.
struct EvolutionSide {
  i64 grade = 0;
  std::vector<EvolutionGate> gates;
};

struct Evolution {
  i64 evolved_skill_id = 0;
  i64 base_skill_id = 0;
  i64 card_id = 0;
  i64 rank = 0;  // the talent level that it needs
  std::string name;
  EvolutionSide evolved;
  EvolutionSide base;
  std::vector<std::vector<i64>> condition_groups;  // condition ids
};

// How conditions fared in earlier careers, by type, time and progress.
class ConditionOdds {
 public:
  ConditionOdds() = default;
  explicit ConditionOdds(const DynValue& document);

  // Nothing when too few such conditions were seen.
  std::optional<double> chance(const std::string& type, i64 turn_bin, i64 bucket) const;

 private:
  std::map<std::tuple<std::string, i64, i64>, double> chances_;
};

class EvolutionCatalogue {
 public:
  EvolutionCatalogue() = default;
  // Whatever is malformed is skipped.
  explicit EvolutionCatalogue(const DynValue& document, const DynValue& odds = {});

  const std::vector<Evolution>& evolutions() const { return evolutions_; }
  const Evolution* find(i64 evolved_skill_id) const;

  // The condition's object (type, n, text and what its type adds), or null.
  const DynValue& condition(i64 condition_id) const;
  // The skills that count for a "skill_count" condition; nullptr when its kind is unknown.
  const std::set<i64>* skills_of_kind(const DynValue& condition) const;
  const ConditionOdds& odds() const { return odds_; }
  // The conditions as typed rules with the catalogue's indexes; `rules_error` says why they are
  // empty when the document does not read as a whole.
  const EvolutionRules& rules() const { return rules_.rules; }
  const std::string& rules_error() const { return rules_.error; }

 private:
  std::vector<Evolution> evolutions_;
  std::map<i64, DynValue> conditions_;
  std::map<std::string, std::set<i64>> skill_kinds_;
  ConditionOdds odds_;
  EvolutionRulesResult rules_;
};

// Never fails: without its file the catalogue is empty.
EvolutionCatalogue evolution_catalogue_load(const std::filesystem::path& base);

// The name of an evolved skill; its id in decimal when there is none.
std::string skill_name_lookup(const EvolutionCatalogue& catalogue, i64 evolved_skill_id);

// The grade points that the evolution adds for a trainee of these aptitudes.
i64 evolution_grade_gain(const Evolution& evolution, const DynValue& chara_info);

// "velocity", "distance:2"; empty for a condition without a kind.
std::string skill_kind_key(const DynValue& condition);

// For each race that a condition names, the ids under which it is held.
std::vector<std::vector<i64>> race_id_groups(const DynValue& condition);

}  // namespace velmor::career
