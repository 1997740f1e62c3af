// The accounts that the Solvane reroller has made, as its database holds them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/secrets/secret_sealer.h"

namespace velmor::data {
class Database;
}

namespace velmor::accounts {

struct RerollerCard {
  std::string kind;
  i64 card_id = 0;
  i64 copies = 1;
  bool any_new = false;
};

// At most one of the two is there.
struct RerollerPassword {
  std::optional<std::string> plain{};
  std::optional<std::string> problem{};  // Why the stored one cannot be used.
};

struct RerollerAccount {
  std::string region;
  i64 viewer_id = 0;
  std::string name;
  double created_at = 0;
  i64 pull_count = 0;
  i64 jewels_spent = 0;
  i64 sex = 0;
  bool incomplete = false;
  RerollerPassword transfer_password;
  std::optional<std::string> status{};  // Of an account that the reroller has secured.
  std::vector<RerollerCard> cards{};
};

// Its message is for the user.
class RerollerReadError : public Error {
 public:
  explicit RerollerReadError(std::string message)
      : Error("RerollerReadError", std::move(message)) {}
};

// Newest first. It makes do with whichever columns the reroller's version has. Throws
// RerollerReadError for a database of another kind or a later version, or the database's error.
std::vector<RerollerAccount> reroller_accounts_read(const data::Database& database,
                                                    const game::SecretSealer& sealer);

}  // namespace velmor::accounts
