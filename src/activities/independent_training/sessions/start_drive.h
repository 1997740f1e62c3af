// The start drive: every attempt to start an Independent Training session goes through it. It takes
// the freshest setup it can, refuses early and in plain words when the setup cannot work (no
// setup, a reason not to start now, a deck the game always refuses, an unfinished career on the
// account), builds the start plan, runs the start stages and ends with an accepted start or the
// verdict. Its entry after a banking retries once when the game refused with 501 right after it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "activities/independent_training/sessions/session_end.h"
#include "activities/independent_training/sessions/session_log.h"
#include "activities/independent_training/start/start_info.h"
#include "activities/independent_training/start/start_stages.h"
#include "activities/independent_training/start/start_verdict.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// What the drive keeps in the runner from one start to the next.
struct ItStartState {
  ItStartFacts facts;
  ItStartFlags flags;
  std::optional<std::string> last_setup_reason;
  std::optional<DynValue> blocking_career;
  bool blocked_by_career = false;
  std::string blocked_message;
  std::optional<i64> first_tp_cost;
  // The support card borrowed for the current start; 0 for none.
  std::shared_ptr<std::atomic<i64>> borrowed_card_slot = std::make_shared<std::atomic<i64>>(0);
  // The pinned borrowed cards tested once with a different card, and the one a test start keeps
  // out of the borrow list.
  bool card_test_enabled = true;
  std::vector<i64> tested_cards;
  i64 excluded_borrow_card = 0;
  // Races the game refused for this trainee and scenario in an earlier session, (year, program).
  std::vector<std::pair<i64, i64>> refused_races;
  // Session-expired answers of the status in a row, and the last re-sign-in.
  i64 expired_streak = 0;
  std::optional<double> last_resign_in_at;
};

struct ItBuiltSetup {
  std::optional<DynValue> setup;
  std::optional<std::string> reason;  // Why no new setup can be built now.
};
// The setup builder of the Training tab: a failure text, or what it built.
using ItSetupBuilder =
    std::function<std::variant<std::string, ItBuiltSetup>(ItSessionApi& api, bool boost_dropped)>;
// The borrow step of every attempt of a plan, which patches the payload before each send.
using ItBorrowStep = std::function<std::function<DynValue(ItSessionApi&)>(
    const ItStartPlan& plan, const DynValue& selection)>;

struct ItStartDriveEnv {
  ItStartState& state;
  ItSessionLog log;
  Clock& clock;
  const data::GameDataSnapshot& game_data;
  // The session end as the drive collects an old session.
  ItEndContext& end_context;
  ItSetupBuilder setup_builder;
  std::function<std::optional<std::string>()> start_blocker;
  StartVerdictEnv verdict;
  ItStartInfoEnv info;
  ItBorrowStep borrow_step;
  // Keeps a card out of the borrow list for a test start, and lets it back (nothing).
  std::function<void(std::optional<i64> card)> exclude_borrowed_card;
  // Told {"card", "trainee", "scenario"} when the pinned card was found refused for a setup.
  std::function<void(const DynValue& refusal)> card_refusal_hook;
  // Finishes an accepted start; without it the cost is learned and the seconds read from the reply.
  std::function<ItStartResult(const ItStartPlan&, const DynValue& shape, i64 tp_cost,
                              const DynValue& reply)>
      accepted;
};

ItStartResult it_setup_rebuild(ItStartDriveEnv& env, ItSessionApi& api, const DynValue& last_setup,
                               const DynValue& selection, const ItStartOptions& options);
ItStartResult it_start_after_bank(ItStartDriveEnv& env, ItSessionApi& api,
                                  const DynValue& last_setup, const DynValue& selection,
                                  const ItStartOptions& options);

// When every start with the pinned borrowed card was refused with the succession-point answers,
// one test start with a different card tells whether the game refuses that card for the setup.
// The test start's result when it was accepted.
std::optional<ItStartResult> it_pinned_card_check(ItStartDriveEnv& env, ItSessionApi& api,
                                                  const DynValue& last_setup,
                                                  const DynValue& selection,
                                                  const ItStartOptions& options);

// The runner cycle's status read: signs in again (at most every 30 minutes) when the session keeps
// answering that it expired. The reply and true, or an empty object and false.
std::pair<DynValue, bool> it_status_probe(ItStartState& state, const ItSessionLog& log,
                                          const Clock& clock, ItSessionApi& api);
bool it_resign_in(ItStartState& state, const ItSessionLog& log, const Clock& clock,
                  ItSessionApi& api);

// "{name} ({id})" when the game data names the support card, else "card {id}".
std::string it_card_label(const data::GameDataSnapshot& game_data, i64 card_id);

// The problems of the setup's deck that the game would always refuse a start for.
std::vector<std::string> it_deck_problems(const data::GameDataSnapshot& game_data,
                                          const DynValue& setup, const DynValue& selection);

}  // namespace velmor::activities
