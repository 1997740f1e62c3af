// What every social route shares: its two reply shapes, the check of the account it names, and
// the words for what keeps an account's work from running now.
#pragma once

#include <optional>
#include <string>

#include "web/http/reply.h"
#include "web/social/social_routes.h"

namespace velmor::web {

// {"success": true, "ok": true, ...members}; a member named "success" or "ok" replaces that one.
DynObject social_success(const DynObject& members = {});
// {"success": false, "ok": false, "detail": ...}.
DynObject social_refusal(std::string detail);

// The refusal for a slug that is malformed or that no saved account has; nothing when it is saved.
std::optional<DynObject> social_account_refusal(const SocialRoutesContext& context,
                                                std::string_view slug);

// The slug member of a body or query: its text, else the empty text.
std::string slug_of(const DynValue& value);

// Why the game session is taken now; nothing when it is free.
std::optional<std::string> session_busy_reason(const SocialRoutesContext& context);
// Why an account's queued actions would not run now; empty when nothing blocks them.
std::string account_busy_text(const SocialRoutesContext& context);

// A locked update of the account's state whose failure fails the route as an "Exception".
DynValue social_state_update(const SocialRoutesContext& context, std::string_view slug,
                             const std::function<void(DynValue& state)>& change);

// A file of the data folder as an object; an empty object when it is missing or no object.
DynValue data_json_object_read(const Path& base_folder, std::string_view file_name);

// A copy of an object with the member set in place, or a new object with only that member.
DynValue object_with_key(const DynValue& value, std::string_view key, DynValue member);

}  // namespace velmor::web
