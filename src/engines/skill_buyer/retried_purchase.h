// The purchase of the last two career-end steps: sent at most twice. When the first request fails
// in a way that may pass, the career is read again, what it has learned meanwhile or can no longer
// buy is dropped, and the rest is sent once more; so nothing is bought twice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engines/skill_buyer/learned_skill_buyer.h"

namespace velmor::engines {

// What sets one step's purchase apart. The messages name their values {ids}, {k}, {limit},
// {error}, {already}, {id}, {reason} and {suffix}.
struct RetryProfile {
  std::string_view went_through;
  std::string_view failed;
  std::string_view not_read_again;
  std::string_view nothing_resent;
  std::string_view sent_once_more;
  std::string_view not_resent;
  // Without a chara_info in the reply, the career is read again to show the purchase.
  bool read_again_after_success = false;
};

extern const RetryProfile kPinkSkillsRetry;
extern const RetryProfile kCareerEndPlanRetry;

// `success_lines` are written, in order, once a request goes through.
SkillStepOutcome retried_skill_purchase(LearnedSkillBuyer& buyer, game::CareerApi& api,
                                        std::vector<i64> ids, i64 turn, DynValue state,
                                        const DynValue& settings, const RetryProfile& profile,
                                        const std::vector<std::string>& success_lines = {});

}  // namespace velmor::engines
