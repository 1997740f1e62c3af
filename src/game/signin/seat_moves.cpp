#include "game/signin/seat_moves.h"

#include <fmt/core.h>

#include <algorithm>

#include "game/signin/data_link.h"
#include "game/signin/seat_device.h"
#include "game/signin/signup.h"
#include "game/steam/steam_context.h"

namespace velmor::game {
namespace {

struct Candidate {
  std::string slug;
  i64 viewer_id;
  std::string password;
};

std::vector<SeatAccount> active_first(SeatAccounts& accounts) {
  auto all = accounts.saved_accounts();
  if (auto active = accounts.active_account()) all.insert(all.begin(), std::move(*active));
  return all;
}

std::optional<Candidate> datalink_candidate(SeatAccounts& accounts, i64 excluded_viewer_id = 0) {
  for (const auto& [slug, label, viewer_id] : active_first(accounts)) {
    if (viewer_id <= 0 || viewer_id == excluded_viewer_id || slug.empty()) continue;
    std::string password = accounts.transfer_password_plain(slug);
    if (!password.empty()) return Candidate{slug, viewer_id, std::move(password)};
  }
  return std::nullopt;
}

void record_seat(const SignInContext& context, const GameSession& session, bool moved) {
  context.accounts.clear_empty_seat(session.steam_key());
  context.steam.store.steam_owns_global_mark();
  context.accounts.record_seat(session.identity.viewer_id, session.steam_key(), moved);
}

// The seat is recorded as soon as the game has moved the account, even if signing in to it fails.
DynValue move_onto_seat(const SignInContext& context, GameSession& session,
                        const Candidate& candidate) {
  const auto keep = [&] {
    seat_device_keep(session);
    record_seat(context, session, /*moved=*/true);
  };
  try {
    DynValue reply = datalink_move(context.accounts, session, candidate.slug, candidate.viewer_id,
                                   candidate.password)
                         .reply;
    keep();
    return reply;
  } catch (const Error&) {
    if (session.identity.viewer_id == candidate.viewer_id) keep();
    throw;
  }
}

// Without an active account, any saved one will do.
bool is_welcome(SeatAccounts& accounts, i64 viewer_id) {
  return !accounts.active_account() &&
         std::ranges::count(accounts.saved_accounts(), viewer_id, &SeatAccount::viewer_id) > 0;
}

}  // namespace

ReturnPath datalink_plan(SeatAccounts& accounts) {
  if (const auto candidate = datalink_candidate(accounts)) {
    const auto hold = accounts.datalink_refusal_text(candidate->slug);
    return {hold ? ReturnPath::Kind::PasswordHeld : ReturnPath::Kind::Recovery, hold.value_or("")};
  }
  const auto all = active_first(accounts);
  return {ReturnPath::Kind::NoPassword, all.empty() ? "" : all.front().label};
}

DynValue seat_held_signed_in(const SignInContext& context, GameSession& session, DynValue reply) {
  record_seat(context, session, /*moved=*/false);
  signin_progress_log(
      fmt::format("signed in to the account this Steam account holds (Trainer ID {})",
                  viewer_id_masked(session.identity.viewer_id)));
  return reply;
}

DynValue seat_new_device_opened(const SignInContext& context, GameSession& session,
                                DynValue reply) {
  const i64 opened = session.identity.viewer_id;
  const auto candidate = datalink_candidate(context.accounts);
  if (!candidate || candidate->viewer_id == opened || is_welcome(context.accounts, opened)) {
    return seat_held_signed_in(context, session, std::move(reply));
  }
  signin_progress_log(fmt::format(
      "the new device opened Trainer ID {0}, not {1} - moving {1} onto it through Data Link",
      viewer_id_masked(opened), viewer_id_masked(candidate->viewer_id)));
  try {
    return move_onto_seat(context, session, *candidate);
  } catch (const Error& error) {
    if (session.identity.viewer_id != opened) {
      context.accounts.note_error(candidate->slug, error.message());
      throw;
    }
    signin_progress_log(fmt::format(
        "the Data Link back was not made ({}) - kept the session on the account the new device "
        "opened",
        error.what()));
    return seat_held_signed_in(context, session, std::move(reply));
  }
}

DynValue seat_move_blank(const SignInContext& context, GameSession& session,
                         const EmptySeatError& blank) {
  const auto candidate = datalink_candidate(context.accounts, session.identity.viewer_id);
  if (!candidate) {
    blank_device_keep(session);
    context.accounts.note_empty_seat(session.steam_key());
    throw blank;
  }
  signin_progress_log(fmt::format(
      "the Steam seat holds a blank account - moving Trainer ID {} onto it through Data Link",
      viewer_id_masked(candidate->viewer_id)));
  try {
    return move_onto_seat(context, session, *candidate);
  } catch (const Error& error) {
    if (session.identity.viewer_id != candidate->viewer_id) blank_device_keep(session);
    context.accounts.note_error(candidate->slug, error.message());
    throw;
  }
}

}  // namespace velmor::game
