/*
 * Turns the club search page into the invitations and join penalty of an account without a club.
 * Clubs are first indexed by id, then each invitation that is not disabled looks up its club's
 * name there.
 */
#include "activities/social/club/club_search.h"

#include <map>

#include "activities/social/club/club_readers.h"
#include "activities/social/common/social_values.h"
#include "core/time/time_parse.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

DynArray listed(const DynValue& value) { return value.truthy() ? py_list(value) : DynArray{}; }

i64 id_or_zero(const DynValue& value) { return value.truthy() ? value_to_i64(value) : 0; }

}  // namespace

void club_search(const DynValue& search_page, const DynValue& circle_user, DynObject& record) {
  const DynValue page = value_or_empty_object(search_page);
  std::map<i64, DynValue> clubs;
  for (const DynValue& club : listed(value_get(page, "circle_info_array"))) {
    // When an id occurs twice, the later club replaces the earlier one.
    if (club.is_object()) clubs[id_or_zero(club["circle_id"])] = club;
  }
  DynArray invites;
  for (const DynValue& scout : listed(value_get(page, "circle_scout_array"))) {
    if (!scout.is_object() || scout["disable"].truthy()) continue;
    const i64 circle_id = id_or_zero(scout["circle_id"]);
    const auto club = clubs.find(circle_id);
    // An invitation whose club is not on the page, or has no name, is kept with an empty name.
    const std::string name = club != clubs.end() && club->second["name"].truthy()
                                 ? py_str(club->second["name"])
                                 : std::string();
    const DynValue& inviter =
        scout["scout_viewer_id"].truthy() ? scout["scout_viewer_id"] : scout["viewer_id"];
    invites.push_back(DynObject{{"circle_id", circle_id},
                                {"name", name},
                                {"from_viewer_id", id_or_zero(inviter)},
                                {"expires", game_time_seconds(scout["expiration_date"])}});
  }
  // Everything that may throw on a malformed value runs before the first set, so the record gets
  // both fields or neither.
  const double penalty = game_time_seconds(value_get(circle_user, "penalty_end_time"));
  record.set("penalty_until", penalty);
  record.set("invites", std::move(invites));
}

}  // namespace velmor::activities
