/*
 * Converts a run request to and from its stored object. Both directions walk the one table
 * kFields, so a row there is all that a new plain member needs to be read and written. The type of
 * the member pointer selects the matching read_into overload. The two bookkeeping members are
 * outside the table: they are read under keys with a leading underscore and are not written here.
 */
#include "career/start/run_request.h"

#include <variant>

#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

using Request = RunCareerRequest;

// Ties a stored key to the member it fills. A member of another type needs a new alternative in
// the variant and its own read_into.
struct Field {
  std::string_view key;
  std::variant<i64 Request::*, bool Request::*, std::string Request::*, std::vector<i64> Request::*>
      member;
};

// In the order of the stored form.
constexpr Field kFields[] = {
    {"card_id", &Request::card_id},
    {"support_card_ids", &Request::support_card_ids},
    {"friend_viewer_id", &Request::friend_viewer_id},
    {"friend_card_id", &Request::friend_card_id},
    {"parent_id_1", &Request::parent_id_1},
    {"parent_id_2", &Request::parent_id_2},
    {"rental_viewer_id", &Request::rental_viewer_id},
    {"rental_trained_chara_id", &Request::rental_trained_chara_id},
    {"backup_parent_id", &Request::backup_parent_id},
    {"scenario_id", &Request::scenario_id},
    {"deck_id", &Request::deck_id},
    {"use_tp", &Request::use_tp},
    {"difficulty_id", &Request::difficulty_id},
    {"difficulty", &Request::difficulty},
    {"is_boost", &Request::is_boost},
    {"boost_story_event_id", &Request::boost_story_event_id},
    {"preset_name", &Request::preset_name},
    {"max_steps", &Request::max_steps},
    {"burn_clocks", &Request::burn_clocks},
    {"dev_mode", &Request::dev_mode},
    {"save_report", &Request::save_report},
    {"dev_run_limit", &Request::dev_run_limit},
    {"fan_target", &Request::fan_target},
    {"run_limit_locked", &Request::run_limit_locked},
};

void read_into(i64& field, const DynValue& stored) {
  // A value that cannot be converted leaves the field as it was, which for a fresh request is the
  // member's default.
  field = attempt([&] { return py_int_or_zero(stored); }).value_or(field);
}

void read_into(bool& field, const DynValue& stored) { field = stored.truthy(); }

void read_into(std::string& field, const DynValue& stored) { field = stored.text(); }

// Appends, so it relies on the list being empty at the start, as it is in a new request.
void read_into(std::vector<i64>& field, const DynValue& stored) {
  for (const DynValue& id : stored.items()) field.push_back(quiet_int(id));
}

}  // namespace

void RunCareerRequest::set_friend_card(FriendCard card) {
  friend_viewer_id = card.viewer_id;
  friend_card_id = card.card_id;
}

RunCareerRequest run_request_from_json(const DynValue& value) {
  RunCareerRequest request;
  for (const Field& field : kFields) {
    // An absent key is skipped and keeps the default, such as 30 for use_tp or 2500 for max_steps.
    if (const DynValue* stored = value.find(field.key)) {
      std::visit([&](auto member) { read_into(request.*member, *stored); }, field.member);
    }
  }
  // Stored as a pair of lender id and card id, in that order. Any other length is taken as no
  // remembered choice.
  if (const DynArray& pair = value["_chosen_friend"].items(); pair.size() == 2) {
    request.chosen_friend = FriendCard{pair[0].as_int().value_or(0), pair[1].as_int().value_or(0)};
  }
  request.substituted_backup_parent_id = value["_substituted_backup_parent_id"].as_int();
  return request;
}

// A caller that wants the remembered choice or the substituted backup to survive storage has to
// add those keys itself.
DynValue run_request_to_json(const RunCareerRequest& request) {
  DynObject stored;
  for (const Field& field : kFields) {
    std::visit([&](auto member) { stored.set(field.key, request.*member); }, field.member);
  }
  return stored;
}

std::vector<i64> run_request_parent_ids(const RunCareerRequest& request) {
  std::vector<i64> ids{request.parent_id_1, request.parent_id_2, request.backup_parent_id};
  // Parents 11 and 0 with backup 13 give 11 and 13, so a position in the result does not tell the
  // role.
  std::erase(ids, 0);
  return ids;
}

}  // namespace velmor::career
