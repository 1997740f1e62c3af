/*
 * Brings the account's TP up to what the request uses, or refuses the start. tp_shortage_check
 * refuses at once when buying is off; tp_restore reads the account again if its figure is not
 * fresh, buys what is lacking and repeats for a few rounds. Both end in refuse_short, which leaves
 * the shortfall in the start note for whoever handles the refusal.
 */
#include "career/start/tp_restore.h"

#include <algorithm>

#include "career/start/account_view.h"
#include "career/start/start_context.h"
#include "career/start/start_refusal.h"
#include "career/start/start_sync.h"
#include "game/api/tp_refill.h"

namespace velmor::career {
namespace {

constexpr Logger kLog("tp_restore");
// Counts rounds, not units: one round may buy several units, and a failed one is used up too.
constexpr int kMaxRefills = 3;
constexpr double kPauseAfterFailure = 1;

i64 current_tp_read(const DynValue& tp_info) { return py_int_or_zero(tp_info["current_tp"]); }

i64 restore_mode_of(const DynValue& preset) { return py_int_or_zero(preset["allow_recover_tp"]); }

// Mode 2 gives "auto" and 3 gives "jewels"; others, such as 1 or 4, give "items". The off modes do
// not get here, as the loop in tp_restore skips them.
std::string_view refill_source(i64 mode) {
  if (mode == kRestoreBoth) return "auto";
  return mode == kRestoreCarats ? "jewels" : "items";
}

i64 tp_bottles_held(game::GameApi& api) {
  const game::AccountResources held = api.resources();
  i64 bottles = 0;
  for (const auto& drink : game::kTpDrinks) {
    // A negative count is taken as 0, so that it cannot lessen the sum of the other drinks.
    bottles += std::max<i64>(held.item_count(drink.item_id), 0);
  }
  return bottles;
}

[[noreturn]] void refuse_short(StartContext& context, const RunCareerRequest& request,
                               const DynValue& preset, i64 held, const std::string& refill_error) {
  const TpShortfall shortfall{.preset_name = restore_preset_name(preset, request),
                              .refill_error = refill_error,
                              .mode = restore_mode_of(preset),
                              .bottles = tp_bottles_held(context.api)};
  kLog.info("Start short of TP: {}/{} - Restore TP {} (preset {}), TP bottles held {}{}", held,
            request.use_tp, restore_mode_label(shortfall.mode), shortfall.preset_name,
            shortfall.bottles, refill_error.empty() ? "" : ", refill error: " + refill_error);
  // Has to be stored before the throw, since the exception carries just the text with the two TP
  // figures.
  context.note.lock()->tp_shortfall = shortfall;
  throw StartRefusal(fmt::format("Not enough TP: {}/{}", held, request.use_tp));
}

// Returns only for failures that leave another round worth trying.
void tp_refill_error_check(const Error& error) {
  kConsoleLog.info("TP Recovery Error: {}", error.message());
  refuse_unusable_session(error,
                          "Session Expired (API 201/391) during TP recovery. Please login again.");
}

TpReading tp_read_again(StartContext& context) {
  const DynValue reply = context.api.load();
  // Must come before the next line, which takes the TP from the client's cache that this call
  // renews.
  account_load_absorb(context, reply_data_or_empty(reply));
  return {.tp_info = context.api.cached_tp_info(), .fresh = true};
}

}  // namespace

std::string_view restore_mode_label(i64 mode) {
  if (mode <= kRestoreOff) return "Off";
  if (mode == kRestoreBoth) return "Both (bottles first)";
  return mode == kRestoreCarats ? "Carats" : "Bottles";
}

std::string restore_preset_name(const DynValue& preset, const RunCareerRequest& request) {
  const std::string& name = preset["name"].text();
  return name.empty() ? request.preset_name : name;
}

void tp_shortage_check(StartContext& context, const RunCareerRequest& request,
                       const DynValue& preset, const DynValue& tp_info) {
  // Cleared before the test, so that a start that passes does not keep the shortfall of an earlier
  // one.
  context.note.lock()->tp_shortfall.reset();
  const i64 held = current_tp_read(tp_info);
  if (restore_mode_of(preset) <= kRestoreOff && held < request.use_tp) {
    refuse_short(context, request, preset, held, "");
  }
}

DynValue tp_restore(StartContext& context, const RunCareerRequest& request, const DynValue& preset,
                    TpReading reading) {
  const i64 mode = restore_mode_of(preset);
  // Reads `reading` by reference, so each call reflects the latest refill or load.
  const auto lacking = [&] { return request.use_tp - current_tp_read(reading.tp_info); };
  std::string refill_error;
  for (int refill = 0; refill < kMaxRefills && mode > kRestoreOff && lacking() > 0; ++refill) {
    try {
      if (!reading.fresh) reading = tp_read_again(context);
      // The new reading may show that an earlier refill went through after all, or that enough TP
      // has come back.
      if (lacking() <= 0) break;
      // A refill that fails may have gone through all the same.
      reading.fresh = false;
      // Rounds up: if a refill gave 30 TP, a lack of 31 would take (31 + 29) / 30 = 2 units.
      const i64 units = (lacking() + game::kTpPerRefill - 1) / game::kTpPerRefill;
      reading = {.tp_info = context.api.spark_tp_refill(units, refill_source(mode)), .fresh = true};
      context.accounts.dashboard.lock()->snapshot.account_data.set("tp_info", reading.tp_info);
    } catch (const game::CallStopped&) {
      throw;
    } catch (const Error& error) {
      tp_refill_error_check(error);
      refill_error = error.message();
      // The reading is not fresh at this point, so the next round loads the account before it buys
      // again.
      context.slot.sleep(context.clock, kPauseAfterFailure);
    }
  }
  // Also reached when the mode is off or the rounds are used up. refill_error then holds the last
  // failure, or nothing if no round failed.
  if (lacking() > 0) {
    refuse_short(context, request, preset, current_tp_read(reading.tp_info), refill_error);
  }
  return std::move(reading.tp_info);
}

}  // namespace velmor::career
