// Which skills evolve, and on what conditions.
#include <fmt/core.h>

#include "data/files/file_names.h"
#include "practice/tables/table_parts.h"

namespace velmor::practice {
namespace {

// A style gate stands in the first place of the pair and a distance gate in the second, with 0 in
// the place that does not apply: code 2 gives [2, 0] for a style and [0, 2] for a distance. For
// other kinds of gate the list stays empty.
DynValue side_record(const Skill& skill) {
  DynArray gates;
  const auto [kind, code] = skill.gate();
  if (kind == "style") gates.push_back(DynArray{code, 0});
  if (kind == "distance") gates.push_back(DynArray{0, code});
  return DynObject{{"skill_id", skill.id},
                   {"name", skill.name},
                   {"grade", skill.grade_value},
                   {"gates", std::move(gates)}};
}

// Supplies the part of a condition's record that depends on its kind; condition_record merges it
// into the shared fields.
DynObject condition_terms(const EvolutionCondition& condition) {
  using enum EvolutionCondition::Kind;
  switch (condition.kind) {
    case Stat:
      return {{"text", fmt::format("Reach {} {}", condition.count, kStatNames[condition.stat])},
              {"type", "stat"},
              {"stat", kStatKeys[condition.stat]}};
    case Fans: return {{"text", fmt::format("Reach {} fans", condition.count)}, {"type", "fans"}};
    case Wins:
      return {{"text", fmt::format("Win {} races", condition.count)}, {"type", "win_count"}};
  }
  // A kind outside the cases above adds no terms, so its record keeps just the shared fields.
  return {};
}

// Every condition stands in a group of its own, so all of them must be met.
DynValue condition_record(const Evolution& evolution, const EvolutionCondition& condition,
                          int group) {
  DynObject record{{"id", condition.id},
                   {"evolution", evolution.skill_id},
                   {"num", group},
                   {"sub_num", 1},
                   {"timing_type", condition.kind == EvolutionCondition::Kind::Wins ? 2 : 1},
                   {"count_type", 1},
                   {"n", condition.count}};
  // None of the terms uses a key set above, so the merge adds to the record and replaces nothing.
  record.update(condition_terms(condition));
  return record;
}

std::string_view ability_kind(int ability) {
  switch (ability) {
    case kVelocity: return "velocity";
    case kAcceleration: return "acceleration";
    case kNavigation: return "navigation";
    case kRecovery: return "recovery";
    default: return "passive";
  }
}

// A skill is listed under its ability and, if it has an aptitude, a second time under its gate, as
// in "style:2". The same id can therefore stand in two lists.
DynValue skill_kinds(const World& world) {
  DynValue kinds;
  for (const auto& [id, skill] : world.skills) {
    kinds.slot(ability_kind(skill.ability)).push(id);
    // A negative aptitude ends the work here, before the gate is read, so such a skill is found by
    // its ability alone.
    if (skill.aptitude < 0) continue;
    const SkillGate gate = skill.gate();
    kinds.slot(fmt::format("{}:{}", gate.kind, gate.code)).push(id);
  }
  return kinds;
}

}  // namespace

// Conditions go into one flat list for the whole table, and an evolution refers to its own by id
// through condition_groups. Both the evolved and the base skill must already be in world.skills,
// as they are looked up with at().
void add_evolution_tables(ShippedTables& tables, const World& world) {
  DynArray evolutions;
  DynArray conditions;
  for (const Evolution& evolution : world.evolutions) {
    DynArray groups;
    for (const EvolutionCondition& condition : evolution.conditions) {
      groups.push_back(DynArray{condition.id});
      // The size is taken after the push, so groups count from 1 and start afresh with the next
      // evolution.
      const int group = static_cast<int>(groups.size());
      conditions.push_back(condition_record(evolution, condition, group));
    }
    const Skill& evolved = world.skills.at(evolution.skill_id);
    evolutions.push_back(DynObject{{"id", evolved.id},
                                   {"card_id", evolution.card_id},
                                   {"rank", evolution.talent_level},
                                   {"name", evolved.name},
                                   {"evolved", side_record(evolved)},
                                   {"base", side_record(world.skills.at(evolution.base_skill_id))},
                                   {"condition_groups", std::move(groups)}});
  }
  // The counts are taken here because both arrays are moved into the document below.
  const DynObject header{
      {"version", 1}, {"evolutions", evolutions.size()}, {"conditions", conditions.size()}};
  add_json(tables, data::file::kEvolutionConditions,
           DynObject{{"header", header},
                     {"skill_kinds", skill_kinds(world)},
                     {"evolutions", std::move(evolutions)},
                     {"conditions", std::move(conditions)}});
}

}  // namespace velmor::practice
