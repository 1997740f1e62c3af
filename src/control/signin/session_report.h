// What the dashboard is told of the game session. Both may sign in again when it has expired.
#pragma once

#include "control/signin/sign_in_host.h"

namespace velmor::control {

// The home data with the newest "account", "selection" and "signin_attention"; without a session,
// {success, signing_in, signin_problem}.
DynValue session_report(SignInHost& host);

// Everything that helps to see why signing in fails, and nothing secret.
DynValue login_diagnostics(SignInHost& host, std::string_view profile_name);

}  // namespace velmor::control
