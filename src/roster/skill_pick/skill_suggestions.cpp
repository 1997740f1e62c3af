/*
 * Turns the sources of a setup into a ranked list of skill names. suggested_skill_list feeds them
 * to Suggestions, whose ordered set does both the sorting and the removal of duplicates, and then
 * reads the names off in order. add_offered has to run before add_gold_versions, which starts from
 * the groups already ranked. skill_category_filter stands apart and narrows a given list of names
 * by their category conditions.
 */
#include "roster/skill_pick/skill_suggestions.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_fit.h"
#include "roster/skills/trainee_profile.h"

namespace velmor::roster {
namespace {

// Suggestions are ordered by these members, in this order.
struct SkillSuggestion {
  SpendTier tier;
  bool other_scenario;
  i64 aptitude_cost;
  // Negated so that the ascending order puts the better ratio first: 200 grade points for 100
  // skill points give -2.0, ahead of 150 for 100 at -1.5.
  double minus_grade_per_point;
  i64 cost;
  // Breaks the last ties. Without it, the set would take two skills that are equal in all else for
  // one and drop the second.
  i64 skill_id;

  auto operator<=>(const SkillSuggestion&) const = default;
};

// The lowest useful grade stands for its name.
bool is_suggestible(const Skill& skill) {
  const auto mark = skill_name_grade_mark(skill.name);
  return mark != SkillGradeMark::DoubleCircle && mark != SkillGradeMark::Cross &&
         skill.need_skill_point > 0 && skill.grade_value > 0;
}

class Suggestions {
 public:
  Suggestions(const SkillData& skills, const SkillSetup& setup)
      : skills_(skills),
        table_(skills.table),
        setup_(setup),
        profile_(
            trainee_profile_lookup(skills.trainee_profiles, setup.trainee_name, setup.card_id)),
        blocked_(blacklist_keys(setup)) {}

  void add_offered(const TraineeSkillSources& sources) {
    for (const std::string& name : sources.offered) {
      std::vector<i64> ids = skills_.ids_named(name);
      std::erase_if(ids, [&](i64 id) { return !is_suggestible(table_[id]); });
      // Only the first id in this order is considered for a name. If its scenario rules it out,
      // the name adds nothing and the next id is not tried.
      sort_skill_ids(ids, table_);
      if (!ids.empty() && sources.allows_scenario_of(skills_, ids.front(), setup_.scenario_id)) {
        add(ids.front());
      }
    }
  }

  void add_gold_versions() {
    const auto potential = data::py_int_or_zero_opt(setup_.talent_level);
    if (!potential) return;
    const CardSkills& own_skills = skills_.card_skills(quiet_int(setup_.card_id));
    // The groups are gathered first because add() inserts into ranked_, and a walk over that set
    // could run into its own additions.
    std::set<i64> groups;
    for (const SkillSuggestion& suggestion : ranked_) {
      groups.insert(table_.group_of(suggestion.skill_id));
    }
    for (const i64 group : groups) {
      for (const i64 gold : skill_group_members(table_, group, kGoldRarity)) {
        // With a potential of 3, a gold version that her card lists at level 4 is left out, and
        // one at level 3 goes on to add().
        if (value_or(own_skills, gold) <= *potential && is_suggestible(table_[gold])) add(gold);
      }
    }
  }

  const std::set<SkillSuggestion>& ranked() const { return ranked_; }

 private:
  void add(i64 id) {
    const Skill& skill = table_[id];
    const i64 scenario_id = skill_scenario_id(skills_, id);
    const SpendTier tier = skill_spend_tier(skills_, skill.name, scenario_id != 0, profile_);
    // Both ways into the set pass this gate, so a gold version is held to the blacklist and the
    // tier as well.
    if (tier == SpendTier::Unsuited || skill_name_in_set(skill.name, blocked_)) return;
    // Both callers have checked is_suggestible, so need_skill_point is above 0 and the ratio is
    // never NaN, which would upset the set's order.
    ranked_.insert({.tier = tier,
                    .other_scenario = scenario_id == 0 || scenario_id != setup_.scenario_id,
                    .aptitude_cost = skill_aptitude_cost(skills_, skill.name, profile_),
                    .minus_grade_per_point = -static_cast<double>(skill.grade_value) /
                                             static_cast<double>(skill.need_skill_point),
                    .cost = skill.need_skill_point,
                    .skill_id = id});
  }

  // The data and the setup are held by reference and must outlive this object.
  const SkillData& skills_;
  const SkillTable& table_;
  const SkillSetup& setup_;
  const DynValue& profile_;
  const SkillNameSet blocked_;
  std::set<SkillSuggestion> ranked_;
};

bool passes(const DynValue& category, const SkillCategoryFilter& filter) {
  const std::vector<std::string> conditions = row_text_list(category[filter.key]);
  // One matching condition is enough. Each is stripped and lower-cased, so " Turf" meets the
  // wanted "turf", while `wanted` is compared as it stands.
  return conditions.empty() || std::ranges::any_of(conditions, [&](const std::string& condition) {
           return to_lower(py_strip(condition)) == filter.wanted;
         });
}

}  // namespace

SuggestedSkills suggested_skill_list(const SkillData& skills, const SkillSetup& setup) {
  const TraineeSkillSources sources = trainee_skill_sources(skills, setup);
  Suggestions suggestions(skills, setup);
  suggestions.add_offered(sources);
  suggestions.add_gold_versions();

  SuggestedSkills list;
  for (const SkillSuggestion& suggestion : suggestions.ranked()) {
    list.names.push_back(skills.table[suggestion.skill_id].name);
    // Judged by group, so a gold version counts as coming from events when its whole group does.
    if (sources.profile_only_groups.contains(skills.table.group_of(suggestion.skill_id))) {
      list.from_events.push_back(list.names.back());
    }
  }
  return list;
}

std::vector<std::string> skill_category_filter(std::vector<std::string> names,
                                               const DynValue& categories,
                                               const std::vector<SkillCategoryFilter>& filters) {
  // An empty list of filters keeps every name.
  std::erase_if(names, [&](const std::string& name) {
    return !std::ranges::all_of(filters, [&](const SkillCategoryFilter& filter) {
      return passes(categories[name], filter);
    });
  });
  return names;
}

}  // namespace velmor::roster
