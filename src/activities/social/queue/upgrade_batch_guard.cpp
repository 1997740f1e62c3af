/*
 * Sends card upgrades to the game and, in batch mode, stops after the first failure. A batch
 * request passes `gate`, which throws once `failed_` is set, and then `noted`, which sends it,
 * logs the outcome and sets that flag on an error. Nothing clears the flag, so a guard stays
 * stopped for its lifetime. Outside batch mode the request goes straight to the game, with no
 * logging and no flag.
 */
#include "activities/social/queue/upgrade_batch_guard.h"

#include <fmt/format.h>

#include "core/log/log.h"
#include "game/api/account_api.h"

namespace velmor::activities {
namespace {

constexpr Logger kLog("velmor.social");

constexpr std::string_view kBatchStopped =
    "not sent - an earlier card upgrade in this batch failed, so the rest of the batch was stopped";

// Used for log text only: a missing or non-integer value prints as "?" instead of failing an
// upgrade that the game has already answered.
std::string integer_or_mark(const DynValue& value) {
  const auto number = value.is_int() ? value.as_int() : std::nullopt;
  return number ? std::to_string(*number) : "?";
}

std::string failure_code(const Error& error) {
  const auto* game_error = dynamic_cast<const game::GameApiError*>(&error);
  // The code is optional even on a game error, so it is tested before it is read.
  if (game_error && game_error->code()) return std::to_string(*game_error->code());
  return "no code";
}

}  // namespace

bool is_upgrade_batch_id(const DynValue& id) {
  // An id that is not text gives a null pointer and so counts as no batch.
  const std::string* text = id.as_string();
  return text && text->starts_with("upall-");
}

void UpgradeBatchGuard::gate(i64 support_card_id, std::string_view action) const {
  if (!batch_mode_ || !failed_) return;
  kLog.warn("[UPGRADE-ALL] card {}: {} not sent (batch stopped)", support_card_id, action);
  throw value_error(std::string(kBatchStopped));
}

template <class Send>
DynValue UpgradeBatchGuard::noted(i64 support_card_id, const std::string& description,
                                  Send&& send) {
  try {
    DynValue reply = send();
    const DynValue& card = reply["data"]["support_card_data"];
    kLog.info("[UPGRADE-ALL] card {}: {} ok (limit break {}, exp {})", support_card_id, description,
              integer_or_mark(card["limit_break_count"]), integer_or_mark(card["exp"]));
    return reply;
  } catch (const Error& error) {
    // Set before the rethrow, so that the next `gate` call sees it.
    failed_ = true;
    kLog.warn("[UPGRADE-ALL] card {}: {} FAILED ({}) - the rest of the batch is stopped",
              support_card_id, description, failure_code(error));
    // A bare rethrow keeps the error's own type, which code further up needs to tell a
    // `GameApiError` from others.
    throw;
  }
}

DynValue UpgradeBatchGuard::limit_break(i64 support_card_id, i64 material_support_card_num) {
  const auto send = [&] {
    return api_.card_limit_break_request(support_card_id, material_support_card_num);
  };
  if (!batch_mode_) return send();
  gate(support_card_id, "limit break");
  return noted(support_card_id,
               fmt::format("limit break ({} spare copies)", material_support_card_num), send);
}

DynValue UpgradeBatchGuard::level_up(i64 support_card_id, i64 use_global_exp,
                                     i64 current_global_exp, i64 use_money, i64 current_money) {
  // This can stand before the mode test because `gate` returns at once outside a batch.
  gate(support_card_id, "level up");
  const auto send = [&] {
    return api_.card_level_up_request(support_card_id, use_global_exp, current_global_exp,
                                      use_money, current_money);
  };
  if (!batch_mode_) return send();
  return noted(support_card_id,
               fmt::format("level up ({} Support Points, {} Monies)", use_global_exp, use_money),
               send);
}

}  // namespace velmor::activities
