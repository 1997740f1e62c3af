// The queued actions on one support card: a limit break with its spare copies, a level up paid in
// Support Points and Monies, or both. Each records one result; a card the account lacks is a
// refusal, and a failed request is thrown to the runner, which keeps a busy (208) one queued.
#pragma once

#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

inline constexpr i64 kSupportPointsItem = 110;
inline constexpr i64 kMoniesItem = 59;
inline constexpr i64 kMostLimitBreaks = 4;

// The held card; otherwise records "<name> is not on this account" and answers nothing.
std::optional<DynValue> card_held_or_report(SocialActionContext& context, const DynValue& action,
                                            const DynValue& card_id);

// Why the card takes no level now. It says nothing of whether one is affordable.
std::string card_level_reason(SocialActionContext& context, const DynValue& card);

// "Lv30 -> Lv45, 12,500 Support Points + 25,000 Monies"; empty when not one level is affordable.
std::string card_level_up(SocialActionContext& context, const DynValue& card);
// "limit break 1 -> 3"; empty when the card has no spare copy or no break left.
std::string card_limit_break(SocialActionContext& context, const DynValue& card);
// One request per copy; the breaks before a failure stay done. The last reply.
DynValue card_limit_break_singly(SocialActionContext& context, i64 card_id, i64 count);

// The actions "card_limit_break", "card_level" and "card_upgrade", each on "support_card_id".
void card_limit_break_action(SocialActionContext& context, const DynValue& action,
                             const DynValue& args);
void card_level_action(SocialActionContext& context, const DynValue& action, const DynValue& args);
void card_upgrade_action(SocialActionContext& context, const DynValue& action,
                         const DynValue& args);

}  // namespace velmor::activities
