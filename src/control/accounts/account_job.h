// Moving the game session between the saved accounts. Each move is one account job on a thread of
// its own, which the dashboard follows through the registry's account action status:
//
//   reach   moves the session onto the active account, by Data Link when it is on another;
//   switch  stops the bot and makes another saved account the active one;
//   visit   goes through a list of accounts, refreshes each, and comes back to where it started.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "control/registry/account_action.h"
#include "control/signin/sign_in_host.h"
#include "core/random/py_random.h"
#include "core/sync/guarded.h"

namespace velmor::game {
class GameClient;
}

namespace velmor::control {

struct AccountAction {
  AccountActionKind kind = AccountActionKind::Reach;
  // A visit's collect flag (claim the rewards), or a switch's force flag (leave an account that
  // could not be reached again). The reach takes neither.
  bool flag = false;
  // One for a reach or a switch; for a visit, in the order asked for.
  std::vector<std::string> slugs;
};

// A line of a chore, for the job's log; `warning` marks one that went wrong.
using ChoreProgress = std::function<void(std::string_view line, bool warning)>;

// What a visit does on each account beyond its home data, friends and snapshot: the reward claim
// and the account's queued work. A visit without it refreshes each account and nothing more.
class VisitChores {
 public:
  virtual ~VisitChores() = default;

  // Claims what waits on the account (everything when `collect` is set, else the daily visit
  // claim). Answers {total_claimed, errors, carats, gifts, missions} and, when the home was loaded
  // again afterwards, "home"; null when nothing ran. Never throws for a failed claim.
  virtual DynValue claims_run(game::GameClient& client, std::string_view slug, bool collect,
                              const ChoreProgress& progress) = 0;
  // The account's social queue and then `batches`, under the lock that a dailies run holds, so
  // that neither overlaps one. Never throws.
  virtual void social_and_batches_run(game::GameClient& client, std::string_view slug,
                                      const DynValue& home_reply, const ChoreProgress& progress,
                                      const std::function<void()>& batches) = 0;
  // The event run queued for the account. Never throws.
  virtual void queued_work_run(game::GameClient& client, std::string_view slug,
                               const ChoreProgress& progress) = 0;
};

struct AccountJobs {
  explicit AccountJobs(SignInHost& host, ThreadGroup& threads)
      : host(host), threads(threads), random(PyRandom::from_entropy()) {}

  SignInHost& host;
  ThreadGroup& threads;
  // Forgets what the account that a switch leaves was waiting for. May be empty.
  std::function<void()> on_switched_away{};
  VisitChores* chores = nullptr;
  // For the pauses of a visit.
  Guarded<PyRandom> random;
};

// Starts the job; false when an account job is running already or its thread cannot start.
bool account_job_start(AccountJobs& jobs, AccountAction action);

// The pause of a person between two accounts: log-normal around six seconds, within 3 to 20.
double human_pause_seconds(PyRandom& random);

// The entry of the job's log, and of the program's log as a sign-in line.
void signin_console_line(SignInHost& host, std::string_view text, std::string_view level = "info");

}  // namespace velmor::control
