// The content of the accounts file: the saved game accounts, and which Steam account seats which.
#pragma once

#include <optional>
#include <vector>

#include "accounts/store/game_account.h"

namespace velmor::accounts {

// The first three members stay of whatever kind the file had; their readers take any.
struct GameAccountsDoc {
  DynValue version = 1;
  DynValue active = "";         // A slug.
  DynValue seat_viewer_id = 0;  // Of the seat that was recorded last.
  DynObject seat_by_steam;      // Steam id -> the viewer id that it seats.
  DynObject empty_seats;        // Steam id -> until when its seat counts as blank.
  std::vector<GameAccount> accounts;

  DynValue to_value() const;
};

// Repairs instead of failing. With a limit, the accounts beyond it are left out.
GameAccountsDoc accounts_doc_normalize(const DynValue& stored,
                                       std::optional<size_t> limit = std::nullopt);

// The first account with that slug, or nullptr.
const GameAccount* account_find_by_slug(const GameAccountsDoc& doc, std::string_view slug);
GameAccount* account_find_by_slug(GameAccountsDoc& doc, std::string_view slug);

// The first account with that viewer id, or nullptr; always nullptr for an id below 1.
const GameAccount* account_find_by_viewer(const GameAccountsDoc& doc, i64 viewer_id);

// Empty unless it names a saved account.
std::string active_account_slug(const GameAccountsDoc& doc);
// The account that the active slug names, or nullptr.
const GameAccount* active_account_of(const GameAccountsDoc& doc);

}  // namespace velmor::accounts
