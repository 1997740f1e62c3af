/*
 * Serves the POST route that stores a mode for one character profile. The profile id is parsed
 * before the mode, and the store is reached only when both have parsed, so a request with two bad
 * fields is told about the id alone.
 */
#include "web/settings/profile_mode_routes.h"

#include "data/files/file_names.h"
#include "roster/profiles/profile_store.h"
#include "web/routing/route_table.h"

namespace velmor::web {
namespace {

const RequestModel kProfileModeRequest{{"profile_id", kText}, {"mode", kText}};

Reply set_character_profile_mode(const ProfileModeRoutesContext& context, const RouteCall& call) {
  const Fields body = call.body(kProfileModeRequest);
  const auto id = roster::profile_id_clean(body["profile_id"]);
  if (!id) return failure_detail("unknown profile id");
  const auto mode = roster::profile_mode_parse(body["mode"]);
  if (!mode) return failure_detail("mode must be one of disabled, hint, authoritative");

  const roster::CharacterProfileStore store{.modes_file = context.runtime_folder /
                                                          data::file::kCharacterProfileModes};
  // A save that throws becomes a failure reply with the error's message. On success the client
  // gets back the modes that the save returned, not an echo of its request.
  try {
    return DynObject{{"success", true}, {"modes", store.profile_mode_save(*id, *mode)}};
  } catch (const Error& error) {
    return failure_detail("Could not save that: " + error.message());
  }
}

}  // namespace

void add_profile_mode_routes(RouteTable& table, ProfileModeRoutesContext context) {
  table.add(Dialect::Data, std::move(context),
            {ROUTE(POST, "/api/character-profile/mode", set_character_profile_mode)});
}

}  // namespace velmor::web
