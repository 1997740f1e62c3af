#include "game/signin/sign_in_flow.h"

#include "core/log/log.h"
#include "core/value/value.h"
#include "game/signin/saved_sign_in.h"
#include "game/signin/seat_device.h"
#include "game/signin/seat_moves.h"
#include "game/signin/session_heal.h"
#include "game/steam/steam_session.h"

namespace velmor::game {
namespace {

using Reopened = SignInState::Reopened;

constexpr Logger kLog("flows");

SignInError no_steam() {
  return {
      "No Steam account is signed in yet. Sign in to Steam once - Velmor keeps the session after "
      "that.",
      "NO_STEAM"};
}

void empty_seat_check(SeatAccounts& accounts, std::string_view steam_id) {
  const double seconds = accounts.empty_seat_wait(steam_id);
  if (seconds <= 0) return;
  throw SignInError(
      fmt::format(
          "This Steam account has no Umamusume account on it yet, so every sign-in attempt makes "
          "the game create a new blank account - Velmor won't try it again for {} min. To fix it, "
          "add your account on the Accounts page with its Trainer ID and Data Link password, then "
          "press Start - that lifts this wait, and Velmor moves the account onto this Steam "
          "account "
          "through Data Link, as the game does. If that does not help, check that Settings > Game "
          "version matches the version on the game's title screen (a version the server does not "
          "know also gets a blank account).",
          saturating_int(seconds / 60 + 1)),
      "EMPTY_SEAT");
}

DynValue saved_fields(const SignInContext& context) {
  return saved_session_fields(auth_state_path(context.services.data_folder),
                              context.services.sealer);
}

std::unique_ptr<GameSession> session_make(const SignInContext& context, DynValue fields,
                                          const SteamTicket& ticket) {
  for (const auto* key :
       {"device_name", "graphics_device_name", "platform_os_version", "ip_address"}) {
    if (const DynValue* value = context.settings.find(key)) fields.set(key, *value);
  }
  // It seeds the device id of an install that has none pinned yet.
  fields.set("steam_password_seed", context.steam.store.account().password);

  auto session = std::make_unique<GameSession>(context.services, fields);
  session->identity.take_ticket(ticket);
  session->sign_in.return_path = datalink_plan(context.accounts);
  return session;
}

SteamTicket ticket_choose(const SignInContext& context, const DynValue& fields, bool reuse_saved) {
  const SteamTicket saved{py_str_or_empty(fields["steam_id"]),
                          py_str_or_empty(fields["steam_session_ticket"])};
  if (saved.complete() &&
      (reuse_saved || context.steam.cooldown.login_cooldown_check().seconds_left > 0)) {
    kLog.info("Using saved Steam session (no new Steam logon)");
    return saved;
  }
  if (context.steam.store.account().has_credentials()) return steam_ticket_fresh(context.steam);
  if (!saved.complete()) throw no_steam();
  return saved;
}

DynValue sign_in_saved_device(const SignInContext& context, GameSession& session) {
  DynValue reply;
  try {
    reply = session_reauth(session);
  } catch (const EmptySeatError& blank) {
    if (session.sign_in.recovery_signup) return seat_move_blank(context, session, blank);
    context.accounts.note_empty_seat(session.steam_key());
    throw;
  }
  if (!reply.truthy()) throw SignInError("The game did not answer the sign-in.", "FAILED");
  if (session.sign_in.recovery_signup) {
    return seat_new_device_opened(context, session, std::move(reply));
  }
  context.steam.store.steam_owns_global_mark();
  if (session.sign_in.identity_published) {
    context.accounts.record_seat(session.identity.viewer_id, session.steam_key(), /*moved=*/false);
  }
  return reply;
}

// A seat that was found blank is left alone, unless there is a device or an account to try.
void leave_empty_seat_alone(const SignInContext& context, std::string_view steam_id) {
  if (datalink_plan(context.accounts).kind == ReturnPath::Kind::NoPassword &&
      !seat_device_read(context.services, steam_id, SeatSlot::Kept)) {
    empty_seat_check(context.accounts, steam_id);
  }
}

// Puts the best device there is into the session, and answers which that was.
Reopened choose_device(GameSession& session) {
  for (const auto slot : {SeatSlot::Kept, SeatSlot::Blank}) {
    const auto device = seat_device_read(session.services, session.steam_key(), slot);
    if (!device) continue;
    const bool kept = slot == SeatSlot::Kept;
    session.identity.udid = device->udid;
    session.identity.viewer_id = device->viewer_id;
    session.identity.auth_key = device->auth_key;
    if (!session.identity.has_complete_device()) {
      throw runtime_error(
          fmt::format("No Steam ticket to reopen the {} device with.", kept ? "kept" : "blank"));
    }
    kLog.info("[SEAT-DEVICE] reopening {} (no signup)",
              kept ? "the device kept for this Steam account"
                   : "this Steam account's blank device to Data Link a saved account onto it");
    return kept ? Reopened::KeptDevice : Reopened::BlankDevice;
  }
  session.identity.become_new_device();
  return Reopened::Nothing;
}

DynValue sign_in_seat_device(const SignInContext& context, GameSession& session) {
  const Reopened reopened = choose_device(session);
  session.sign_in.reopened = reopened;
  DynValue reply;
  try {
    reply = session_reauth(session);
  } catch (const EmptySeatError& blank) {
    return seat_move_blank(context, session, blank);
  } catch (const GameApiError& error) {
    if (reopened == Reopened::BlankDevice && error.result_code()) {
      seat_device_forget(context.services, session.steam_key(), SeatSlot::Blank);
    }
    throw;
  }
  return session.sign_in.recovery_signup
             ? seat_new_device_opened(context, session, std::move(reply))
             : seat_held_signed_in(context, session, std::move(reply));
}

}  // namespace

SignedIn sign_in_flow(const SignInContext& context, bool reuse_saved_ticket,
                      const std::optional<SteamTicket>& ticket) {
  const DynValue fields = saved_fields(context);
  const SteamAccount account = context.steam.store.account();
  if (!saved_session_usable(fields)) {
    if (!ticket && !account.has_credentials()) throw no_steam();
    return seat_device_reopen(context, ticket);
  }
  empty_seat_check(context.accounts, py_str_or(fields["steam_id"], account.steam_id));

  auto session = session_make(
      context, fields, ticket ? *ticket : ticket_choose(context, fields, reuse_saved_ticket));
  DynValue reply = sign_in_saved_device(context, *session);
  return {std::move(session), std::move(reply)};
}

SignedIn seat_device_reopen(const SignInContext& context,
                            const std::optional<SteamTicket>& ticket) {
  leave_empty_seat_alone(context, context.steam.store.account().steam_id);
  const SteamTicket presented = ticket ? *ticket : steam_ticket_fresh(context.steam);
  leave_empty_seat_alone(context, presented.steam_id);

  const DynValue saved = saved_fields(context);
  auto session = session_make(
      context, DynObject{{"device_id", saved["device_id"]}, {"res_ver", saved["res_ver"]}},
      presented);
  DynValue reply = sign_in_seat_device(context, *session);
  return {std::move(session), std::move(reply)};
}

}  // namespace velmor::game
