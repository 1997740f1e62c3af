#include "accounts/signin/active_account.h"

#include "accounts/store/data_link_state.h"
#include "core/settings/settings_store.h"
#include "core/time/clock.h"
#include "core/value/value.h"

namespace velmor::accounts {
namespace {

constexpr std::string_view kActiveUnreachable = "ACTIVE_UNREACHABLE";
constexpr size_t kSteamIdDigitsShown = 4;

std::string unsaved_account_label(const AccountSystem& system, i64 viewer_id) {
  const UnsavedSignIn unsaved = system.unsaved.copy();
  const bool is_named = unsaved.viewer_id == viewer_id && !unsaved.name.empty();
  return is_named ? unsaved.name : fmt::format("Trainer ID {}", viewer_id);
}

bool store_is_full(const GameAccountStore& store) {
  return store.accounts_list_read().size() >= store.account_store_capacity();
}

// The steps of one reconciliation.
class SignInSync {
 public:
  SignInSync(AccountSystem& system, game::GameSession& session, const DynValue& reply,
             const game::SignInProgress& progress)
      : system_(system),
        store_(system.store),
        session_(session),
        reply_(reply),
        progress_(progress),
        viewer_id_(session.identity.viewer_id),
        name_(user_info_name(reply)),
        active_(store_.account_store_active()),
        active_slug_(account_slug_get(active_)) {}

  SignedInAccount run() {
    if (active_.is_null()) return adopt_as_active();
    if (viewer_id_get(active_) != viewer_id_) return reach_active();
    const std::string other_seat = store_.other_seat_steam_id(viewer_id_, session_.steam_key());
    if (!other_seat.empty()) return bring_back_from(other_seat);
    store_.note_signed_in(active_slug_, name_);
    return {active_, reply_};
  }

 private:
  SignedInAccount adopt_as_active() {
    const GameAccount account = account_store_add_signed_in(system_, viewer_id_, name_);
    if (account["unsaved"].truthy()) return {account, reply_, true};
    const std::string slug = account_slug_get(account);
    active_account_save(system_, slug);
    store_.note_signed_in(slug, name_, viewer_id_);
    return {py_or(store_.account_by_slug(slug), account), reply_};
  }

  SignedInAccount reach_active() {
    const std::string password = store_.transfer_password_plain(active_slug_);
    if (!password.empty()) return move_here(password);
    const GameAccount account = account_store_add_signed_in(system_, viewer_id_, name_);
    const std::string shown =
        py_str_or(account["label"], name_.empty() ? std::to_string(viewer_id_) : name_);
    fail(kActiveUnreachable,
         fmt::format("Velmor signed in to {0} (Trainer ID {1}), but the active account is {2} and "
                     "it has no Data Link password saved, so Velmor cannot move to it. Save {2}'s "
                     "Data Link password, or switch to {0} on the Accounts page.",
                     shown, viewer_id_, py_str_or_empty(active_["label"])));
  }

  SignedInAccount bring_back_from(std::string_view other_steam_id) {
    const std::string label = account_label_get(active_);
    const std::string moved =
        fmt::format("{} was moved onto the Steam account ending ...{} by a Data Link", label,
                    py_str_tail(other_steam_id, kSteamIdDigitsShown));
    const std::string password = store_.transfer_password_plain(active_slug_);
    if (password.empty()) {
      fail("SEAT_MOVED",
           fmt::format("{}, so this Steam account can no longer open it. Sign in to that Steam "
                       "account, or save {}'s Data Link password so Velmor can bring it back here.",
                       moved, label));
    }
    game::signin_progress_log(moved + " - bringing it back to this Steam account");
    try {
      return move_here(password);
    } catch (const Error& error) {
      fail("SEAT_MOVED", fmt::format("{}, and bringing it back here failed ({}). Sign in to that "
                                     "Steam account to keep running it.",
                                     moved, error.message()));
    }
  }

  SignedInAccount move_here(std::string_view password) {
    game::DataLinkOutcome moved = game::datalink_move(store_, session_, active_slug_,
                                                      viewer_id_get(active_), password, progress_);
    store_.record_seat(moved.viewer_id, session_.steam_key(), true);
    store_.note_signed_in(active_slug_, py_str_or_empty(moved.user_name));
    return {py_or(store_.account_by_slug(active_slug_), active_), std::move(moved.reply)};
  }

  [[noreturn]] void fail(std::string_view code, const std::string& message) {
    store_.note_error(active_slug_, message);
    throw game::SignInError(message, std::string(code));
  }

  AccountSystem& system_;
  GameAccountStore& store_;
  game::GameSession& session_;
  const DynValue& reply_;
  const game::SignInProgress& progress_;
  const i64 viewer_id_;
  const std::string name_;
  const GameAccount active_;
  const std::string active_slug_;
};

GameAccount saved_or_added(AccountSystem& system, i64 viewer_id, std::string_view name) {
  GameAccount saved = system.store.find_by_viewer(viewer_id);
  return saved.is_null() ? account_store_add_signed_in(system, viewer_id, name) : saved;
}

}  // namespace

SignedInAccount account_store_sign_in_sync(AccountSystem& system, game::GameSession& session,
                                           const DynValue& reply,
                                           const game::SignInProgress& progress) {
  return SignInSync(system, session, reply, progress).run();
}

SignedInAccount sign_in_active_account(AccountSystem& system, game::GameSession& session,
                                       const DynValue& reply,
                                       const game::SignInProgress& progress) {
  const i64 viewer_id = session.identity.viewer_id;
  const std::string name = user_info_name(reply);
  GameAccount kept;
  try {
    SignedInAccount reached = account_store_sign_in_sync(system, session, reply, progress);
    system.attention.clear();
    return reached;
  } catch (const game::SignInError& error) {
    if (error.code != kActiveUnreachable) throw;
    kept = saved_or_added(system, viewer_id, name);
    if (const std::string slug = account_slug_get(kept); !slug.empty()) {
      system.store.note_signed_in(slug, name);
    }
    game::signin_progress_log(
        fmt::format("kept the session on {}: {}", account_label_get(kept), error.message()));
  } catch (const game::DataLinkError& error) {
    if (session.identity.viewer_id != viewer_id) throw;
    system.store.note_error(system.store.active_slug_read(), error.message());
    kept = saved_or_added(system, viewer_id, name);
    game::signin_progress_log(
        "the Data Link to the active account was refused; kept the session on " +
        account_label_get(kept));
  }
  system.attention.clear();
  character_rotation_off(system, true);
  return {std::move(kept), reply, true};
}

GameAccount account_store_add_signed_in(AccountSystem& system, i64 viewer_id,
                                        std::string_view trainer_name) {
  try {
    return system.store.account_for_viewer(viewer_id, trainer_name);
  } catch (const GameAccountError&) {
    if (!store_is_full(system.store)) throw;
  }
  system.unsaved.store({viewer_id, std::string(trainer_name)});
  const std::string why = store_full_text(system, viewer_id);
  game::signin_progress_log(why.empty() ? "the account store is full" : why);
  return DynObject{{"slug", ""},
                   {"label", unsaved_account_label(system, viewer_id)},
                   {"viewer_id", viewer_id},
                   {"name", trainer_name},
                   {"unsaved", true}};
}

void active_account_save(AccountSystem& system, std::string_view slug) {
  system.store.active_set(slug);
  if (system.settings.get(kActiveSlugSetting) == slug) return;
  system.settings.set(kActiveSlugSetting, slug);
  system.settings.save();
}

void active_instance_clear(SettingsStore& settings) {
  settings.set(kActiveSlugSetting, "");
  settings.save();
}

std::string store_full_text(const AccountSystem& system, i64 viewer_id) {
  const GameAccountStore& store = system.store;
  if (viewer_id == 0 || !store.find_by_viewer(viewer_id).is_null() || !store_is_full(store)) {
    return "";
  }
  return fmt::format(
      "{} accounts are saved - remove one to add {} (the account Velmor is signed in to) on the "
      "Accounts page.",
      store.account_store_capacity(), unsaved_account_label(system, viewer_id));
}

void character_rotation_off(AccountSystem& system, bool save) {
  constexpr std::string_view kNote =
      "The old trainee queue isn't used any more - Looping picks who trains (Accounts › Training › "
      "Looping).";
  DynValue rotation = system.settings.get("account_rotation");
  if (!rotation["enabled"].truthy()) return;
  rotation.ensure_object().update(
      {{"enabled", false}, {"note", kNote}, {"note_at", system.clock.now()}});
  system.settings.set("account_rotation", std::move(rotation));
  if (save) system.settings.save();
  if (system.dashboard_notice) system.dashboard_notice(kNote);
}

std::string user_info_name(const DynValue& reply) {
  return py_str_or_empty(reply["data"]["user_info"]["name"]);
}

DynValue datalink_notice_build(const AccountSystem& system, i64 viewer_id) {
  if (viewer_id == 0) return nullptr;
  const std::string full = store_full_text(system, viewer_id);
  DynValue notice = data_link_state(system.store, viewer_id);
  if (notice.is_null()) {
    if (full.empty() || !system.store.account_store_active().is_null()) return nullptr;
    return DynObject{{"cause", "ACCOUNTS_FULL"},
                     {"message", full},
                     {"detail", full},
                     {"accounts_full", full},
                     {"active_slug", ""},
                     {"active_label", ""},
                     {"active_has_password", false},
                     {"session_slug", ""},
                     {"session_label", unsaved_account_label(system, viewer_id)},
                     {"session_viewer_id", viewer_id},
                     {"session_holds_seat", system.store.seat_viewer_id_read() == viewer_id}};
  }
  if (!full.empty()) notice.set("message", full + " " + notice["message"].text());
  DynObject& members = notice.ensure_object();
  DynObject ordered;
  for (auto& [key, value] : members) {
    ordered.set(key, std::move(value));
    if (key == "detail") ordered.set("accounts_full", full);
  }
  return ordered;
}

std::optional<std::string> signed_in_start_block_reason(AccountSystem& system) {
  const i64 viewer_id = system.game.client.session_viewer_id_publish();
  DynValue state = data_link_state(system.store, viewer_id);
  if (std::string full = store_full_text(system, viewer_id); !full.empty()) {
    if (state.is_null()) {
      state = DynObject{{"cause", "ACCOUNTS_FULL"},
                        {"session_label", unsaved_account_label(system, viewer_id)}};
    }
    state.set("accounts_full", std::move(full));
  }
  return game::start_block_reason(state);
}

}  // namespace velmor::accounts
