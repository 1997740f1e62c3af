/*
 * Reads single members of a saved account leniently and builds the labels that tell accounts
 * apart.
 */
#include "accounts/store/game_account.h"

#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::accounts {

i64 viewer_id_get(const GameAccount& account) { return quiet_int(account["viewer_id"]); }

std::string account_slug_get(const GameAccount& account) {
  return py_str_or_empty(account["slug"]);
}

std::string account_label_get(const GameAccount& account, std::string_view fallback) {
  // py_or passes over an empty label too, so an account with label "" is shown by its slug.
  return py_str_or(py_or(account["label"], account["slug"]), fallback);
}

bool has_transfer_password(const GameAccount& account) {
  // The stored value is not opened here, so this cannot tell a right password from a wrong one.
  return account["transfer_password"].truthy();
}

std::string account_label_key(const DynValue& label) { return to_lower(py_str_stripped(label)); }

std::string default_account_label(i64 viewer_id) { return fmt::format("Trainer {}", viewer_id); }

std::string label_with_id_tail(std::string_view label, i64 viewer_id) {
  constexpr size_t kDigitsShown = 4;
  // For "Rin" and id 123456789 this gives "Rin (6789)".
  return fmt::format("{} ({})", label, py_str_tail(std::to_string(viewer_id), kDigitsShown));
}

}  // namespace velmor::accounts
