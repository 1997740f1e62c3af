/*
 * Passes each skill-plan call on unchanged to a shared set of learned-engine hooks, so they can be
 * used wherever a skill plan source is expected.
 */
#include "engines/skill_buyer/skill_plan_source.h"

namespace velmor::engines {
namespace {

class HooksSkillPlans final : public SkillPlanSource {
 public:
  explicit HooksSkillPlans(std::shared_ptr<LearnedEngineHooks> hooks) : hooks_(std::move(hooks)) {}

  bool skill_plan_ready() override { return hooks_->skill_plan_ready(); }
  void set_blocked_skills(std::span<const i64> skill_ids) override {
    hooks_->set_blocked_skills(skill_ids);
  }
  void set_skill_priorities(const SkillGroups& groups) override {
    hooks_->set_skill_priorities(groups);
  }
  std::optional<Outcome<SkillGroups>> turn_skill_plan(const DynValue& data) override {
    return hooks_->turn_skill_plan(data);
  }
  std::optional<Outcome<std::vector<i64>>> career_end_skill_plan(const DynValue& data) override {
    return hooks_->career_end_skill_plan(data);
  }

 private:
  // Must not be null, since every call goes through it without a test. Shared ownership keeps the
  // hooks alive as long as this object.
  std::shared_ptr<LearnedEngineHooks> hooks_;
};

}  // namespace

std::shared_ptr<SkillPlanSource> hooks_skill_plans(std::shared_ptr<LearnedEngineHooks> hooks) {
  return std::make_shared<HooksSkillPlans>(std::move(hooks));
}

}  // namespace velmor::engines
