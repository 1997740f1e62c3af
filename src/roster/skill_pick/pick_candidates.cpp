/*
 * Lists the skills that a pick may buy, as groups of white skills followed by their gold ones. The
 * skill table is walked once, and a group is evaluated when it is in the pool and its first skill
 * comes up. The evaluator gathers the trainee's sources and the excluded names at the start and
 * uses them for every skill. A group is kept if at least one candidate is eligible, and its other
 * candidates stay in it with their places.
 */
#include "roster/skill_pick/pick_candidates.h"

#include <algorithm>
#include <cmath>

#include "core/ranges.h"
#include "core/value/value.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_fit.h"
#include "roster/skills/skill_kinds.h"

namespace velmor::roster {
namespace {

using Texts = std::vector<std::string>;

// A skill bound to nothing suits any aim, and an open aim suits any skill.
bool works_for(const Texts& bound_to, AptitudeKey aim) {
  return bound_to.empty() || !aim || contains(bound_to, *aim);
}

// Scales the candidate by her aptitude for the aim, or else for the best of what it is bound to.
void apply_aptitude(SkillCandidate& candidate, const Texts& bound_to, const DynValue& letters,
                    std::span<const AptitudeItem> items, AptitudeKey aim) {
  if (bound_to.empty()) return;
  const auto tenths_of = [&](std::string_view item) {
    return aptitude_grade_factor(aptitude_grade_text(letters, item, aim).letter);
  };
  // `bound_to` is not empty here, so there is an element to dereference; the first of equals wins.
  // A given aim is known to be among the bindings, since `works_for` has already been checked.
  const std::string_view item = aim ? *aim : *std::ranges::max_element(bound_to, {}, tenths_of);
  // The reference stays valid only while `conditions` does not grow, so nothing may be added to it
  // before the grade is appended.
  std::string& condition = candidate.conditions.emplace_back(aptitude_label(items, item));
  // Such a skill keeps its label but shows no grade, and its points are not scaled.
  if (ignores_aptitudes(candidate.skill_id)) return;

  const AptitudeGrade grade = aptitude_grade_text(letters, item, aim);
  // The question mark tells a grade that was assumed from one that is known.
  condition += fmt::format(" {}{}", grade.letter, grade.assumed ? "?" : "");
  const i64 tenths = tenths_of(item);
  // Points and multiplier take the same factor: 9 tenths turn a multiplier of 1.0 into 0.9.
  candidate.points = scale_by_tenths(candidate.points, tenths);
  candidate.multiplier = candidate.multiplier * static_cast<double>(tenths) / 10;
}

class CandidateEvaluator {
 public:
  CandidateEvaluator(const SkillData& skills, const SkillPickInput& input)
      : skills_(skills),
        input_(input),
        sources_(trainee_skill_sources(skills, input.setup)),
        excluded_(blacklist_keys(input.setup)) {
    // Skills of the kinds to skip join the blacklist, so one name check covers both.
    for (const std::string& name : skill_names_by_kind(skills, input.skip_kinds)) {
      excluded_.insert(skill_name_key_keep_double(name));
    }
  }

  bool in_pool(i64 group) const {
    return input_.pool_all || sources_.offered_groups.contains(group);
  }

  CandidateGroup evaluate_group(i64 group) const {
    CandidateGroup result{{}, sources_.profile_only_groups.contains(group)};
    for (const i64 white : skill_group_members(skills_.table, group, kWhiteRarity)) {
      // The count so far is the number of whites that come before this one: 0 for the first, 1 for
      // the second.
      result.candidates.push_back(evaluate(white, result.candidates.size()));
    }
    const size_t whites = result.candidates.size();
    for (const i64 gold : skill_group_members(skills_.table, group, kGoldRarity)) {
      // Each gold depends on all the whites but not on other golds: with two whites, every gold
      // gets 2.
      result.candidates.push_back(evaluate(gold, whites));
    }
    return result;
  }

 private:
  SkillCandidate evaluate(i64 id, size_t prerequisites) const {
    SkillCandidate candidate{
        .skill_id = id, .skill = skills_.table[id], .prerequisites = prerequisites};
    const DynValue& row = skills_.row_of(id);
    const Texts styles = skill_list_texts(row["styles"]);
    const Texts distances = skill_list_texts(row["distances"]);
    const Texts surfaces = skill_list_texts(row["surfaces"]);
    const StyleDistanceSurface& aim = input_.aim;
    // One mismatch in style, distance or surface is enough. The candidate is still returned,
    // unscored and without being marked eligible, so the counts of those after it hold.
    if (!works_for(styles, aim.style) || !works_for(distances, aim.distance) ||
        !works_for(surfaces, aim.surface)) {
      return candidate;
    }

    const DynValue& aptitudes = input_.aptitudes;
    // Must be set before the aptitudes are applied, as they scale it in place, one after the
    // other.
    candidate.points = candidate.skill.grade_value;
    apply_aptitude(candidate, styles, aptitudes["style_aptitude"], kRunningStyles, aim.style);
    apply_aptitude(candidate, distances, aptitudes["distance_aptitude"], kDistances, aim.distance);
    // Removes the residue of binary fractions: 0.9 times 0.7 should read 0.63.
    candidate.multiplier = std::round(candidate.multiplier * 1000) / 1000;
    // Surfaces are only labelled; the trainee's aptitude for them does not change the points.
    for (const std::string& surface : surfaces) {
      candidate.conditions.push_back(aptitude_label(kSurfaces, surface));
    }
    candidate.eligible = is_wanted(candidate.skill) && is_obtainable(id);
    return candidate;
  }

  bool is_wanted(const Skill& skill) const {
    return skill.need_skill_point > 0 &&
           skill_name_grade_mark(skill.name) != SkillGradeMark::Cross &&
           !skill_name_in_set(skill.name, excluded_);
  }

  bool is_obtainable(i64 id) const {
    const SkillSetup& setup = input_.setup;
    // Checked before the pool switch, so a skill barred by its scenario stays out even when the
    // pool is everything.
    if (!sources_.allows_scenario_of(skills_, id, setup.scenario_id)) return false;
    if (input_.pool_all) return true;
    if (id >= kFirstInheritedSkillId && !sources_.inherited_ids.contains(id)) return false;
    // A skill that the card does not list has no level to reach. One listed at level 3 is refused
    // at talent level 2 and allowed from 3 on.
    const i64* level = find_in(skills_.card_skills(quiet_int(setup.card_id)), id);
    return !level || *level <= quiet_int(setup.talent_level);
  }

  // The evaluator holds references to both arguments, so they must outlive it.
  const SkillData& skills_;
  const SkillPickInput& input_;
  const TraineeSkillSources sources_;
  SkillNameSet excluded_;
};

}  // namespace

std::vector<CandidateGroup> skill_pick_candidates(const SkillData& skills,
                                                  const SkillPickInput& input) {
  const CandidateEvaluator evaluator(skills, input);
  std::vector<CandidateGroup> groups;
  std::set<i64> seen;
  for (const i64 id : skills.table.ids()) {
    const i64 group_id = skills.table.group_of(id);
    // The group is marked as seen before the pool is checked, so the skills that follow in a
    // rejected group are skipped without asking again.
    if (!seen.insert(group_id).second || !evaluator.in_pool(group_id)) continue;
    CandidateGroup group = evaluator.evaluate_group(group_id);
    if (std::ranges::any_of(group.candidates, &SkillCandidate::eligible)) {
      groups.push_back(std::move(group));
    }
  }
  return groups;
}

}  // namespace velmor::roster
