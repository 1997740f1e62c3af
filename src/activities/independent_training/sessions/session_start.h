// One Independent Training session start as the session step asks for it: the start information
// (refusals sorted into what the loop waits for), the start through the drive over the runner's
// wrapper with TP, drinks and the borrowed card settled around it, and the bookkeeping of an
// accepted start. Also the count of a session banked meanwhile against the run's limits.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "activities/independent_training/runner/it_runner.h"
#include "activities/independent_training/runner/it_wait_reason.h"
#include "activities/independent_training/sessions/marks_store.h"
#include "activities/independent_training/sessions/start_drive.h"

namespace velmor::activities {

// What the session start keeps beside the runner's own bookkeeping, between starts.
struct ItSessionStartState {
  ItStartState drive;
  // The pinned card found set aside for this step's trainee and scenario.
  std::optional<i64> card_set_aside;
  std::vector<i64> set_aside_reported;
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
  // Frees a few veteran box slots before the box is full; nothing runs without it.
  ItEarlyCleanup early_cleanup;
};

ItStartResult it_session_start(ItSessionStartEnv& env, ItGameApi& game, const DynValue& setup,
                               const DynValue& selection, const DynValue& preset);

// Counts a session banked during the start; true when that ends the run (session limit, fan
// target or drink limit). The run's limit is what the runner may still bank.
bool it_count_banked(ItRunner& runner, const DynValue& preset);

// Whether a refusal of this start may be blamed on the borrowed parent: not when the game updated
// or the borrowed card changed since the last accepted start (the reason goes to the trace).
bool it_parent_suspect(const ItSessionStartEnv& env, const DynValue& setup, const DynValue& preset);

// The count at which the next early clean-up may run: at least 20 more veterans, between 40% and
// 80% of the box, and never past one slot below it.
i64 it_next_clean_at(i64 box, i64 count_after, double draw);

// The borrowed support card of a setup: start_chara.friend_support_card_info.support_card_id.
i64 it_setup_borrowed_card(const DynValue& setup);

}  // namespace velmor::activities
