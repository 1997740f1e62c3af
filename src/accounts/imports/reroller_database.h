// Reading the Solvane reroller's database while the reroller may be writing to it.
#pragma once

#include "accounts/imports/reroller_accounts.h"

namespace velmor {
class Clock;
}

namespace velmor::accounts {

inline constexpr std::string_view kRerollerDatabaseName = "reroller.sqlite";

// Reads a private copy, made in a folder of its own inside `temporary_folder` and removed again;
// the reroller's files are never written. Throws RerollerReadError.
std::vector<RerollerAccount> reroller_db_open(const Path& database,
                                              const game::SecretSealer& sealer,
                                              const Path& temporary_folder, Clock& clock);

// A file that is there, and is no link.
bool is_plain_file(const Path& path);

}  // namespace velmor::accounts
