// The skill purchases that GM-24 plans in a Grand Masters career. Only GM-24 plans skills;
// without it the plans are none and Velmor's skill buyer buys.
#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "core/log/log.h"
#include "engines/common/id_list.h"
#include "engines/hooks/engine_hooks.h"

namespace velmor::engines {
namespace {

constexpr Logger kLog("learned_v2");
// Below this many points held, an empty career-end plan is no surprise.
constexpr i64 kPointsWorthAWarning = 99;

// The turn's plan is made only where both marks are present: a playing_state within chara_info and
// a home_info beside it.
bool is_home_screen(const DynValue& data) {
  return data["chara_info"].contains("playing_state") && data.contains("home_info");
}

// A points value that does not read as an integer counts as 0, so a turn plan with any cost is
// then held back.
i64 points_held(const DynValue& data) {
  return data["chara_info"]["skill_point"].as_int().value_or(0);
}

std::vector<i64> ids_of(const std::vector<PlannedSkill>& plan) {
  std::vector<i64> ids;
  for (const PlannedSkill& skill : plan) ids.push_back(skill.id);
  return ids;
}

i64 cost_of(const std::vector<PlannedSkill>& plan) {
  i64 total = 0;
  for (const PlannedSkill& skill : plan) total += skill.cost;
  return total;
}

}  // namespace

// Ready means only that a model is there; its skill book is not looked at, so turn_skill_plan can
// still answer with a failure.
bool LearnedEngineHooks::skill_plan_ready() { return gm24_model() != nullptr; }

// Replaces the whole blocked list with a sorted one without duplicates: {7, 3, 7} becomes {3, 7}.
// While gm24_on_ is false the call returns early and leaves the earlier list in place.
void LearnedEngineHooks::set_blocked_skills(std::span<const i64> ids) {
  if (!gm24_on_.load()) return;
  std::vector<i64> sorted(ids.begin(), ids.end());
  std::ranges::sort(sorted);
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  skill_guidance_.lock()->blocked = std::move(sorted);
}

void LearnedEngineHooks::set_skill_priorities(const SkillGroups& groups) {
  if (!gm24_on_.load()) return;
  // The set spans all groups, so an id stays only in the first group that names it. {{5, 2}, {2,
  // 9}, {5}} becomes {{2, 5}, {9}}: the order of groups is kept, ids within a group are sorted,
  // and a group left empty is dropped.
  std::set<i64> seen;
  SkillGroups kept;
  for (const std::vector<i64>& group : groups) {
    std::vector<i64> fresh;
    for (const i64 id : group) {
      if (id > 0 && seen.insert(id).second) fresh.push_back(id);
    }
    if (fresh.empty()) continue;
    std::ranges::sort(fresh);
    kept.push_back(std::move(fresh));
  }
  skill_guidance_.lock()->priorities = std::move(kept);
}

// No value means GM-24 has no say here (no model, or not the home screen). A failure means that it
// should have planned but could not, and an empty list of groups means that it chose to buy
// nothing this turn.
std::optional<Outcome<SkillGroups>> LearnedEngineHooks::turn_skill_plan(const DynValue& data) {
  const std::shared_ptr<Gm24Model> model = gm24_model();
  if (!model || !is_home_screen(data)) return std::nullopt;
  gm24_career_note(*model);
  const std::string label = model->label();
  if (!model->has_skill_book()) {
    return Outcome<SkillGroups>(Failure{fmt::format(
        "{} (skills): no skill book for this game's data (the GM-24 lines when it opened say why)",
        label)});
  }
  const SkillGuidance guidance = skill_guidance_.copy();
  const auto plan = [&] {
    // gm24_lock_ covers the planning call and its use of gm_record_. The guidance lock is a
    // temporary that ends with its own statement, so setters are not held up while the model
    // plans; the plan works from the copy taken above.
    const std::scoped_lock lock(gm24_lock_);
    skill_guidance_.lock()->plan_known = true;
    return model->plan_turn_skills(data, guidance.blocked, guidance.priorities, gm_record_);
  }();
  if (!plan)
    return Outcome<SkillGroups>(Failure{fmt::format("{} (skills): {}", label, plan.error())});
  if (plan->empty()) return Outcome<SkillGroups>(SkillGroups{});

  const i64 held = points_held(data);
  // The plan is sent whole or not at all. With 300 points held and a cost of 340, nothing is
  // bought, even if some of its skills could be paid for.
  if (held < cost_of(*plan)) {
    kLog.info("{}: skill phase plan {} costs {} SP but the screen has {} SP - not sent this turn",
              label, id_list_text(ids_of(*plan)), cost_of(*plan), held);
    return Outcome<SkillGroups>(SkillGroups{});
  }
  SkillGroups groups;
  std::vector<PlannedSkill> rest = *plan;
  // Only the first skill is tested for priority, and it gets a group of its own ahead of the
  // others. A plan of 11 (priority), 4, 8 becomes {{11}, {4, 8}}; without the priority mark it is
  // the single group {{11, 4, 8}}.
  if (rest.front().priority) {
    kLog.info(
        "{}: skill phase buys {} first ({} SP): the highest-priority Skills-to-Buy skill on offer",
        label, rest.front().id, rest.front().cost);
    groups.push_back({rest.front().id});
    rest.erase(rest.begin());
  }
  if (!rest.empty()) {
    kLog.info("{}: skill phase buys {} ({} SP, as training's rules buyer)", label,
              id_list_text(ids_of(rest)), cost_of(rest));
    groups.push_back(ids_of(rest));
  }
  return Outcome<SkillGroups>(std::move(groups));
}

// Unlike the turn plan, this one asks for no home screen, passes on the blocked skills but not the
// priorities, and does not compare the cost with the points held.
std::optional<Outcome<std::vector<i64>>> LearnedEngineHooks::career_end_skill_plan(
    const DynValue& data) {
  const std::shared_ptr<Gm24Model> model = gm24_model();
  if (!model) return std::nullopt;
  const std::string label = model->label();
  using Plan = Outcome<std::vector<i64>>;
  if (!model->has_skill_book()) {
    return Plan(
        Failure{fmt::format("{} (career-end skills): no skill book for this game's data "
                            "(the GM-24 lines when it opened say why)",
                            label)});
  }
  const std::vector<i64> blocked = skill_guidance_.copy().blocked;
  const auto plan = [&] {
    const std::scoped_lock lock(gm24_lock_);
    return model->plan_career_end_skills(data, blocked, gm_record_);
  }();
  if (!plan) return Plan(Failure{fmt::format("{} (career-end skills): {}", label, plan.error())});
  if (plan->empty()) {
    // Holding 99 points stays quiet and 100 warns; the empty plan is returned either way.
    if (const i64 held = points_held(data); held > kPointsWorthAWarning) {
      kLog.warn(
          "{}: the career-end plan buys nothing with {} SP held (no skill on offer it values, or "
          "the skill book does not fit this game's data: see the GM-24 lines when it opened); "
          "Velmor's skill buyer spends the SP next",
          label, held);
    }
    return Plan(std::vector<i64>{});
  }
  kLog.info("{}: career-end skills {} ({} SP, as training's finish pass)", label,
            id_list_text(ids_of(*plan)), cost_of(*plan));
  return Plan(ids_of(*plan));
}

}  // namespace velmor::engines
