/*
 * Reads and writes the circle_data block, whether in a game answer or in stored data of the same
 * shape. Both directions choose the payload by the same rule, so club_data_read finds what
 * club_data_store wrote. A store edits a copy of the block and puts it back last, which keeps the
 * members it does not touch.
 */
#include "activities/social/club/club_data.h"

#include <array>

#include "activities/social/common/action_kinds.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

DynObject object_copy(const DynValue& value) {
  if (const DynObject* members = value.as_object()) return *members;
  return {};
}

constexpr std::array<std::string_view, 3> kJoinStyleLabels = {"open", "approval", "invite only"};

}  // namespace

const DynValue& reply_payload(const DynValue& answer) {
  const DynValue* data = answer.is_object() ? answer.find("data") : nullptr;
  return data && data->is_object() ? *data : answer;
}

DynValue& reply_payload_object(DynValue& value) {
  if (!value.is_object()) value = DynObject{};
  DynValue* data = value.find("data");
  return data && data->is_object() ? *data : value;
}

ClubBlock club_data_read(const DynValue& answer) {
  const DynValue& block = reply_payload(answer).get("circle_data");
  const DynValue& info = block.get("circle_info");
  const DynValue& user = block.get("circle_user");
  return {object_copy(info), object_copy(user)};
}

void club_data_store(DynValue& stored, std::optional<DynValue> club,
                     std::optional<DynObject> membership) {
  DynValue& payload = reply_payload_object(stored);
  DynObject block = object_copy(payload["circle_data"]);
  if (club) block.set("circle_info", std::move(*club));
  if (membership) {
    DynObject user = object_copy(block["circle_user"]);
    // Fields that the new membership lacks stay: {"membership": 1} laid over a stored record
    // changes that one key.
    for (DynEntry& field : *membership) user.set(field.key, std::move(field.value));
    block.set("circle_user", std::move(user));
  }
  payload.set("circle_data", std::move(block));
}

i64 club_ranking_figure(const DynValue& first, const DynValue& second, std::string_view block_key,
                        std::string_view field) {
  const DynValue* block = &first.get(block_key);
  // The fallback is for the whole block, not for one field: a truthy first block without the field
  // gives 0, even if the second answer has it.
  if (!block->truthy()) block = &second.get(block_key);
  const DynValue& figure = block->get(field);
  return figure.truthy() ? py_int(figure) : 0;
}

std::string_view club_policy_label(i64 policy) { return club_policy_name(policy).value_or(""); }

std::string_view club_join_style_label(i64 join_style) {
  // The numbers start at 1, so 1 reads "open" and 3 "invite only"; the range check guards the
  // array index.
  return join_style >= 1 && join_style <= static_cast<i64>(kJoinStyleLabels.size())
             ? kJoinStyleLabels[join_style - 1]
             : "";
}

}  // namespace velmor::activities
