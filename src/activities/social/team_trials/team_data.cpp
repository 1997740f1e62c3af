/*
 * Converts between the stored, answered and picked forms of a team. The readers choose between the
 * stored home data and a fresh game answer, the filter narrows the veterans for selection, the two
 * converters turn a picked team into JSON records, and the store step writes a team back into the
 * home data. Precedence differs by member: the stored copy comes first for the team, the fresh one
 * for the class.
 */
#include "activities/social/team_trials/team_data.h"

#include <limits>

#include "activities/social/club/club_data.h"
#include "core/value/value.h"

namespace velmor::activities {

DynArray team_data_array_read(const DynValue& stored, const DynValue& fresh) {
  const DynValue& kept = reply_payload(stored).get("team_data_array");
  if (kept.truthy()) return py_list(kept);
  const DynValue& answered = fresh.get("team_data_array");
  return answered.truthy() ? py_list(answered) : DynArray{};
}

i64 team_class_read(const DynValue& stored, const DynValue& fresh) {
  DynValue user = fresh.get("team_stadium_user");
  // The fallback swaps the whole user object, so a non-empty fresh user without a class gives 3
  // even if the stored one has a class.
  if (!user.truthy()) user = reply_payload(stored).get("team_stadium_user");
  const DynValue& team_class = user.get("team_class");
  constexpr i64 kFullTeamClass = 3;
  return team_class.truthy() ? py_int(team_class) : kFullTeamClass;
}

DynArray team_roster_filter(const DynArray& veterans) {
  DynArray roster;
  for (const DynValue& veteran : veterans) {
    const DynValue& use_type = veteran["use_type"];
    // Only the integer 1 marks a borrowed veteran; a missing or non-integer use type leaves it in.
    const bool borrowed = use_type.is_int() && use_type.as_int() == 1;
    if (veteran.is_object() && !borrowed) roster.push_back(veteran);
  }
  return roster;
}

DynArray team_slots_to_json(const roster::TeamTrialsTeam& team) {
  DynArray slots;
  for (const roster::TeamSlot& slot : team.slots) {
    slots.push_back(DynObject{{"distance_type", slot.distance_type},
                              {"member_id", slot.member_id},
                              {"trained_chara_id", slot.trained_chara_id},
                              {"running_style", slot.running_style}});
  }
  return slots;
}

DynArray team_members_to_json(const roster::TeamTrialsTeam& team) {
  DynArray members;
  for (const roster::TeamMember& member : team.members) {
    DynValue points;
    // Scores from 2^63 to 2^64 - 1 fit only the unsigned form and negative ones only the signed
    // form, hence two branches. Anything further out throws instead of being clamped.
    if (member.score >= 0 && member.score <= std::numeric_limits<u64>::max()) {
      points = static_cast<u64>(member.score);
    } else if (member.score >= std::numeric_limits<i64>::min() && member.score < 0) {
      points = static_cast<i64>(member.score);
    } else {
      throw value_error("number out of range");
    }
    members.push_back(DynObject{{"distance_type", member.distance_type},
                                {"member_id", member.member_id},
                                {"trained_chara_id", member.trained_chara_id},
                                {"card_id", member.card_id},
                                {"running_style", member.running_style},
                                {"points", std::move(points)}});
  }
  return members;
}

void team_data_store(DynValue& stored, const DynArray& team) {
  DynArray copy;
  for (const DynValue& entry : team) {
    // An entry that is no object becomes an empty one, so the count and the positions stay the
    // same.
    copy.push_back(entry.is_object() ? entry : DynValue(DynObject{}));
  }
  reply_payload_object(stored).set("team_data_array", std::move(copy));
}

}  // namespace velmor::activities
