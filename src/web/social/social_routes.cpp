/*
 * Puts the social context into one shared object and hands it to the four route groups, so that
 * their handlers use the same one.
 */
#include "web/social/social_routes.h"

#include "web/social/social_queue_routes.h"

namespace velmor::web {

void add_social_routes(RouteTable& table, SocialRoutesContext context) {
  const auto shared = std::make_shared<SocialRoutesContext>(std::move(context));
  add_social_view_routes(table, shared);
  add_social_queue_routes(table, shared);
  add_upgrade_batch_routes(table, shared);
  add_social_profile_route(table, shared);
}

}  // namespace velmor::web
