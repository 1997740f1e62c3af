// Signing in again without the user, when the game has ended the session in the middle of a run.
#pragma once

#include <optional>

#include "accounts/account_system.h"

namespace velmor::accounts {

// Used by one thread.
class ResignRecord {
 public:
  // Gets each line that the user should hear of; `failed` when they have to act on it.
  using Notify = std::function<void(std::string_view text, bool failed)>;

  explicit ResignRecord(AccountSystem& system, Notify needs_attention = {})
      : system_(system), needs_attention_(std::move(needs_attention)) {}

  // One attempt; answers whether it went through.
  bool resign_after_expiry();
  // Installs the session of that attempt in the client, and answers the reply of its account load.
  std::optional<DynValue> take_resign_result();
  // How long to wait before the next attempt; 0 when waiting will not help.
  double resign_backoff_seconds() const;

 private:
  void report(std::string_view text, bool failed) const;

  AccountSystem& system_;
  Notify needs_attention_;
  std::optional<game::SignedIn> staged_;
  bool transient_ = false;
};

// Signs the current session's device in again. Answers what to tell the user when that fails.
std::optional<std::string> empty_account_guard(game::GameClient& client);

}  // namespace velmor::accounts
