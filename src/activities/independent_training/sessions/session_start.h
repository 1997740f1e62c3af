// One Independent Training session start as the session step asks for it: the start information
// (refusals sorted into what the loop waits for), the start through the drive over the runner's
// wrapper with TP, drinks and the borrowed card settled around it, and the bookkeeping of an
// accepted start. Also the count of a session banked meanwhile against the run's limits.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/independent_training/runner/it_runner.h"
#include "activities/independent_training/sessions/marks_store.h"
#include "activities/independent_training/sessions/start_drive.h"

namespace velmor::activities {

// Why a step could not start a session; the loop words its wait by it.
enum class ItStepOutcome : std::uint8_t {
  Refusal = 0,
  ScenarioClosed = 1,
  SetupCannotStart = 2,
  CareerBlocks = 3,
  SessionExpired = 4,
  NoAnswer = 5,
  TpShort = 6,
  BoxFull = 7,
  PinnedCardMissing = 8,
  RunOver = 9,
  SignedOut = 10,
  None = 255,
};

// What the session start keeps in the runner between starts.
struct ItSessionStartState {
  ItStartState drive;
  std::string account_key;  // The signed-in viewer id as text.
  ItFriendCard pinned_friend;
  std::optional<i64> card_set_aside;
  std::vector<i64> refused_cards;
  std::vector<i64> set_aside_reported;
  std::string tp_short_day;  // The game day of the last start that failed for lack of TP.
  std::vector<std::pair<std::string, i64>> refusal_tally;
  std::optional<i64> refusal_code;
  std::optional<i64> call_code;
  bool auto_ssr_pick = false;
  i64 tp_cost = 30;
  ItStepOutcome step_outcome = ItStepOutcome::None;
  // The run's session limit as the run plan has it, and what the step banked meanwhile.
  std::optional<i64> session_limit;
  i64 banked_in_step = 0;
  i64 sessions_base = 0;
  std::optional<double> session_started_at;
  // The veteran count at which the early clean-up last ran; 0 after one that freed slots.
  i64 early_cleanup_count = 0;
};

// What the veteran clean-up did: a failure text, or the ids it deleted in order and how many
// candidates it kept for a reason.
struct ItCleanupOutcome {
  std::optional<std::string> failure;
  std::vector<i64> deleted;
  size_t kept = 0;
};

// The early veteran clean-up's reach into the runner: the veteran count of a reply, the per-run
// deletion limit, the ids to keep for a setup, and the clean-up itself.
struct ItEarlyCleanup {
  std::function<std::optional<i64>(const DynValue& reply)> veteran_count;
  std::function<i64()> deletion_limit;
  std::function<std::vector<DynValue>(const DynValue& setup)> protected_ids;
  std::function<ItCleanupOutcome(ItGameApi& game, i64 limit, const std::vector<DynValue>& keep,
                                 const DynValue& candidates)>
      run;
};

struct ItSessionStartEnv {
  ItRunner& runner;
  ItSessionStartState& state;
  ItStartDriveEnv& drive;
  const ItMarksStore* marks = nullptr;
  std::function<std::optional<ItDataSignature>()> data_signature;
  // Whether a result code means the game answered nothing usable (maintenance and the like).
  std::function<bool(i64 code)> no_answer_code;
  // The sessions banked during the start, reported; answers how many.
  std::function<i64(ItSessionApi& api)> collect_finished;
  // Stores the record of an accepted start for the account.
  std::function<void(const DynValue& record)> start_record_store;
  // The drink-limit check after a banked session: true when the run ends now.
  std::function<bool(const DynValue& preset)> drink_limit_check;
  // Frees a few veteran box slots before the box is full; nothing runs without it.
  ItEarlyCleanup early_cleanup;
};

struct ItSessionStarted {
  bool started = false;
  std::optional<double> seconds_left;
};

// `flags` are the session step's: its bit 0 lets the start collect a leftover session, its bit 8
// makes a quick start (the step was refused before).
ItSessionStarted it_session_start(ItSessionStartEnv& env, ItGameApi& game, const DynValue& setup,
                                  const DynValue& selection, const DynValue& preset, u32 flags = 0);

// Counts a session banked by the step; true when that ends the run (session limit or fan target).
bool it_count_banked(ItSessionStartEnv& env, const DynValue& preset, i64 fans_of_bank);
// Adds the bank's fans to the run; true when the fan target (or the drink limit) ends the run.
bool it_fan_target_check(ItRunner& runner, const DynValue& preset, i64 fans_of_bank,
                         const std::function<bool(const DynValue&)>& drink_limit_check);

// Whether a refusal of this start may be blamed on the borrowed parent: not when the game updated
// or the borrowed card changed since the last accepted start (the reason goes to the trace).
bool it_parent_suspect(const ItSessionStartEnv& env, const DynValue& setup, const DynValue& preset);

// The count at which the next early clean-up may run: at least 20 more veterans, between 40% and
// 80% of the box, and never past one slot below it.
i64 it_next_clean_at(i64 box, i64 count_after, double draw);

// The borrowed support card of a setup: start_chara.friend_support_card_info.support_card_id.
i64 it_setup_borrowed_card(const DynValue& setup);

}  // namespace velmor::activities
