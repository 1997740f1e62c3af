// After the ladder: recording what the seat holds, and bringing a saved account onto it by Data
// Link when that is a blank or a strange one. Each answers the reply of the last account load.
#pragma once

#include "game/signin/sign_in_context.h"
#include "game/signin/sign_in_errors.h"

namespace velmor::game {

// Whether a saved account could be brought back, should a signup land on a blank one.
ReturnPath datalink_plan(SeatAccounts& accounts);

// The sign-in reached the account that the Steam account holds.
DynValue seat_held_signed_in(const SignInContext& context, GameSession& session, DynValue reply);
// A recovery signup opened some account, perhaps not the one that was expected.
DynValue seat_new_device_opened(const SignInContext& context, GameSession& session, DynValue reply);
// Throws `blank` when no saved account can be brought over.
DynValue seat_move_blank(const SignInContext& context, GameSession& session,
                         const EmptySeatError& blank);

}  // namespace velmor::game
