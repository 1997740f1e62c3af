// Moves the sign-in data that older versions kept in the clear, or scattered, into today's stores.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace velmor::accounts {

struct AccountSystem;

// Logs and answers one note for each thing done. What cannot be moved stays for the next start.
// `token_folders` may hold plain Steam refresh tokens.
std::vector<std::string> sign_in_migration(AccountSystem& system,
                                           const std::vector<Path>& token_folders);

}  // namespace velmor::accounts
