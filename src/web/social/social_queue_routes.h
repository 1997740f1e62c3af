// The groups of the social routes, each added by its own file, and what they share.
#pragma once

#include <memory>
#include <string>

#include "web/social/social_routes.h"
#include "web/validation/request_model.h"

namespace velmor::web {

extern const RequestModel kSocialSlugRequest;
extern const RequestModel kSocialCancelRequest;
extern const RequestModel kSocialSettingsRequest;
extern const RequestModel kSocialQueueRequest;

struct SocialRunStart {
  bool started = false;
  std::string note;  // Why not, when it did not start.
};

// Starts the account's visit now, unless other work holds the game session. Never fails.
SocialRunStart social_run_now(const SocialRoutesContext& context, const std::string& slug);

using SharedSocialContext = std::shared_ptr<SocialRoutesContext>;

void add_social_queue_routes(RouteTable& table, SharedSocialContext context);
void add_social_view_routes(RouteTable& table, SharedSocialContext context);
void add_upgrade_batch_routes(RouteTable& table, SharedSocialContext context);
void add_social_profile_route(RouteTable& table, SharedSocialContext context);

}  // namespace velmor::web
