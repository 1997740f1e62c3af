// The naming rules of a saved account: its Trainer ID, its label and its slug.
#pragma once

#include <optional>

#include "accounts/store/accounts_doc.h"
#include "core/error.h"

namespace velmor::accounts {

// A refusal or a failure of the account store, in words for the user.
class GameAccountError : public Error {
 public:
  explicit GameAccountError(std::string message) : Error("GameAccountError", std::move(message)) {}
};

struct AccountSaveInput {
  // In plain. Without one the stored password stays; the empty text removes it.
  std::optional<std::string> transfer_password{};
  std::string name{};  // The slug of the account to change or to make; empty for a new one.
  std::string label{};
  std::string region{};  // Empty for the default.
  i64 viewer_id = 0;
  std::optional<std::string> trainer_name{};  // As the game reported it.
};

// Throws GameAccountError for a number that cannot be a Trainer ID.
void trainer_id_check(i64 viewer_id);

// Changes the account that `input` names, or adds one, and answers it. The password must be in its
// stored form by now. Throws GameAccountError before anything is changed.
GameAccount& account_save_apply(GameAccountsDoc& doc, const AccountSaveInput& input, i64 now);

// Answers whether the account had a refusal of its Data Link password on record.
bool datalink_refusal_clear(GameAccount& account);

std::string account_slug_from_label(std::string_view label);

}  // namespace velmor::accounts
