/*
 * Collects the names of the skills that a setup can lead to, then sorts them into groups.
 * trainee_skill_sources runs the add_ helpers one after another into a shared `offered` list,
 * groups those names, and only then looks at events, so that a group which nothing but events
 * offers can be told apart. The inherited ids must be complete before any grouping, since
 * skill_name_groups and allows_scenario_of both consult them.
 */
#include "roster/skill_pick/skill_sources.h"

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_fit.h"

namespace velmor::roster {
namespace {

using Names = std::vector<std::string>;

std::vector<i64> support_ids_of(const SkillSetup& setup) {
  std::vector<i64> ids;
  for (const DynValue& value : setup.support_card_ids) {
    // An entry that does not read as an integer is dropped, so the result can be shorter than the
    // deck. Duplicates stay.
    if (const auto id = try_int(value)) ids.push_back(*id);
  }
  return ids;
}

void add_deck_hints(Names& offered, const SkillData& skills, const SkillSetup& setup) {
  for (const i64 id : support_ids_of(setup)) {
    if (const Names* hints = find_in(skills.support_hints, id)) {
      offered.insert(offered.end(), hints->begin(), hints->end());
    }
  }
}

void add_own_skills(Names& offered, const SkillData& skills, const SkillSetup& setup) {
  const auto potential = data::py_int_or_zero_opt(setup.talent_level);
  // When no number comes back, none of her own skills is added, not even those of level 0.
  if (!potential) return;
  for (const auto& [id, level] : skills.card_skills(quiet_int(setup.card_id))) {
    // With a potential of 3, a skill listed at level 3 is offered and one at level 4 is not.
    if (level <= *potential) offered.push_back(skills.table[id].name);
  }
}

void add_inherited_skills(TraineeSkillSources& sources, const SkillData& skills,
                          const SkillSetup& setup) {
  for (const DynValue& factor : setup.parent_factors) {
    // The fallback "skill" lets plain names through, which have no category of their own.
    if (!is_one_of(py_str_or(factor["category"], "skill"), "skill", "unique")) continue;
    for (const i64 id : skills.ids_named(skill_entry_name(factor))) {
      // A name can stand for several ids; those below the inherited range are not what a parent
      // passes on.
      if (id < kFirstInheritedSkillId) continue;
      sources.offered.push_back(skills.table[id].name);
      sources.inherited_ids.insert(id);
    }
  }
}

void add_scenario_skills(Names& offered, const SkillData& skills, i64 scenario_id) {
  for (const auto& [id, row] : skills.skill_rows) {
    const i64 of_row = quiet_int(row["scenario_id"]);
    // A row of scenario 0 belongs to none and is left out. With scenario_id 4, only rows of 4 are
    // offered; with 0, the rows of every scenario are.
    if (of_row != 0 && (scenario_id == 0 || of_row == scenario_id)) {
      offered.push_back(py_str_or_empty(row["name"]));
    }
  }
}

Names event_skills(const SkillData& skills, const SkillSetup& setup) {
  Names names;
  const auto add = [&](const SkillNamesById& lists, i64 owner) {
    for (const std::string& name : value_or(lists, owner)) push_unique(names, name);
  };
  const EventHints& hints = skills.event_hints;
  const i64 card_id = quiet_int(setup.card_id);
  add(hints.by_card, card_id);
  // The division drops the last two digits, so card 100201 looks up 1002.
  add(hints.by_chara, card_id / 100);
  for (const i64 id : support_ids_of(setup)) {
    add(hints.by_support_card, id);
    add(hints.by_support_chara, value_or(skills.support_charas, id));
  }
  // The list under 0 applies to every setup. When scenario_id is 0 as well, the second call meets
  // the same names and push_unique adds nothing.
  add(hints.by_scenario, 0);
  add(hints.by_scenario, setup.scenario_id);
  return names;
}

std::set<i64> skill_name_groups(const Names& names, const SkillData& skills,
                                const SkillIds& inherited_ids) {
  std::set<i64> groups;
  for (const std::string& name : names) {
    for (const i64 id : skills.ids_named(name)) {
      // Without this test, a name shared by an ordinary and an inherited id would bring in the
      // group of a skill that no parent gives.
      if (id < kFirstInheritedSkillId || inherited_ids.contains(id)) {
        groups.insert(skills.table.group_of(id));
      }
    }
  }
  return groups;
}

}  // namespace

SkillSetup skill_setup_read(const DynValue& setup, i64 scenario_id) {
  return {.trainee_name = py_str_or_empty(setup["trainee_name"]),
          .card_id = setup["card_id"],
          .talent_level = setup["talent_level"],
          .support_card_ids = setup["support_card_ids"].items(),
          .parent_factors = setup["parent_factors"].items(),
          .blacklist = setup["blacklist"].items(),
          .scenario_id = scenario_id};
}

SkillNameSet blacklist_keys(const SkillSetup& setup) {
  SkillNameSet keys;
  for (const DynValue& name : setup.blacklist) {
    if (name.truthy()) keys.insert(skill_name_key_keep_double(py_str(name)));
  }
  return keys;
}

bool TraineeSkillSources::allows_scenario_of(const SkillData& skills, i64 skill_id,
                                             i64 scenario_id) const {
  // With scenario_id 2, skills of scenario 0 or 2 pass, and one of scenario 3 passes only when its
  // id was inherited.
  return scenario_id == 0 || is_one_of(skill_scenario_id(skills, skill_id), 0, scenario_id) ||
         inherited_ids.contains(skill_id);
}

TraineeSkillSources trainee_skill_sources(const SkillData& skills, const SkillSetup& setup) {
  TraineeSkillSources sources;
  add_deck_hints(sources.offered, skills, setup);
  add_own_skills(sources.offered, skills, setup);
  add_inherited_skills(sources, skills, setup);
  add_scenario_skills(sources.offered, skills, setup.scenario_id);
  sources.offered_groups = skill_name_groups(sources.offered, skills, sources.inherited_ids);

  const Names from_events = event_skills(skills, setup);
  for (const i64 group : skill_name_groups(from_events, skills, sources.inherited_ids)) {
    // A successful insert means that no other source offers the group. Either way offered_groups
    // ends up holding the event groups too.
    if (sources.offered_groups.insert(group).second) sources.profile_only_groups.insert(group);
  }
  // Appended only now: had these names been in the list at the grouping above, no group would
  // count as offered by events alone.
  sources.offered.insert(sources.offered.end(), from_events.begin(), from_events.end());
  return sources;
}

}  // namespace velmor::roster
