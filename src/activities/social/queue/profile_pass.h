// The trainer-profile changes of an account's queue ("profile_set"), which the queue runner plays
// itself before the other actions: each is checked against what the account really holds, sent,
// recorded, and the outcome written back in one locked update.
#pragma once

#include <string_view>

#include "activities/social/queue/social_records.h"
#include "activities/social/queue/social_visit_context.h"

namespace velmor::activities {

struct SocialVisitServices;

// The field a queued profile change sets; empty for anything else.
std::string profile_file_set_field(const DynValue& action);

// Records one profile change's result in the outcome and the log.
void profile_action_apply(const Clock& clock, const LevelledSink& log, SocialRunOutcome& outcome,
                          const DynValue& action, bool ok, std::string_view message);

// A failed write-back throws an "OSError"; the changes then stay queued.
void profile_pass_run(const SocialVisitServices& services, game::AccountApi& api,
                      const DynValue& home, std::string_view slug, const DynArray& actions,
                      const SocialVisitEnv& env);

}  // namespace velmor::activities
