/*
 * Reads game replies, errors and career states for the purchase steps, and builds the id lists
 * that they send. Each function works on its arguments alone and keeps no state.
 */
#include "engines/skill_buyer/purchase_checks.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "game/api/game_error.h"
#include "game/api/result_codes.h"
#include "roster/skill_purchase/purchase_request.h"

namespace velmor::engines {

bool reply_is_busy(const DynValue& reply) {
  const DynValue& code = reply["data_headers"]["result_code"];
  if (code.is_int()) return code.as_int() == game::result_code::kBusy;
  if (!code.is_string()) return false;
  // A text code is trimmed first, so " 208 " counts as busy too.
  return parse_plain_int(str_trim(code.text())) == game::result_code::kBusy;
}

bool error_is_transient(const Error& error) {
  const bool busy = dynamic_cast<const game::GameApiError*>(&error) &&
                    game::game_error_has_code(error, {game::result_code::kBusy});
  // A network failure is known only by its message, so this text must stay in step with the
  // wording of those errors.
  return busy || contains(error.message(), "Network error on");
}

std::optional<DynValue> reply_chara_info(const DynValue& reply) {
  if (!reply.is_object()) return std::nullopt;
  const DynValue* source = &reply;
  if (const DynValue* data = reply.find("data")) {
    // A "data" that is not an object ends the search; a "chara_info" beside it is not used
    // instead.
    if (!data->is_object()) return std::nullopt;
    source = data;
  }
  const DynValue* chara_info = source->find("chara_info");
  return chara_info ? std::optional(*chara_info) : std::nullopt;
}

std::vector<i64> learned_skill_ids(const DynValue& chara_info) {
  std::vector<i64> ids;
  for (const DynValue& skill : chara_info["skill_array"].items()) {
    if (const auto id = skill["skill_id"].as_int(); id && skill["skill_id"].is_int()) {
      ids.push_back(*id);
    }
  }
  return ids;
}

i64 state_turn(const DynValue& state) {
  const DynValue& turn = state["data"]["chara_info"]["turn"];
  // A caller cannot tell a missing turn from a real turn 0.
  return turn.is_int() ? turn.as_int().value_or(0) : 0;
}

void push_new_ids(std::vector<i64>& ids, std::span<const i64> more) {
  // With 5, 7 in `ids`, adding 7, 9, 9 gives 5, 7, 9.
  for (const i64 id : more) push_unique(ids, id);
}

std::vector<i64> purchase_ids_of(const roster::SkillEntry& entry) {
  std::vector<i64> ids;
  push_new_ids(ids, roster::skill_ids_of(entry));
  return ids;
}

}  // namespace velmor::engines
