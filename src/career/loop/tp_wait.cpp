/*
 * Turns a refusal for lack of TP into a wait sized by the gap, then asks for another try. The
 * numbers come from the refusal's text, and the reason from the note left in the context or,
 * without one, from the preset. The wait runs in one-minute steps, so that a stop, or Restore TP
 * being turned on, can end it early.
 */
#include "career/loop/tp_wait.h"

#include <algorithm>

#include "career/start/run_preset.h"
#include "career/start/tp_restore.h"
#include "core/value/lenient.h"

namespace velmor::career {
namespace {

constexpr i64 kSecondsPerTp = 600;
constexpr i64 kMinute = 60;
constexpr i64 kLongestWait = 1800;

struct TpGap {
  i64 current = 0;
  i64 needed = 0;
};

// "Not enough TP:12/30" gives 12 and 30. Without the marker, exactly one slash and two whole
// numbers there is no gap, and the longest wait applies.
std::optional<TpGap> tp_shortfall_parse(std::string_view refusal) {
  const auto pieces = split(refusal, "Not enough TP:");
  if (pieces.size() < 2) return std::nullopt;
  const auto numbers = split(pieces[1], "/");
  if (numbers.size() != 2) return std::nullopt;
  const auto current = try_parse_int(numbers[0]);
  const auto needed = try_parse_int(numbers[1]);
  if (!current || !needed) return std::nullopt;
  return TpGap{*current, *needed};
}

i64 wait_seconds_for(const std::optional<TpGap>& gap) {
  if (!gap) return kLongestWait;
  // The lack is capped at 3 (1800 / 600) before it is multiplied, so a huge number cannot overflow
  // the product. Lacking 2 waits 1200 + 60 = 1260 seconds; lacking 0 is raised from 60 to 600;
  // lacking 3 or more is cut from 1860 to 1800.
  const i64 lacking = std::clamp<i64>(gap->needed - gap->current, 0, kLongestWait / kSecondsPerTp);
  return std::clamp(lacking * kSecondsPerTp + kMinute, kSecondsPerTp, kLongestWait);
}

TpShortfall restore_tp_mode_read(const CareerLoop& loop) {
  const DynValue preset = start_preset_of(loop.context, loop.request);
  return {.preset_name = restore_preset_name(preset, loop.request),
          .refill_error = {},
          .mode = quiet_int(preset["allow_recover_tp"])};
}

std::string shortfall_explanation(const TpShortfall& report, const std::string& wait) {
  const std::string where = report.preset_name.empty()
                                ? "this run (it has no preset)"
                                : fmt::format("the preset \"{}\"", report.preset_name);
  const std::string error = report.refill_error.empty() ? "" : " (" + report.refill_error + ")";
  if (report.mode <= kRestoreOff) {
    return fmt::format(
        "Restore TP is Off in {}; {}. Set Restore TP when empty (Bottles, Carats or Both) there to "
        "keep going without waiting.",
        where, wait);
  }
  if (report.mode == kRestoreCarats) {
    return fmt::format("Restore TP is Carats in {} but the carat refill did not go through{}; {}.",
                       where, error, wait);
  }
  // Off and Carats have returned by now, so this is Bottles or Both. Held bottles must be tested
  // before Both, whose text below says that none are left.
  if (report.bottles > 0) {
    return fmt::format(
        "Restore TP is {} in {} ({} TP bottles held) but the refill did not go through{}; {}, then "
        "a bottle is tried again.",
        restore_mode_label(report.mode), where, report.bottles, error, wait);
  }
  if (report.mode == kRestoreBoth) {
    return fmt::format(
        "Restore TP is Both in {}: no TP bottles are left and the carat refill did not go "
        "through{}; {}.",
        where, error, wait);
  }
  return fmt::format(
      "Restore TP is Bottles in {} and no TP bottles are left (Bottles never spends carats); {}.",
      where, wait);
}

}  // namespace

StartOutcome tp_wait(CareerLoop& loop, std::string_view refusal) {
  const auto gap = tp_shortfall_parse(refusal);
  const i64 seconds = wait_seconds_for(gap);
  const std::string wait = fmt::format("waiting ~{} min for TP to regenerate (no strike)",
                                       (seconds + kMinute - 1) / kMinute);
  // Taking the note also clears it, so a later wait cannot repeat the reason of this one.
  const auto noted = std::exchange(loop.context.note.lock()->tp_shortfall, std::nullopt);
  const TpShortfall report = noted ? *noted : restore_tp_mode_read(loop);
  const bool restore_off = report.mode <= kRestoreOff;
  kConsoleLog.info("Not enough TP to start the next career{} - {}",
                   gap ? fmt::format(" ({}/{})", gap->current, gap->needed) : "",
                   noted || restore_off ? shortfall_explanation(report, wait)
                                        : "the TP refill could not cover it; " + wait + ".");

  for (i64 left = seconds; left > 0; left -= kMinute) {
    // The preset is read afresh each minute, also before the first sleep. If restoring was already
    // on at the start, the full time is waited.
    if (restore_off && restore_tp_mode_read(loop).mode > kRestoreOff) {
      kConsoleLog.info(
          "Restore TP was turned on - starting now instead of waiting for TP to regenerate.");
      break;
    }
    if (!loop.sleep_between_careers(kMinute)) return StartOutcome::GiveUp;
  }
  return StartOutcome::Retry;
}

}  // namespace velmor::career
