/*
 * Answers the requests that list, save, delete, check, visit, switch to and reach saved accounts.
 * Each handler tests its preconditions in order and returns a reply object, in which a refusal is
 * `success` false with a `detail` text. Moves between accounts are handed to `account_job_start`,
 * so a reply of success there means started, not finished, and a false start becomes a refusal or,
 * after a save, is left out of the reply. The handlers share the account store, the work registry
 * and the game client through the `SignInHost`, and compare the session's viewer ID with the saved
 * ones to tell which account is signed in.
 */
#include "control/accounts/account_requests.h"

#include <algorithm>
#include <variant>

#include "accounts/activity/account_card_facts.h"
#include "accounts/signin/active_account.h"
#include "accounts/store/account_view.h"
#include "accounts/store/data_link_state.h"
#include "accounts/store/game_account_store.h"
#include "core/log/log.h"
#include "core/settings/settings_store.h"
#include "core/value/refusal.h"
#include "core/value/value.h"
#include "game/signin/data_link.h"
#include "game/signin/sign_in_flow.h"

namespace velmor::control {
namespace {

using accounts::GameAccount;

constexpr Logger kLog("accounts");

// The dashboard shows the newest of the job's log lines.
constexpr size_t kStatusLogLines = 14;
constexpr std::string_view kAccountActionRunning = "An account switch or visit is in progress.";

// Zero stands for no session. An account without a usable viewer ID also reads as zero in the
// callers, so they test for a nonzero session before they compare the two.
i64 session_viewer_id_sync(game::GameClient& client) {
  return client.session_is_signed_in() ? client.session_viewer_id_publish() : 0;
}

// Gates the visit, the reach, the deletion of the active account and the move that follows a saved
// password. The switch request doesn't ask it, because the switch job stops the bot itself.
bool runner_busy(const WorkRegistry& work) {
  return work.work_busy_check({.count_it_and_collects = true});
}

// The text goes inside "({}).", which brings its own stop: "Timed out..." becomes "(Timed out).".
// A text of nothing but stops ends up empty.
std::string without_trailing_stops(std::string text) {
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The Data Link lookup, or the text of why the game could not be asked; throws the game's refusal.
std::variant<game::DataLinkLookup, std::string> data_link_check(SignInHost& host, i64 viewer_id,
                                                                std::string_view password) {
  // Filled by the callback, which `with_checking_session` has run to its end whenever it returns
  // no text. That is why `*found` may be read once `why` has been ruled out; a callback that
  // throws leaves this function before either return.
  std::optional<game::DataLinkLookup> found;
  const auto why = with_checking_session(host, [&](game::GameSession& session) {
    found = game::get_by_transition_code(session, viewer_id, password);
  });
  if (why) return *why;
  return *found;
}

DynValue account_view(SignInHost& host, const GameAccount& account) {
  return accounts::account_view_build(host.accounts.store, host.accounts.states, account);
}

DynArray accounts_view(SignInHost& host) {
  return accounts::accounts_view_build(host.accounts.store, host.accounts.states);
}

// Whether saving `slug` is what the active account waited for, so the move to it can start now.
bool waits_for_this_password(SignInHost& host, std::string_view slug) {
  // The state is built for the current session, so it tells which active account, if any, still
  // can't be reached. A falsy state means that nothing is waiting, and a save then starts no move.
  const DynValue state = accounts::data_link_state(
      host.accounts.store, session_viewer_id_sync(host.accounts.game.client));
  if (!state.truthy() || py_str(state["active_slug"]) != slug) return false;
  return !host.work.is_registered(WorkKind::BootSignIn) && !runner_busy(host.work);
}

// `verified` is null when the refusal comes before or from the lookup. It holds the looked-up name
// when the game confirmed the account but the store then refused to save it.
DynObject account_save_refusal(const DynValue& verified, std::string_view detail) {
  return {{"success", false}, {"account", nullptr}, {"verified", verified}, {"detail", detail}};
}

// Gathers the raw candidates: the whole store in its own order, or the single slug followed by the
// list. Duplicates and unknown slugs stay in, and `account_visit` drops them. With slug "a" and
// slugs "b", 7, "a" the result is a, b, a, which the visit cuts to a, b.
std::vector<std::string> visit_candidates(const accounts::GameAccountStore& store,
                                          const AccountVisitRequest& request) {
  std::vector<std::string> texts;
  if (request.all) {
    for (const GameAccount& account : store.accounts_list_read()) {
      texts.push_back(py_str(account["slug"]));
    }
    return texts;
  }
  DynArray values;
  if (!request.slug.empty()) values.emplace_back(request.slug);
  for (const DynValue& value : request.slugs) {
    if (value.truthy()) values.push_back(value);
  }
  // Lists are looked for through all the values before objects are, so a request that holds both
  // reports the list, whichever comes first.
  for (const DynValue& value : values) {
    if (value.is_array()) throw type_error("unhashable type: 'list'");
  }
  for (const DynValue& value : values) {
    if (value.is_object()) throw type_error("unhashable type: 'dict'");
  }
  // Numbers and other plain values that are not strings are passed over without an error, since no
  // slug can equal them.
  for (const DynValue& value : values) {
    if (value.is_string()) texts.push_back(value.text());
  }
  return texts;
}

}  // namespace

// Lends `work` a game session: the client's own when it is signed in, else a fresh one made for
// this call. Returns a text only when `work` was not run. The session is lent for the length of
// the call, so `work` must not keep a reference to it.
std::optional<std::string> with_checking_session(
    SignInHost& host, const std::function<void(game::GameSession& session)>& work) {
  game::GameClient& client = host.accounts.game.client;
  if (client.session_is_signed_in()) {
    // The lock can come back empty even though the client reported a session a moment earlier;
    // control then falls through to the fresh sign-in. The handle lives until `work` has returned.
    if (const auto session = client.lock()) {
      work(*session);
      return std::nullopt;
    }
  }
  // Tested only once the live session is ruled out, so that a second sign-in isn't begun beside
  // the one made at start.
  if (host.work.is_registered(WorkKind::BootSignIn)) return std::string(kStillSigningInText);
  std::unique_ptr<game::GameSession> fresh;
  // Only the sign-in is inside the try. An error thrown by `work` is the game's answer to the
  // question and must reach the caller as an exception, not as the text that says Velmor could not
  // sign in.
  try {
    fresh = game::sign_in_flow(host.accounts.sign_in_context()).session;
  } catch (const Error& error) {
    return fmt::format("Checking asks the game, and Velmor could not sign in to it ({}).",
                       without_trailing_stops(error.message()));
  }
  work(*fresh);
  return std::nullopt;
}

DynObject account_visit_status(const DynValue& status) {
  const DynArray log = py_list(py_or(status["log"], DynArray{}));
  const size_t first = log.size() > kStatusLogLines ? log.size() - kStatusLogLines : 0;
  // Missing, null and other falsy fields all become an empty string, so these keys are present in
  // the reply even when no job has run.
  const auto text_or_empty = [&](std::string_view key) -> DynValue {
    return status[key].truthy() ? status[key] : DynValue("");
  };
  return {{"running", status["running"].truthy()},
          {"mode", text_or_empty("mode")},
          {"slug", text_or_empty("slug")},
          {"phase", text_or_empty("phase")},
          {"error", text_or_empty("error")},
          {"detail", text_or_empty("detail")},
          {"results", py_list(py_or(status["results"], DynArray{}))},
          {"log", DynArray(log.begin() + static_cast<std::ptrdiff_t>(first), log.end())}};
}

DynObject accounts_listing(SignInHost& host, std::span<const DynValue> career_records) {
  accounts::AccountSystem& system = host.accounts;
  accounts::GameAccountStore& store = system.store;
  DynArray views = accounts_view(host);
  // The card facts are an extra. When building them fails, the listing goes on with the views and
  // only a debug line tells of it.
  try {
    const SettingsSnapshot settings = system.settings.snapshot();
    accounts::account_card_facts_build(views, {.store = store,
                                               .activity = system.activity,
                                               .states = system.states,
                                               .settings = *settings,
                                               .active_slug = store.active_slug_read(),
                                               .career_records = career_records,
                                               .now = system.clock.now()});
  } catch (const Error& error) {
    kLog.debug("account card facts skipped: {}", error.message());
  }
  const i64 session_viewer_id = session_viewer_id_sync(host.accounts.game.client);
  const DynValue notice = accounts::datalink_notice_build(system, session_viewer_id);
  for (DynValue& view : views) {
    if (!view.is_object()) continue;
    const i64 viewer_id = try_int(py_or(view["viewer_id"], 0)).value_or(0);
    // Without the nonzero test, a signed-out client would mark each account that has no viewer ID
    // as the one in session, as 0 equals 0.
    view.set("is_session", session_viewer_id != 0 && viewer_id == session_viewer_id);
    // The notice speaks of the active account alone, so its cause goes on the view with that slug
    // and the other views get an empty `reach`.
    const bool reached = notice.truthy() && view["slug"] == notice["active_slug"];
    view.set("reach", reached ? notice["cause"] : DynValue(""));
  }
  // Both counts are unsigned, so `over_cap` is subtracted only when the store is at or above its
  // capacity: 7 stored with a cap of 5 gives 2, and 3 stored gives 0 instead of wrapping.
  const size_t cap = store.account_store_capacity();
  const size_t stored = store.stored_account_count();
  return {{"success", true},
          {"active_slug", store.active_slug_read()},
          {"seat_viewer_id", store.seat_viewer_id_read()},
          {"attention", notice},
          {"session_viewer_id", session_viewer_id},
          {"accounts", std::move(views)},
          {"cap", cap},
          {"over_cap", stored >= cap ? stored - cap : 0},
          {"op", account_visit_status(host.work.run_status_snapshot())}};
}

DynObject account_save_request(AccountJobs& jobs, const AccountSaveBody& body) {
  SignInHost& host = jobs.host;
  accounts::GameAccountStore& store = host.accounts.store;
  if (host.work.account_action_running()) return account_save_refusal(nullptr, kAccountJobBusyText);

  // The mask stands for "password unchanged". An empty text differs from the mask and so counts as
  // new: it is passed on to the store, though it can't pass a verification or start a move.
  const bool new_password = body.transfer_password != kPasswordMask;
  DynValue verified;
  std::optional<std::string> trainer_name;
  if (body.verify) {
    std::string password = body.transfer_password;
    // An unchanged password on a saved account is verified with the stored one. On a new account
    // there is nothing to fetch, so the mask itself remains and the next test refuses it.
    if (!new_password && !body.slug.empty()) password = store.transfer_password_plain(body.slug);
    if (password.empty() || password == kPasswordMask) {
      return account_save_refusal(nullptr, "Enter the account's Data Link password to verify it.");
    }
    // The lookup runs before anything is written, so an account that fails its verification leaves
    // the store as it was.
    try {
      auto checked = data_link_check(host, body.viewer_id, password);
      if (const auto* why = std::get_if<std::string>(&checked))
        return account_save_refusal(nullptr, *why);
      const DynValue& name = std::get<game::DataLinkLookup>(checked).name;
      verified = DynObject{{"name", name.truthy() ? name : DynValue("")}};
      if (name.truthy()) trainer_name = py_str(name);
    } catch (const Error& error) {
      return account_save_refusal(nullptr, error.message());
    }
  }

  GameAccount saved;
  try {
    saved = store.account_upsert(
        {.transfer_password = new_password ? std::optional(body.transfer_password) : std::nullopt,
         .name = body.slug,
         .label = body.label,
         .region = std::string(accounts::kDefaultRegion),
         .viewer_id = body.viewer_id,
         .trainer_name = trainer_name});
  } catch (const accounts::GameAccountError& error) {
    return account_save_refusal(verified, error.message());
  }
  // Taken from the saved record, not from the request, whose slug may be empty for a new account.
  // The steps below all find the account by it.
  const std::string slug = py_str_or_empty(saved["slug"]);
  if (new_password) {
    // An error noted under the old password no longer applies to the new one. The callback returns
    // whether it altered the document, so false means that there was nothing to clear.
    store.change([&](accounts::GameAccountsDoc& doc) {
      GameAccount* account = accounts::account_find_by_slug(doc, slug);
      if (!account || !(*account)["last_error"].truthy()) return false;
      account->set("last_error", "");
      return true;
    });
  }

  std::string detail = "Saved.";
  if (body.verify) {
    store.record_sign_in(slug, trainer_name.value_or(""));
    detail = fmt::format("Verified - Trainer ID {} is {}.", py_str(saved["viewer_id"]),
                         trainer_name.value_or("valid"));
  }
  bool moving = false;
  // The move is a bonus on top of the save: if the job can't start, `moving` stays false and the
  // reply is still a success.
  if (new_password && !body.transfer_password.empty() && waits_for_this_password(host, slug)) {
    moving = account_job_start(jobs, {.kind = AccountActionKind::Switch, .slugs = {slug}});
    if (moving) {
      detail += fmt::format(" Velmor is moving to {} now - watch the status.",
                            py_str(py_or(saved["label"], saved["slug"])));
    }
  }
  // `saved` dates from before the error was cleared and the sign-in recorded, so the account is
  // read again for the reply. The older copy serves if the account has gone in the meantime.
  const GameAccount reread = store.account_by_slug(slug);
  return {{"success", true},
          {"account", account_view(host, reread.is_null() ? saved : reread)},
          {"verified", verified},
          {"detail", detail},
          {"moving", moving}};
}

DynObject account_delete_request(SignInHost& host, const std::string& slug) {
  accounts::GameAccountStore& store = host.accounts.store;
  const auto delete_refusal = [&](std::string_view detail) {
    return DynObject{{"success", false}, {"accounts", accounts_view(host)}, {"detail", detail}};
  };
  if (host.work.account_action_running()) {
    return delete_refusal(kAccountActionRunning);
  }
  if (!slug.empty()) {
    if (slug == store.active_slug_read() && runner_busy(host.work)) {
      return delete_refusal("The bot is running on this account - stop it first.");
    }
    // The session is matched by viewer ID, not by the active slug, because the client can be
    // signed in to an account other than the active one.
    const GameAccount account = store.account_by_slug(slug);
    const i64 session_viewer_id = session_viewer_id_sync(host.accounts.game.client);
    if (!account.is_null() && session_viewer_id != 0 &&
        py_int_or_zero(account["viewer_id"]) == session_viewer_id) {
      return delete_refusal(fmt::format(
          "Velmor is signed in to {} right now. Switch to another account first, then delete it.",
          accounts::account_label_get(account)));
    }
  }
  bool found = false;
  try {
    // Removing the account and clearing `active` happen in one change, so the document is not left
    // naming an account it no longer holds. `found` carries the result out of the callback.
    store.change([&](accounts::GameAccountsDoc& doc) {
      const auto before = doc.accounts.size();
      std::erase_if(doc.accounts, [&](const GameAccount& account) {
        return account["slug"].is_string() && account["slug"].text() == slug;
      });
      found = doc.accounts.size() != before;
      if (found && py_str_or_empty(doc.active) == slug) doc.active = "";
      return found;
    });
  } catch (const accounts::GameAccountError& error) {
    return delete_refusal(error.message());
  }
  if (!found) return delete_refusal(accounts::no_such_account_text(slug));

  // Comes after the store change, so a refused deletion keeps the account's state file.
  attempt([&] { platform::remove_file(host.accounts.states.account_state_path(slug)); });
  // The settings hold an active slug of their own beside the document's. It is cleared only when
  // it names the deleted account, which leaves another active account untouched.
  if (py_str_or_empty(host.accounts.settings.get(accounts::kActiveSlugSetting)) == slug) {
    accounts::active_instance_clear(host.accounts.settings);
  }
  return {{"success", true}, {"accounts", accounts_view(host)}};
}

DynObject account_verify(SignInHost& host, const std::string& slug) {
  accounts::GameAccountStore& store = host.accounts.store;
  const auto answer = [](bool success, const DynValue& name, std::string_view detail) {
    return DynObject{
        {"success", success}, {"name", name.truthy() ? name : DynValue("")}, {"detail", detail}};
  };
  const GameAccount account = store.account_by_slug(slug);
  if (account.is_null()) return answer(false, "", accounts::no_such_account_text(slug));

  // Being signed in already proves that the account can be used, so this answer comes before the
  // password and running-job tests and needs neither a stored password nor a lookup.
  const i64 session_viewer_id = session_viewer_id_sync(host.accounts.game.client);
  if (session_viewer_id != 0 && py_int_or_zero(account["viewer_id"]) == session_viewer_id) {
    return answer(true, account["name"],
                  fmt::format("Velmor is signed in to {} right now - no Data Link password is "
                              "needed to reach it while it holds the Steam seat.",
                              py_str(py_or(account["label"], DynValue(slug)))));
  }
  const std::string password = store.transfer_password_plain(slug);
  if (password.empty()) {
    return answer(false, "", accounts::no_password_text(py_str(account["label"])));
  }
  if (host.work.account_action_running()) {
    return answer(false, "", kAccountActionRunning);
  }
  const i64 viewer_id = py_int_or_zero(account["viewer_id"]);
  try {
    auto checked = data_link_check(host, viewer_id, password);
    // This text means that the game could not be asked, which says nothing about the password. It
    // is returned without a note on the account, unlike the refusals caught below.
    if (const auto* why = std::get_if<std::string>(&checked)) return answer(false, "", *why);
    const DynValue name = std::get<game::DataLinkLookup>(checked).name;
    store.record_sign_in(slug, name.truthy() ? py_str(name) : "");
    return answer(
        true, name,
        fmt::format("Trainer ID {} and its Data Link password are right{}.",
                    py_str(account["viewer_id"]), name.truthy() ? " - " + py_str(name) : ""));
  } catch (const accounts::GameAccountError&) {
    // Store errors go on to the caller. This handler has to stand before the general one, which
    // would otherwise note them on the account as if the game had refused it.
    throw;
  } catch (const Error& error) {
    store.note_error(slug, error.message());
    return answer(false, "", error.message());
  }
}

DynObject account_visit(AccountJobs& jobs, const AccountVisitRequest& request, bool collect) {
  SignInHost& host = jobs.host;
  accounts::GameAccountStore& store = host.accounts.store;
  std::vector<std::string> slugs;
  // Keeps the first of each repeated slug and quietly drops unknown ones, so the order asked for
  // survives. A request made up of unknown slugs alone ends in the refusal below.
  for (std::string& slug : visit_candidates(store, request)) {
    if (std::ranges::find(slugs, slug) != slugs.end() || store.account_by_slug(slug).is_null())
      continue;
    slugs.push_back(std::move(slug));
  }
  if (slugs.empty()) return refusal_reply("Pick an account to visit.");
  // A visit that collects is the reward claim, which comes with the dailies: without them it would
  // end "done" having claimed nothing.
  if (collect && jobs.chores == nullptr) return refusal_reply(kNoRewardClaimsText);
  if (runner_busy(host.work)) {
    return refusal_reply(
        "Stop the bot first - a visit signs in to other accounts, which takes the game session it "
        "is using.");
  }
  const i64 viewer_id = session_viewer_id_sync(host.accounts.game.client);
  // The plan is checked against the account now in session before any job starts. `strands` sets
  // this refusal apart from the ordinary ones in the reply.
  if (const auto plan = accounts::visit_plan(store, slugs, viewer_id); plan.refusal) {
    return {{"success", false}, {"strands", true}, {"detail", *plan.refusal}};
  }
  // Read before the list is moved into the action, since a moved-from vector can't be relied on
  // for its size.
  const size_t count = slugs.size();
  if (!account_job_start(
          jobs, {.kind = AccountActionKind::Visit, .flag = collect, .slugs = std::move(slugs)})) {
    return refusal_reply(kJobAlreadyRunningText);
  }
  return {{"success", true},
          {"detail", fmt::format("{} {} account(s) - watch the status for progress.",
                                 collect ? "Collecting rewards on" : "Visiting", count)}};
}

DynObject account_switch_request(AccountJobs& jobs, const std::string& slug, bool force) {
  SignInHost& host = jobs.host;
  accounts::GameAccountStore& store = host.accounts.store;
  if (host.work.is_registered(WorkKind::BootSignIn)) return refusal_reply(kStillSigningInText);
  const GameAccount target = store.account_by_slug(slug);
  if (target.is_null()) return refusal_reply(accounts::no_such_account_text(slug));
  // Force skips the guard here and also travels to the job as its flag. Without it, a guard text
  // refuses the switch and `strands` marks the reply. An unknown slug or a running boot sign-in
  // refuses the request even with force.
  if (!force) {
    const i64 viewer_id = session_viewer_id_sync(host.accounts.game.client);
    const GameAccount current = accounts::account_in_use(store, viewer_id);
    if (auto why = accounts::switch_guard_text(store, current, slug, viewer_id)) {
      return {{"success", false}, {"strands", true}, {"detail", *why}};
    }
  }
  if (!account_job_start(jobs,
                         {.kind = AccountActionKind::Switch, .flag = force, .slugs = {slug}})) {
    return refusal_reply(kJobAlreadyRunningText);
  }
  return {{"success", true},
          {"detail", fmt::format("Switching to {} - watch the status for progress.",
                                 py_str(target["label"]))}};
}

DynObject account_reach_request(AccountJobs& jobs) {
  SignInHost& host = jobs.host;
  accounts::GameAccountStore& store = host.accounts.store;
  if (host.work.is_registered(WorkKind::BootSignIn)) return refusal_reply(kStillSigningInText);
  const GameAccount active = store.account_store_active();
  if (active.is_null()) return refusal_reply("There is no active account to move to.");
  const std::string label = py_str(active["label"]);

  const i64 viewer_id = session_viewer_id_sync(host.accounts.game.client);
  // Signed in with no notice means that the session is already on the active account: the reply is
  // a success with `moving` false and no job starts. With no session the viewer ID is 0, and the
  // request goes on to the move.
  if (viewer_id != 0 && !accounts::datalink_notice_build(host.accounts, viewer_id).truthy()) {
    return {{"success", true},
            {"moving", false},
            {"detail", fmt::format("Velmor is already signed in to {}.", label)}};
  }
  // `needs_password` lets the caller tell this refusal from the others. It is tested before the
  // bot is, so a missing password is reported even while the bot runs.
  if (!accounts::has_transfer_password(active)) {
    return {
        {"success", false},
        {"needs_password", true},
        {"detail",
         fmt::format("Save {}'s Data Link password first - Velmor reaches it with that.", label)}};
  }
  // Unlike a switch, a reach doesn't stop the bot, so it is refused while the bot is busy.
  if (runner_busy(host.work)) return refusal_reply("Stop the bot first.");
  if (!account_job_start(jobs,
                         {.kind = AccountActionKind::Reach, .slugs = {py_str(active["slug"])}})) {
    return refusal_reply(kJobAlreadyRunningText);
  }
  return {{"success", true},
          {"moving", true},
          {"detail", fmt::format("Moving to {} - watch the status for progress.", label)}};
}

}  // namespace velmor::control
