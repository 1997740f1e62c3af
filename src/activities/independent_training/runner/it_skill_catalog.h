// How an idle career spends its skill points before it is banked: the standard skill buyer, fed
// from the game data's skill tables, buying through the session's game view with a person's pauses.
#pragma once

#include <functional>
#include <memory>

#include "activities/independent_training/sessions/session_end.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor {
class Clock;
}

namespace velmor::activities {

class ItSkillBuyerCatalog final : public ItSkillCatalog {
 public:
  // `skills` answers the current tables; a new run takes them afresh.
  ItSkillBuyerCatalog(std::function<roster::SharedSkillData()> skills, Clock& clock);
  ~ItSkillBuyerCatalog() override;

  void begin_run() override;
  std::pair<DynValue, i64> buy_for_career(ItSessionApi& api, const DynValue& career_reply,
                                          const DynValue& skill_plan) override;
  std::optional<i64> points_left(const DynValue& career_reply) override;
  std::string unspent_note(const DynValue& career_reply, const DynValue& skill_plan) override;
  std::vector<std::pair<std::string, std::string>> unbought_wanted(
      const DynValue& skill_plan) override;
  std::vector<std::string> refused_skills() override;
  std::optional<std::string> skill_name(i64 skill_id) override;

 private:
  roster::SkillBuyer& buyer();

  std::function<roster::SharedSkillData()> skills_;
  Clock& clock_;
  std::unique_ptr<roster::SkillBuyer> buyer_;
};

}  // namespace velmor::activities
