// The sign-in at launch, with what the last run saved. It leaves to the user only what needs them.
#pragma once

#include "control/signin/sign_in_host.h"

namespace velmor::control {

// Every outcome becomes log output and a sign-in status; nothing is thrown. Run it on a thread of
// its own that holds a WorkKind::BootSignIn registration.
void boot_signin_run(SignInHost& host);

}  // namespace velmor::control
