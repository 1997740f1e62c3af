/*
 * Holds the delay rows and ties a pacing lock to them through a digest. The digest is computed
 * from the rows on each call and compared with the one a lock carries; the outcome decides whether
 * the lock is in force, and so which figures the status reports. An edited row therefore changes
 * the status as well as the delays.
 */
#include "game/pacing/delay_table.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/crypto/crypto.h"
#include "core/json/json.h"

namespace velmor::game {
namespace {

// The first row serves every key that has none of its own. A change here needs new values of
// kShippedTableDigest and kShippedDelaySeal; the pacing tests print them.
constexpr DelayRow kRows[] = {
    {"other", 0.3, 0.7, 1.4},         {kThinkingPauseKey, 0.6, 1.2, 2.4},
    {"career_start", 1.5, 2.5, 4.0},  {"exec_command", 0.8, 1.6, 3.2},
    {"check_event", 0.6, 1.3, 2.8},   {"gain_skills", 1.2, 2.4, 4.5},
    {"race_entry", 0.8, 1.5, 2.8},    {"race_start", 0.8, 1.4, 2.4},
    {"race_end", 1.5, 2.6, 4.2},      {"race_out", 0.8, 1.4, 2.4},
    {"factor_select", 1.5, 2.5, 4.0}, {"finish_career", 1.5, 2.5, 4.0},
};

constexpr std::string_view kShippedTableDigest =
    "22beca80921cb7919606b3f45ee4df01ea7643267fa369e2703c76b8d041d0fe";

constexpr PacingFigures kShippedFigures{kTurnDelayMin, kTurnDelayMax, 0.0, 1.0};
// Shortens digests for display only; the lock is compared by the whole digest.
constexpr size_t kShownDigits = 16;

DynValue table_json() {
  DynObject table;
  for (const auto& row : kRows) table.set(row.key, DynArray{row.min, row.mean, row.max});
  return table;
}

}  // namespace

// The reference points into a constant table, so it stays valid for the whole run.
const DelayRow& delay_row(std::string_view key) {
  const auto* row = std::ranges::find(kRows, key, &DelayRow::key);
  return row == std::end(kRows) ? kRows[0] : *row;
}

std::string delay_table_digest() { return sha256_hex(json_dumps(table_json(), kJsonCanonical)); }

// A lock whose digest matches the current table is overridden, so it is in force only when it is
// locked and the digests differ.
bool PacingLock::in_force() const { return locked && !pacing_lock_override(*this); }

PacingLock pacing_lock_builtin() { return {.table_digest = std::string(kShippedTableDigest)}; }

std::optional<PacingFigures> pacing_lock_override(const PacingLock& lock) {
  if (lock.table_digest != delay_table_digest()) return std::nullopt;
  return kShippedFigures;
}

DynValue pacing_lock_status(const PacingLock& lock) {
  // A lock that is locked but overridden reports the shipped figures, though its "lock" entry
  // still says true.
  const PacingFigures figures = lock.in_force() ? kLockFloors : kShippedFigures;
  // Six fixed decimals give equal figures the same text and so the same fingerprint; a difference
  // well below a millionth does not show.
  const std::string fingerprint =
      fmt::format("{}|{:.6f}|{:.6f}|{:.6f}|{:.6f}", lock.locked ? "locked" : "open", figures.min,
                  figures.max, figures.min_floor_sec, figures.scale);
  DynObject status{{"lock", lock.locked},
                   {"engine", "dna"},
                   {"fingerprint", sha256_hex(fingerprint).substr(0, kShownDigits)},
                   {"table", delay_table_digest().substr(0, kShownDigits)}};
  // The figures are spelled out only for an open lock; a locked one shows them just through the
  // fingerprint.
  if (!lock.locked) {
    status.update({{"min", figures.min},
                   {"max", figures.max},
                   {"min_floor_sec", figures.min_floor_sec},
                   {"scale", figures.scale}});
  }
  return status;
}

// Reads constants alone, so the result reflects neither a lock nor a user's settings.
DynValue pacing_constants() {
  return DynObject{{"delay.TABLE", table_json()},
                   {"delay.IT_BANK_HOLD", DynArray{kBankHoldSeconds[0], kBankHoldSeconds[1]}},
                   {"delay.IT_BANK_HOLD_MAX_MIN", kBankHoldMaxMinutes},
                   {"pacing_lock.FLOORS", DynArray{kLockFloors.min, kLockFloors.max,
                                                   kLockFloors.min_floor_sec, kLockFloors.scale}},
                   {"client.CALL_SETTLE_S", kCallSettleSeconds},
                   {"turn_delay.min", kTurnDelayMin},
                   {"turn_delay.max", kTurnDelayMax},
                   {"turn_delay.disabled", false},
                   {"pacing.scale", kShippedFigures.scale}};
}

}  // namespace velmor::game
