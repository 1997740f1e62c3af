// Data Link, the game's way of moving an account onto the device that knows its Trainer ID and its
// transfer password. Failures throw DataLinkError.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "game/client/game_session.h"
#include "game/signin/seat_accounts.h"
#include "game/signin/sign_in_errors.h"

namespace velmor::game {

using SignInProgress = std::function<void(std::string_view text)>;
// "[SIGNIN] <text>"
void signin_progress_log(std::string_view text);

struct DataLinkLookup {
  DynValue name;
  DynValue request_user_name;
  i64 target_viewer_id = 0;
};

struct DataLinkOutcome {
  DynValue user_name;
  DynValue reply;  // Of the sign-in that followed.
  i64 viewer_id = 0;
};

// Checks the pair without moving anything.
DataLinkLookup get_by_transition_code(GameSession& session, i64 viewer_id,
                                      std::string_view password);

// Moves the account onto the session's device and signs in to it. An error of that sign-in passes
// unchanged, with the session already the account's.
DataLinkOutcome chain_by_transition_code(GameSession& session, i64 viewer_id,
                                         std::string_view password,
                                         const SignInProgress& progress = signin_progress_log);

// Likewise for a saved account, whose hold after refusals is respected and kept up to date.
DataLinkOutcome datalink_move(SeatAccounts& accounts, GameSession& session, std::string_view slug,
                              i64 viewer_id, std::string_view password,
                              const SignInProgress& progress = signin_progress_log);

}  // namespace velmor::game
