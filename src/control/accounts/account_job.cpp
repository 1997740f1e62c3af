/*
 * Runs the account jobs: reaching the active account, switching to another, and visiting several
 * with a return at the end. A Job reports its phases to the account action and the console, and
 * ends the action with a message when an Error comes up. At its centre is one game session that
 * moves between the shared client and the job: the job takes it out or signs in anew, moves it by
 * Data Link where needed, and gives it back at the end. The load reply travels with the session
 * and has to belong to the account it is on.
 */
#include "control/accounts/account_job.h"

#include <algorithm>
#include <cmath>

#include "accounts/activity/claims_summary.h"
#include "accounts/home/home_data.h"
#include "accounts/home/home_refresh.h"
#include "accounts/signin/active_account.h"
#include "accounts/store/data_link_state.h"
#include "accounts/store/game_account_store.h"
#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/settings/account_overlay.h"
#include "core/settings/settings_store.h"
#include "core/time/clock.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "game/api/game_error.h"
#include "game/client/live_api.h"
#include "game/signin/guarded_request.h"
#include "game/signin/session_heal.h"
#include "game/signin/sign_in_flow.h"
#include "roster/parents/friend_support_data.h"
#include "roster/upgrades/upgrade_runs.h"

namespace velmor::control {
namespace {

using accounts::AccountSystem;
using accounts::GameAccount;
using game::GameSession;

constexpr Logger kLog("signin");

// How long a switch gives the bot to stop: this many looks, this far apart.
constexpr int kStopChecks = 60;
constexpr double kStopCheckSeconds = 0.1;
// A failure on one visited account is kept to this many characters.
constexpr size_t kLongestVisitError = 300;

constexpr double kShortestPause = 3;
constexpr double kLongestPause = 20;

// A failure of a job step. The code tells the caller what kind it was; the user sees the message.
class AccountJobError : public Error {
 public:
  AccountJobError(std::string message, std::string_view code = "")
      : Error("AccountJobError", std::move(message)), code(code) {}

  std::string code;
};

// What a job has of the game: at most one session of its own (one that it signed in, took out of
// the client or moved by Data Link), and the account load that came with it.
struct JobSession {
  std::unique_ptr<GameSession> own;
  DynValue load_reply;
};

void account_job_set(SignInHost& host, std::string_view key, DynValue value) {
  host.work.account_action_update({{key, std::move(value)}});
}

void account_job_phase(SignInHost& host, std::string_view text) {
  account_job_set(host, "phase", text);
  signin_console_line(host, text);
}

// Ends a successful job as well, with the phase "done" and an empty error. A failed one has an
// empty phase and its message.
void account_job_finish(SignInHost& host, std::string_view phase, std::string_view error) {
  host.work.account_action_fail(phase, error);
}

// Made for one job and used for one of its three public methods. It keeps references into
// AccountJobs, which must outlive it.
class Job {
 public:
  Job(AccountJobs& jobs)
      : jobs_(jobs),
        host_(jobs.host),
        accounts_(jobs.host.accounts),
        client_(accounts_.game.client) {}

  void reach(const std::string& slug);
  void switch_to(const std::string& slug, bool force);
  void visit(const std::vector<std::string>& slugs, bool collect);

 private:
  void phase(std::string_view text) { account_job_phase(host_, text); }
  void finish(std::string_view phase, std::string_view error) {
    account_job_finish(host_, phase, error);
  }
  void fail(std::string_view slug, const Error& error);

  // The session's viewer id: the job's own, or the client's.
  i64 session_viewer_id();
  void sign_in_with_app_parts();
  void data_link_into(const GameAccount& account, std::string_view label);
  void home_load();
  void selection_refresh();
  // Puts the job's session in the client, then the home data and snapshot.
  void post_sign_in_refresh();
  // The end of a reach or a switch that got there: the selection and the home data follow the
  // session, the account notes the sign-in, and the job is done.
  void arrived(const std::string& slug, std::string_view console_line);
  // After a failure, a session of the job's own is not thrown away while the client has none.
  void own_session_keep();
  void bot_stop();
  // Waits like a person between two accounts; a stop cuts it short.
  void human_pause();

  // A visit.
  struct VisitState {
    // The program's client when it was signed in at the start, otherwise own_client below.
    game::GameClient* client;
    std::optional<game::GameClient> own_client;
    // The load reply of the visit's own sign-in, or null when the program was signed in already.
    DynValue start_reply;
    // Set by the first Data Link. From then on start_reply no longer fits the account in the
    // session.
    bool linked = false;
    bool collect = false;
  };
  DynValue visited_home_load(game::GameClient& client);
  std::string home_claims(VisitState& visit, const GameAccount& account, std::string_view slug,
                          std::string_view label, size_t position, DynValue& collected);
  // The home data, friends and snapshot of an account that the visit has reached.
  void visited_snapshot_write(game::GameClient& client, std::string_view slug,
                              const DynValue& home_reply);
  // The Potential Level and Star up batches queued for the account.
  void upgrade_batches_run(game::GameClient& client, std::string_view slug, std::string_view label,
                           const DynValue& home_reply);
  void visit_one(VisitState& visit, const GameAccount& account, size_t position, DynArray& results);
  void account_visit_run(const std::vector<std::string>& slugs, bool collect, DynArray& results);

  AccountJobs& jobs_;
  SignInHost& host_;
  AccountSystem& accounts_;
  game::GameClient& client_;
  JobSession session_;
};

i64 Job::session_viewer_id() {
  if (session_.own) return session_.own->identity.viewer_id;
  return client_.session_viewer_id_publish();
}

// Fills the session and its reply together, so that home_load finds a reply and sends no request
// of its own.
void Job::sign_in_with_app_parts() {
  game::SignedIn signed_in = game::sign_in_flow(accounts_.sign_in_context());
  session_.own = std::move(signed_in.session);
  session_.load_reply = std::move(signed_in.reply);
}

void Job::data_link_into(const GameAccount& account, std::string_view label) {
  const std::string slug = accounts::account_slug_get(account);
  const std::string password = accounts_.store.transfer_password_plain(slug);
  // Tested before a session is taken or state is reset, so a missing password leaves both as they
  // were.
  if (password.empty()) {
    throw AccountJobError(accounts::no_password_text(label), "NO_PASSWORD");
  }
  // Without a session of its own the job takes the client's, which leaves the client empty until
  // post_sign_in_refresh or own_session_keep fills it again.
  if (!session_.own) session_.own = client_.session_install(nullptr);
  session_state_reset(host_, true);
  phase(fmt::format("Data Link into {}", label));
  // Null when the client had no session to give either.
  if (!session_.own) throw game::not_logged_in();
  const auto progress = [this](std::string_view text) { signin_console_line(host_, text); };
  game::DataLinkOutcome moved = game::datalink_move(
      accounts_.store, *session_.own, slug, accounts::viewer_id_get(account), password, progress);
  // Replaces the reply of the account that the session has just left; home_load would otherwise go
  // on using that one.
  session_.load_reply = std::move(moved.reply);
  accounts::character_rotation_off(accounts_, true);
}

// Does nothing when a reply is at hand from a sign-in or a Data Link. Otherwise it asks over the
// job's own session or, without one, through the client. A caller whose reply may be out of date
// has to clear it first, as account_visit_run does on the way back.
void Job::home_load() {
  if (session_.load_reply.truthy()) return;
  if (session_.own) {
    session_.load_reply =
        game::guarded_request_send(*session_.own, game::endpoint::kLoad, DynObject{{"adid", ""}});
    return;
  }
  session_.load_reply = game::LiveAccountApi(client_).load();
}

void Job::selection_refresh() {
  accounts_.dashboard.selection_store(
      accounts::selection_or_default(*accounts_.settings.snapshot()));
}

// Needs the load reply to be filled. If the job has no session of its own, the client still holds
// the one in use, and just the home data and the snapshot are renewed.
void Job::post_sign_in_refresh() {
  if (session_.own) {
    session_adopt(accounts_, std::move(session_.own), session_.load_reply);
    return;
  }
  const DynValue home = accounts::home_data_refresh(accounts_, session_.load_reply);
  accounts::account_snapshot_write(accounts_, session_.load_reply, home);
}

void Job::arrived(const std::string& slug, std::string_view console_line) {
  selection_refresh();
  // Read before post_sign_in_refresh gives the job's session away.
  const i64 reached = session_viewer_id();
  post_sign_in_refresh();
  accounts_.store.note_signed_in(slug, accounts::user_info_name(session_.load_reply), reached);
  finish("done", "");
  signin_console_line(host_, console_line);
}

void Job::own_session_keep() {
  // If the client has a session, or is busy with one, that one stays and the job's is not put in
  // its place.
  if (!session_.own || client_.session_present_or_busy()) return;
  // Runs under attempt because the callers are in the middle of handling a failure and still have
  // to report it.
  attempt([&] {
    selection_refresh();
    home_load();
    post_sign_in_refresh();
  });
}

void Job::fail(std::string_view slug, const Error& error) {
  const std::string& message = error.message();
  if (!slug.empty()) accounts_.store.note_error(slug, message);
  finish("", message);
  signin_console_line(host_, message, "error");
}

void Job::human_pause() {
  // The lock on the shared generator ends with this statement, so it is not held during the wait.
  const double seconds = human_pause_seconds(*jobs_.random.lock());
  host_.wall_clock.wait(host_.stopping, seconds);
}

// The reach.

void Job::reach(const std::string& slug) {
  try {
    const GameAccount account = accounts_.store.account_by_slug(slug);
    // Tested when the job runs, not when it was asked for, as the active account may have changed
    // in between.
    if (account.is_null() || slug != accounts_.store.active_slug_read()) {
      throw AccountJobError(fmt::format("{} is not the active account any more.",
                                        slug.empty() ? "That account" : slug),
                            "FAILED");
    }
    const i64 account_viewer_id = accounts::viewer_id_get(account);
    if (!client_.session_is_signed_in()) {
      phase("signing in");
      sign_in_with_app_parts();
    }
    const std::string label = accounts::account_label_get(account);
    // Either session, the client's or a newly signed-in one, may be on another account than the
    // active one. Data Link is used just in that case, so an account that is already in the
    // session needs no password here.
    if (session_viewer_id() != account_viewer_id) data_link_into(account, label);
    home_load();
    phase(fmt::format("loading {}", label));
    arrived(slug, fmt::format("Now signed in to {}, the active account.", label));
  } catch (const Error& error) {
    // The session is put back before the job reports its end.
    own_session_keep();
    fail(slug, error);
  }
}

// The switch.

void Job::bot_stop() {
  phase("stopping the bot");
  if (host_.stop_work) host_.stop_work();
  host_.run_state.request_stop();
  // Looks 60 times, 0.1 seconds apart, so the bot gets about 6 seconds. The run, the career loop
  // and the independent training must all have ended; if one is still going after the last look,
  // the switch fails.
  for (int check = 0; check < kStopChecks; ++check) {
    const WorkStatus work = host_.work.work_registry_status();
    if (!work.run.running && !work.career_loop && !work.independent_training) return;
    host_.wall_clock.wait(host_.stopping, kStopCheckSeconds);
  }
  throw AccountJobError(
      "The bot did not stop in time, so the account was not switched (moving the session under a "
      "running career is how the next start meets a 102 wall). Try again in a moment.",
      "FAILED");
}

void Job::switch_to(const std::string& slug, bool force) {
  try {
    const GameAccount target = accounts_.store.account_by_slug(slug);
    if (target.is_null()) throw AccountJobError("That saved account no longer exists.", "FAILED");
    const i64 target_viewer_id = accounts::viewer_id_get(target);
    // Comes before the session, the settings and the active account are touched, so a bot that
    // won't stop leaves them as they were.
    bot_stop();

    // 0 stands for no session.
    const i64 viewer_id = client_.session_is_signed_in() ? client_.session_viewer_id_publish() : 0;
    const GameAccount current = accounts::account_in_use(accounts_.store, viewer_id);
    // force skips this guard alone; a missing password still ends the switch further down.
    if (!force) {
      if (auto why = accounts::switch_guard_text(accounts_.store, current, slug, viewer_id)) {
        throw AccountJobError(std::move(*why), "STRANDS_ACCOUNT");
      }
    }
    // Read before active_account_save changes it. It decides whose settings are saved here and,
    // later, whether new ones are applied.
    const std::string previous = accounts_.store.active_slug_read();
    // An account that is gone has nothing to keep; a store that fails would lose its settings.
    if (!previous.empty() && previous != slug) {
      // The settings in use are stored with the account that is being left, before those of the
      // new account are laid over them.
      accounts_.store.save_overlay(previous, *accounts_.settings.snapshot());
    }

    // The session stays the job's while the shared state starts afresh around it.
    session_.own = client_.session_install(nullptr);
    session_state_reset(host_, true);
    phase("signing in");
    // The client had no session to take, so the job signs in. Otherwise the session goes on as it
    // is and is moved below if need be.
    if (!session_.own) sign_in_with_app_parts();

    const std::string label = py_str(target["label"]);
    // True when the session is on the target already, whether it was taken from the client or
    // newly signed in. No password is needed then.
    if (session_viewer_id() == target_viewer_id) {
      home_load();
    } else if (accounts::has_transfer_password(target)) {
      data_link_into(target, label);
    } else {
      throw AccountJobError(
          fmt::format("{} has no Data Link password saved, and it does not hold this Steam "
                      "account's seat - there is no way to sign in to it. Save its Data Link "
                      "password first.",
                      label),
          "NO_PASSWORD");
    }

    phase(fmt::format("loading {}", label));
    // Saved once the session is on the target, so a failed sign-in or Data Link leaves the old
    // account active.
    try {
      accounts::active_account_save(accounts_, slug);
    } catch (const Error& error) {
      throw AccountJobError("could not save the active account: " + error.message());
    }
    // When the target was the active account all along, the settings in use are its own and stay.
    if (previous != slug) {
      // The session is on the new account now, so its settings follow even when config.json
      // cannot be written; the save logs that.
      accounts_.settings.update([&](DynObject& settings) {
        account_overlay_apply(settings, accounts_.store.account_overlay_read(slug));
      });
      // Follows the overlay, whose settings could bring the rotation back. It leaves the writing
      // to the next line, which saves both changes at once.
      accounts::character_rotation_off(accounts_, /*save=*/false);
      accounts_.settings.save();
      if (jobs_.on_switched_away) jobs_.on_switched_away();
    }
    arrived(slug, fmt::format("Now running on {}.", label));
  } catch (const Error& error) {
    own_session_keep();
    fail(slug, error);
  }
}

// The visit.

DynValue Job::visited_home_load(game::GameClient& client) {
  const auto session = client.lock();
  if (!session) throw game::not_logged_in();
  return game::guarded_request_send(*session, game::endpoint::kLoad, DynObject{{"adid", ""}});
}

std::string Job::home_claims(VisitState& visit, const GameAccount& account, std::string_view slug,
                             std::string_view label, size_t position, DynValue& collected) {
  game::GameClient& client = *visit.client;
  const auto progress = [&](std::string_view line, bool warning) {
    signin_console_line(host_, fmt::format("{}: {}", label, line), warning ? "warning" : "info");
  };

  DynValue home_reply;
  std::string trainer_name;
  const i64 target = accounts::viewer_id_get(account);
  // The session is on this account already, as it can be for the first one visited, so no Data
  // Link is needed.
  if (client.session_viewer_id_publish() == target) {
    phase(fmt::format("refreshing {}", label));
    // The sign-in's reply serves again as long as no Data Link has come since. When the program
    // was signed in from the start there is no such reply, and the home is loaded.
    const bool fresh = visit.start_reply.truthy() && !visit.linked;
    home_reply = fresh ? visit.start_reply : visited_home_load(client);
    trainer_name = accounts::user_info_name(home_reply);
    if (trainer_name.empty()) trainer_name = py_str_or_empty(account["name"]);
  } else {
    const std::string password = accounts_.store.transfer_password_plain(slug);
    if (password.empty()) throw AccountJobError("no Data Link password saved", "NO_PASSWORD");
    // A Data Link for the first account of the plan goes without a pause; later ones wait.
    if (position != 0 || visit.linked) {
      human_pause();
    }
    phase(fmt::format("Data Link into {}", label));
    // The lock lasts to the end of this branch and is free again before the chores and the
    // snapshot use the client.
    const auto session = client.lock();
    if (!session) throw game::not_logged_in();
    const auto line = [&](std::string_view text) { signin_console_line(host_, text); };
    game::DataLinkOutcome moved =
        game::datalink_move(accounts_.store, *session, slug, target, password, line);
    visit.linked = true;
    trainer_name = moved.user_name.truthy() ? py_str(moved.user_name) : "";
    home_reply = std::move(moved.reply);
  }

  if (jobs_.chores) {
    collected = jobs_.chores->claims_run(client, slug, visit.collect, progress);
    // A home that the claims bring back takes the place of the earlier reply. It is copied before
    // the removal, since the pointer leads into collected, and removed because collected goes on
    // to the activity summary.
    if (const DynValue* home = collected.find("home"); home && home->is_object()) {
      home_reply = *home;
      collected.remove("home");
    }
  }

  // Written after the claims, so that the snapshot is built from the home reply they may have
  // replaced.
  visited_snapshot_write(client, slug, home_reply);
  // Handed to the chores as a callback, so that they can place the batches among their own steps.
  // Without chores the batches run directly.
  const auto batches = [&] { upgrade_batches_run(client, slug, label, home_reply); };
  if (jobs_.chores) {
    jobs_.chores->social_and_batches_run(client, slug, home_reply, progress, batches);
  } else {
    batches();
  }
  if (jobs_.chores) jobs_.chores->queued_work_run(client, slug, progress);
  return trainer_name;
}

void Job::visited_snapshot_write(game::GameClient& client, std::string_view slug,
                                 const DynValue& home_reply) {
  // Held until the snapshot is stored, so the home data, the friends and the viewer id come from
  // one and the same session.
  const auto session = client.lock();
  if (!session) throw game::not_logged_in();
  const accounts::HomeDataContext context{accounts_.lookup(), accounts_.master_mdb_path()};
  const DynValue home = accounts::home_data_build(
      *session, home_reply, accounts_.dashboard.selection_snapshot(), context);
  // Without the friends the snapshot keeps the ones it had.
  std::optional<DynArray> friends;
  attempt([&] {
    const DynValue reply =
        game::guarded_request_send(*session, game::endpoint::kFriendSupportList, DynObject{});
    friends =
        roster::friend_support_data(accounts_.lookup(), py_or(reply["data"], DynObject{})).lenders;
  });
  accounts::account_snapshot_store(accounts_, *session, home_reply, home, friends,
                                   std::string(slug));
}

void Job::upgrade_batches_run(game::GameClient& client, std::string_view slug,
                              std::string_view label, const DynValue& home_reply) {
  game::LiveAccountApi api(client);
  const auto line = [&](std::string_view text) {
    signin_console_line(host_, fmt::format("{}: {}", label, text));
  };
  const roster::BatchOutcome outcome = roster::upgrade_batches_run({.states = accounts_.states,
                                                                    .slug = std::string(slug),
                                                                    .home = home_reply,
                                                                    .now = accounts_.clock.now(),
                                                                    .api = api,
                                                                    .log = line});
  for (const std::string& summary : roster::batch_outcome_lines(outcome)) line(summary);
}

void Job::visit_one(VisitState& visit, const GameAccount& listed, size_t position,
                    DynArray& results) {
  const std::string slug = accounts::account_slug_get(listed);
  const std::string label = accounts::account_label_get(listed);
  // The listed account dates from when the plan was made. It is read again by its slug, since it
  // may have been changed or removed while earlier accounts were visited.
  const GameAccount account = accounts_.store.account_by_slug(slug);
  if (account.is_null()) {
    signin_console_line(host_, fmt::format("{}: removed while the visit ran - skipped.", label));
    return;
  }
  account_job_set(host_, "slug", slug);
  DynValue collected;
  // An Error is noted on this account and goes no further, so the visit carries on with the next
  // one.
  try {
    const std::string trainer_name = home_claims(visit, account, slug, label, position, collected);
    accounts_.store.note_signed_in(slug, trainer_name, visit.client->session_viewer_id_publish());
    results.emplace_back(DynObject{
        {"slug", slug}, {"name", py_str_or_empty(account["name"])}, {"ok", true}, {"error", ""}});
    accounts::home_claims_summary(accounts_.activity, slug, true, collected, "");
    signin_console_line(host_, fmt::format("{}: up to date", label));
  } catch (const Error& error) {
    const std::string text(py_str_prefix(error.message(), kLongestVisitError));
    accounts_.store.note_error(slug, text);
    results.emplace_back(DynObject{{"slug", slug},
                                   {"name", py_str_or_empty(account["name"])},
                                   {"ok", false},
                                   {"error", text}});
    accounts::home_claims_summary(accounts_.activity, slug, false, nullptr, text);
    signin_console_line(host_, fmt::format("{}: {}", label, text), "error");
  }
  // Sent out after each account, so the action shows the results so far while the visit is still
  // running.
  account_job_set(host_, "results", results);
}

void Job::account_visit_run(const std::vector<std::string>& slugs, bool collect,
                            DynArray& results) {
  const bool signed_in = client_.session_is_signed_in();
  const i64 start_viewer_id = signed_in ? client_.session_viewer_id_publish() : 0;
  accounts::VisitPlan plan = accounts::visit_plan(accounts_.store, slugs, start_viewer_id);
  // A refusal comes before a session is opened or an account is visited.
  if (plan.refusal) throw AccountJobError(std::move(*plan.refusal), "STRANDS_ACCOUNT");

  phase("opening a session");
  VisitState visit{
      .client = &client_, .own_client = {}, .start_reply = nullptr, .collect = collect};
  // The visit signs in on a client of its own, and the program's client stays without a session
  // until the way back.
  if (!signed_in) {
    sign_in_with_app_parts();
    visit.start_reply = session_.load_reply;
    if (!accounts_.store.account_store_active().is_null()) {
      visit.start_reply =
          accounts::sign_in_active_account(accounts_, *session_.own, session_.load_reply).reply;
    }
    visit.own_client.emplace(accounts_.game.services);
    // From here own_client holds the session and session_.own is null, which is the state that the
    // guard below looks for.
    visit.own_client->session_install(std::move(session_.own));
    visit.client = &*visit.own_client;
  }
  // A visit that fails half-way leaves its session to the job, which keeps it for the program.
  const ScopeExit session_back([&] {
    if (visit.own_client && !session_.own)
      session_.own = visit.own_client->session_install(nullptr);
  });
  // There is no saved account to come back to, so the one in the session is added to the store and
  // the plan is made again with it.
  if (plan.home.is_null()) {
    const i64 viewer_id = visit.client->session_viewer_id_publish();
    plan.home = accounts::account_store_add_signed_in(accounts_, viewer_id,
                                                      accounts::user_info_name(visit.start_reply));
    // Without a saved home there is no coming back.
    if (plan.home["unsaved"].truthy()) {
      const std::string why = accounts::store_full_text(accounts_, viewer_id);
      throw AccountJobError(why.empty() ? "the account store is full" : why);
    }
    plan = accounts::visit_plan(accounts_.store, slugs, viewer_id);
    if (plan.refusal) throw AccountJobError(std::move(*plan.refusal), "STRANDS_ACCOUNT");
  }

  const i64 home_viewer_id = accounts::viewer_id_get(plan.home);
  // The home account goes first, while the session may still be on it and no Data Link is needed.
  // The others keep their order: B, C, home becomes home, B, C.
  std::ranges::stable_partition(plan.visited, [&](const GameAccount& account) {
    return accounts::viewer_id_get(account) == home_viewer_id;
  });
  // True when the request leaves out no saved account. Accounts that are added during the visit
  // join it in that case alone.
  const bool every_account = accounts::accounts_except_slugs(accounts_.store, slugs).empty();

  std::vector<std::string> visited;
  // Goes by index because the body may append to plan.visited, which would invalidate iterators.
  for (size_t position = 0; position < plan.visited.size(); ++position) {
    visit_one(visit, plan.visited[position], position, results);
    // Noted whether the visit worked or not. A failed account would otherwise look newly added
    // below and be visited again without end.
    visited.push_back(accounts::account_slug_get(plan.visited[position]));
    // Newcomers are looked for after the last account in the list. Those found lengthen the loop,
    // and after the last of them it looks again.
    if (position + 1 < plan.visited.size() || !every_account) continue;
    for (GameAccount& added : accounts::accounts_except_slugs(accounts_.store, visited)) {
      signin_console_line(host_, fmt::format("{}: added while the visit ran - joining it.",
                                             accounts::account_label_get(added)));
      plan.visited.push_back(std::move(added));
    }
  }

  // The way back.
  session_.own = visit.client->session_install(nullptr);
  if (!session_.own) throw game::not_logged_in();
  // The reply at hand, if there is one, dates from before the visits, so it is cleared to make
  // home_load ask again.
  session_.load_reply = nullptr;
  if (session_.own->identity.viewer_id == home_viewer_id) {
    home_load();
  } else {
    human_pause();
    const std::string label = accounts::account_label_get(plan.home);
    phase(fmt::format("returning to {}", label));
    data_link_into(plan.home, label);
  }
  post_sign_in_refresh();
}

void Job::visit(const std::vector<std::string>& slugs, bool collect) {
  // Filled by reference as the visit goes on, so the handler below can still publish what was
  // reached before a failure.
  DynArray results;
  try {
    account_visit_run(slugs, collect, results);
    account_job_set(host_, "results", results);
    finish("done", "");
    // A failed account doesn't fail the job. With 5 results of which 1 failed, the action ends as
    // done and the line reads "Visited 5 account(s), 4 up to date."
    const auto up_to_date = std::ranges::count_if(results, [](const DynValue& result) {
      return result.is_object() && result["ok"].truthy();
    });
    signin_console_line(
        host_, fmt::format("Visited {} account(s), {} up to date.", results.size(), up_to_date));
  } catch (const Error& error) {
    own_session_keep();
    account_job_set(host_, "results", results);
    finish("", error.message());
    signin_console_line(host_, error.message(), "error");
  }
}

}  // namespace

// The level reaches the action's log alone; the program's log gets the line as info whatever it
// is.
void signin_console_line(SignInHost& host, std::string_view text, std::string_view level) {
  host.work.account_action_log(text, level,
                               format_time(local_time_of(host.accounts.clock.now()), "%H:%M:%S"));
  kLog.info("[SIGNIN] {}", text);
}

// Draws a log-normal pause, exp(1.8 + 0.4 z) seconds with z from the standard normal distribution.
// z = 0 gives about 6 seconds and z = 2 about 13.5; z = -2 would give 2.7 and is raised to 3.
// Nothing goes above 20.
double human_pause_seconds(PyRandom& random) {
  // The standard normal deviate by the ratio of uniforms.
  constexpr double kMagic = 1.7155277699214135;
  double z = 0;
  while (true) {
    const double u1 = random.random();
    // random() is below 1 and may be 0, so the subtraction gives a number above 0 that can be
    // divided by and has a logarithm.
    const double u2 = 1.0 - random.random();
    z = kMagic * (u1 - 0.5) / u2;
    // Accepts the candidate when it falls inside the region of the normal curve; otherwise both
    // numbers are drawn again.
    if (z * z / 4.0 <= -std::log(u2)) break;
  }
  return std::clamp(std::exp(1.8 + 0.4 * z), kShortestPause, kLongestPause);
}

bool account_job_start(AccountJobs& jobs, AccountAction action) {
  // Reach and Switch need exactly one slug, as any other number gives them an empty one. A visit
  // reads the whole list instead, and a visit to several accounts starts with an empty slug on
  // display.
  const std::string slug = action.slugs.size() == 1 ? action.slugs.front() : "";
  // The function keeps a reference to jobs, which must outlive the thread, but its own copies of
  // the action and the slug.
  return account_action_spawn(jobs.host.work, jobs.threads, action.kind, slug,
                              jobs.host.accounts.clock.now(),
                              [&jobs, action = std::move(action), slug] {
                                Job job(jobs);
                                switch (action.kind) {
                                  case AccountActionKind::Reach: job.reach(slug); break;
                                  case AccountActionKind::Switch:
                                    job.switch_to(slug, action.flag);
                                    break;
                                  case AccountActionKind::Visit:
                                    job.visit(action.slugs, action.flag);
                                    break;
                                }
                              });
}

}  // namespace velmor::control
