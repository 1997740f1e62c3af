// The Independent Training runner's context: everything it knows about a run, held by the runner
// thread for the whole run, and the small operations that its cycle, session loop and session
// step share: the wait, the status re-read and the reading of the career on the account.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "activities/independent_training/runner/it_game_data.h"
#include "activities/independent_training/runner/it_hooks.h"
#include "activities/independent_training/runner/it_status.h"
#include "activities/independent_training/sessions/record_store.h"
#include "activities/independent_training/sessions/runner_api.h"
#include "activities/independent_training/sessions/session_end.h"
#include "activities/independent_training/sessions/session_progress.h"
#include "activities/independent_training/start/start_stages.h"

namespace velmor::activities {

// Why the last pass could not start a session; `kind` words name them in the watchdog's report.
enum class ItFailureKind {
  Refusal,
  Verdict,
  Setup,
  Blocked,
  Auth,
  Net,
  NoTp,
  BoxFull,
  PinMissing,
  Target,
  SignedOut,
};
std::string_view it_failure_word(std::optional<ItFailureKind> kind);

// What a step of the session cycle tells the runner thread to do next.
struct ItNextStatus {  // Go on with this fresh status.
  std::string state;
  std::optional<double> seconds_left;
};
struct ItNextState {  // Go on with this state; the seconds stay as they were.
  std::string state;
};
struct ItNextAgain {  // Step again at once, without seconds.
  std::string state;
};
struct ItNextStop {};
using ItCycleNext = std::variant<ItNextStatus, ItNextState, ItNextAgain, ItNextStop>;

// The run as the runner thread planned it from the run request.
struct ItRunPlan {
  DynValue settings = DynObject{};
  i64 session_limit = 0;  // Sessions this run may still bank; 0: no limit.
  i64 sessions_target = 0;
  i64 sessions_counted = 0;
  std::string viewer_key;  // The account's viewer id as text.
  DynValue run_request;
};

// The outcome of the last status probe: kind -1 answered, 0 failed without a code, 1 with `code`.
struct ItProbeOutcome {
  i64 kind = -1;
  i64 code = 0;
};

// Shared between the runner thread and the dashboard's workers.
struct ItRunnerFlags {
  std::atomic<bool> runner_active = false;
  std::atomic<bool> collect_in_progress = false;
};

// The run's key of ItRunProgressRecord: the account and the run's target.
struct ItRunKey {
  std::string viewer_id;
  i64 target = 0;
};

class ItGameApi;
struct ItRunner;
struct ItAccountReading;
struct ItSessionStartState;

// The start of a session from a setup, by the session code. `flags` are the session step's.
using ItSessionStart =
    std::function<ItStartResult(ItRunner& runner, ItGameApi& game, const ItAccountReading& reading,
                                const DynValue& setup, const DynValue& preset, u32 flags)>;

struct ItRunner {
  ItRunner(ItRunnerHandle handle, std::shared_ptr<ItRecordStore> record_store);

  // Held by the runner thread from its start to its end; others only try it.
  std::mutex run_lock;

  ItRunnerHandle handle;
  ItHooks hooks;
  std::shared_ptr<ItRecordStore> record_store;
  std::shared_ptr<ItReplyLog> reply_log = std::make_shared<ItReplyLog>();
  std::shared_ptr<ItRunnerFlags> flags = std::make_shared<ItRunnerFlags>();
  Guarded<ItProbeOutcome> probe_outcome;

  double clock_offset = 0;
  bool clock_offset_learned = false;
  double last_activity = 0;  // The last start or banking; 0: never.
  double last_watchdog = 0;
  bool active = false;
  std::optional<ItFailureKind> last_failure_kind;
  std::optional<i64> sessions_left;
  ItRunKey progress;
  i64 sessions_done_before = 0;
  // The run's drinks and fans so far, kept in the progress record so that a continued run goes on
  // counting against its limits.
  i64 drinks_used = 0;
  i64 fans_banked = 0;

  bool session_gone = false;
  bool gave_up = false;
  i64 collect_failures = 0;
  double last_bank_time = 0;
  bool session_banked = false;
  bool bank_hold_pending = false;
  // Raised while the runner itself waits on an end request: the after-bank callback then leaves
  // the hooks to the collect step.
  std::shared_ptr<std::atomic<bool>> busy = std::make_shared<std::atomic<bool>>(false);
  // Careers whose after-bank hooks already ran, banked while the runner was not busy.
  std::shared_ptr<std::atomic<u64>> after_bank_count = std::make_shared<std::atomic<u64>>(0);
  bool dailies_between = false;

  // What the end of a session leaves, and what it spends skill points with.
  ItSessionFacts session_facts;
  ItSkillCatalog* skill_catalog = nullptr;
  const ItFactorTable* factors = nullptr;
  i64 last_bank_fans = 0;  // consumed by the fan target check
  std::string last_bank_run_id;
  ItSessionLog log;

  // The session loop's and the session step's bookkeeping of a run; the start keeps its outcome
  // kind, codes and refusals in `start_state`.
  ItSessionStart session_start;
  std::shared_ptr<ItSessionStartState> start_state;
  std::optional<DynValue> setup_override;
  std::optional<DynValue> last_setup;
  DynValue fallback_setup;
  std::optional<std::string> unbuilt_reason;
  bool leftover_checked = false;
  bool parent_no_replacement = false;
  bool parent_swap_forced = false;
  bool tp_recover_allowed = false;
  i64 refused_starts = 0;
  i64 backoff_steps = 0;
  i64 failure_streak = 0;
  std::string code208_day;
  i64 code208_count = 0;
  double pinned_miss_since = 0;
  bool pinned_miss_logged = false;
  std::optional<std::string> box_message;
  bool box_retry = false;
  double session_began = 0;
  // The session record on disk names the start of this pass, which has not been answered yet.
  bool start_intent_kept = false;
  bool search_interrupted = false;
  // The game's own words for a result code; empty when it has none.
  std::function<std::string(i64 code)> code_explainer;
  ItGameData game_data;
  // The skill settings that the start's priority skills and the end's purchase go by: the run's
  // preset as it stands now, so that a change made meanwhile counts.
  std::function<std::optional<DynValue>()> skill_settings_source;

  Clock& clock() const { return *handle.clock; }
  ItSessionLog session_log() const;
  // The account's refused-race and set-aside marks, beside the runner's other files.
  Path marks_file() const { return record_store->folder() / "it_marks.json"; }
  // The learned offset of the server's clock, kept for the next launch.
  Path clock_offset_file() const { return record_store->folder() / "it_clock_offset.json"; }
};

// Forgets what the last run kept per run: its marks, notes and counts. The controller calls it
// while no runner thread runs.
void it_runner_reset_for_run(ItRunner& runner);

// Waits `seconds`, or to the deadline when that is later, showing the end as wait_until; false
// when the stop flag ended it. The wait wakes at least every 5 seconds to look at the flag.
bool it_wait(ItRunner& runner, double seconds, std::optional<double> deadline = std::nullopt);
// The same without publishing wait_until.
bool it_wait_slices(ItRunner& runner, double seconds,
                    std::optional<double> deadline = std::nullopt);
// Builds the pass's wrapper over the live view.
ItRunnerApi it_runner_api(ItRunner& runner, ItGameApi& game);
// Reads the session's status afresh.
ItProgress it_status_reread(ItRunner& runner, ItGameApi& game);

// Before a start goes out the session record names it, without an end yet: a start that the game
// applied but whose reply never came back (the program was killed meanwhile) is then found at the
// next launch, which asks the game whether a session runs before anything else is sent. Nothing
// is written without an account.
void it_start_intent_save(ItRunner& runner, const std::string& account_key, i64 scenario_id);
// After a start search that started nothing: its record goes, unless a start went out without an
// answer, which the next status read settles.
void it_start_intent_settle(ItRunner& runner, bool start_unanswered);

// What career the account holds, as the watchdog and the session step read it.
struct ItAccountReading {
  enum class Finding { None, Finished, Blocking };
  Finding finding = Finding::None;
  i64 turn = 0;
  DynValue career;  // The career record of a blocking career.
  std::optional<DynValue> status_reply;
  std::optional<DynValue> load_reply;
};
ItAccountReading it_account_read(ItRunner& runner, ItGameApi& game);
// "a finished career at turn 78 waiting to be banked", ...
std::string it_account_reading_words(const ItAccountReading& reading);

// Whether a failed game call means that the account is signed out.
bool it_error_signed_out(const std::exception& error);

}  // namespace velmor::activities
