// The home data: everything that the dashboard shows of the signed-in account.
#pragma once

#include "accounts/home/dashboard_state.h"
#include "data/lookup/game_data_lookup.h"
#include "platform/files.h"

namespace velmor::game {
struct GameSession;
}

namespace velmor::accounts {

struct HomeDataContext {
  data::GameDataLookup lookup;
  Path master_mdb;
};

// {success, account, razo (the trainees), supports, decks, parents (each a RosterEntry), selection,
// support_hints}, from the reply of the account load and the game's veteran list. Its requests are
// not paced, and the caller holds the client's lock. "account" is null in this form.
DynValue home_data_build(game::GameSession& session, const DynValue& load_reply,
                         const DynValue& selection, const HomeDataContext& context);

// The full form, which also asks for the story event (kept in the session) and the running career,
// and refills the cache, home data and all. When it fails, the cache keeps what was done until
// then.
void home_data_build_into(HomeCache& cache, game::GameSession& session, const DynValue& load_reply,
                          const HomeDataContext& context);

}  // namespace velmor::accounts
