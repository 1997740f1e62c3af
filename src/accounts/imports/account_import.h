// Saving a batch of accounts that were pasted, or picked from the reroller's database.
#pragma once

#include <functional>
#include <span>

#include "accounts/store/game_account_store.h"

namespace velmor::accounts {

// In an entry, stands for "no password given".
inline constexpr std::string_view kNoTransferPassword = "***";

struct ImportEntry {
  u64 line = 0;  // How the user knows the entry.
  i64 viewer_id = 0;
  std::string transfer_password{};
  std::string label{};
};

// An entry that was refused before the import.
struct ImportRejection {
  u64 line = 0;
  std::string reason;
};

// Asks the game whether the password opens the account, and answers the trainer name. Throws the
// refusal.
using AccountGameCheck = std::function<std::string(i64 viewer_id, std::string_view password)>;

struct ImportOutcome {
  // One for each entry and rejection, by line: {line, ok, viewer_id, slug, label, verified} or
  // {line, ok, viewer_id?, error}.
  DynArray results;
  std::vector<std::string> saved_slugs;
};

// An entry that cannot be saved does not stop the others. Throws GameAccountError only when a
// checked account's sign-in cannot be recorded. `game_check` may be empty.
ImportOutcome accounts_import_apply(GameAccountStore& store, std::span<const ImportEntry> entries,
                                    std::span<const ImportRejection> rejections,
                                    const AccountGameCheck& game_check = {});

}  // namespace velmor::accounts
