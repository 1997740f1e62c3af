/*
 * Judges and reads the game's replies for the claiming steps. Replies are checked for shape and
 * result code first, and what cannot be judged is reported as unclear instead of being taken for
 * an empty answer.
 */
#include "activities/dailies/claims/claim_flow.h"

#include "core/value/value.h"

namespace velmor::activities {

bool reply_result_ok(const DynValue& reply) {
  if (!reply.is_object() || !reply["data"].is_object()) return false;
  const DynValue& headers = reply["data_headers"];
  if (!headers.is_object() || !headers.as_object()->contains("result_code")) return true;
  const std::optional<i64> code = attempt([&] { return py_int_or_zero(headers["result_code"]); });
  // The unsigned cast turns negative codes into huge numbers, so just 0 and 1 pass: -1 becomes
  // 18446744073709551615 and fails.
  return code && static_cast<u64>(*code) < 2;
}

i64 rest_present_count(const DynValue& data) {
  const DynValue& rest = data["rest_present_num"];
  if (!rest.is_int()) return 0;
  const std::optional<i64> count = try_int(rest);
  return count && *count > 0 ? *count : 0;
}

MissionListRead mission_list_read(ClaimApi& api, bool strict) {
  DynValue reply;
  try {
    reply = api.mission_list();
  } catch (const game::GameApiError& error) {
    return std::string(error.what());
  }
  if (!reply_result_ok(reply)) return ClaimUnclear{};
  const DynArray* missions = reply["data"]["mission_list"].as_array();
  if (!missions) {
    // After a busy answer an empty list means that the missions went through, so a strict read
    // must not let a missing list pass for an empty one.
    if (strict) return ClaimUnclear{};
    return std::map<i64, std::vector<i64>>{};
  }
  std::map<i64, std::vector<i64>> claimable;
  for (const DynValue& mission : *missions) {
    if (!mission.is_object()) continue;
    const auto status = attempt([&] { return py_int_or_zero(mission["mission_status"]); });
    if (!status || *status != 1) continue;
    const auto id = attempt([&] { return py_int_or_zero(mission["mission_id"]); });
    const auto type = attempt([&] { return py_int_or_zero(mission["mission_type"]); });
    // A mission whose id or type cannot be read, or whose id is 0, is left out rather than sent in
    // a request.
    if (!id || !type || *id == 0) continue;
    claimable[*type].push_back(*id);
  }
  return claimable;
}

}  // namespace velmor::activities
