// Adding several accounts at once: lines pasted by the user, or accounts that the Solvane reroller
// made. Either way each account may first be checked with the game, and one that cannot be saved
// does not stop the others.
#pragma once

#include "control/signin/sign_in_host.h"

namespace velmor::control {

// One line per account: label (optional), Trainer ID, Data Link password. Answers {success,
// results, created, cap, detail}.
DynObject accounts_import_request(SignInHost& host, std::string_view text, bool verify);

// What the reroller has, and which of its accounts can be taken over. `folder` may name another
// place than the usual ones.
DynObject solvane_scan_build(SignInHost& host, std::string_view folder);
// Imports the accounts of the scan whose "key" is among `keys`.
DynObject solvane_import_request(SignInHost& host, std::string_view folder, const DynArray& keys,
                                 bool verify);

}  // namespace velmor::control
