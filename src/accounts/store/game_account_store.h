// The profile's saved game accounts. Safe to use from any thread: a look-up reads the file anew and
// never fails, and a change holds one lock from its read to its write.
#pragma once

#include <functional>
#include <mutex>

#include "accounts/store/account_save.h"
#include "game/secrets/secret_sealer.h"
#include "game/signin/seat_accounts.h"
#include "platform/files.h"

namespace velmor {
class Clock;
}

namespace velmor::accounts {

// How many accounts this build lists and runs. Any beyond them stay in the file.
inline constexpr size_t kAccountCap = 12;

class GameAccountStore final : public game::SeatAccounts {
 public:
  GameAccountStore(const Path& data_folder, const game::SecretSealer& sealer, Clock& clock,
                   size_t capacity = kAccountCap);

  size_t account_store_capacity() const { return capacity_; }
  // Those beyond the capacity included.
  size_t stored_account_count() const;

  // Look-ups. A GameAccount is null when there is none.
  GameAccountsDoc game_accounts_snapshot() const;
  std::vector<GameAccount> accounts_list_read() const;
  GameAccount account_by_slug(std::string_view slug) const;
  GameAccount find_by_viewer(i64 viewer_id) const;
  GameAccount account_store_active() const;
  std::string active_slug_read() const;
  // Empty when no account has the id; the active account's without a positive id.
  std::string account_slug_for_viewer(i64 viewer_id) const;
  // Null when the account has none yet.
  DynValue account_overlay_read(std::string_view slug) const;
  DynObject account_social_read(std::string_view slug) const;
  i64 seat_viewer_id_read() const;
  // Another Steam account that seats this game account; empty when there is none.
  std::string other_seat_steam_id(i64 viewer_id, std::string_view steam_id) const;

  // Changes that throw GameAccountError, with the file as it was.
  GameAccount account_upsert(AccountSaveInput input);
  // The saved account of that id with its name brought up to date, or a new one.
  GameAccount account_for_viewer(i64 viewer_id, std::string_view trainer_name);
  // The empty slug clears the choice.
  void active_set(std::string_view slug);
  // Answers the merged settings; nothing when there is no such account.
  std::optional<DynObject> account_social_merge(std::string_view slug, const DynObject& changes);
  // Any other change. Nothing is written when `edit` answers false; answers whether it was.
  bool change(const std::function<bool(GameAccountsDoc&)>& edit);
  // An empty name, and an id that is 0 or another account's, leave the stored ones.
  void record_sign_in(std::string_view slug, std::string_view trainer_name, i64 viewer_id = 0);

  // Notes, which only log a failure.
  void note_signed_in(std::string_view slug, std::string_view trainer_name, i64 viewer_id = 0);
  // Keeps the account's own members of the settings; answers whether the account is there. A store
  // that cannot be read or written throws GameAccountError, since those settings would be lost.
  bool save_overlay(std::string_view slug, const DynValue& settings);

  std::optional<game::SeatAccount> active_account() override;
  std::vector<game::SeatAccount> saved_accounts() override;
  std::string transfer_password_plain(std::string_view slug) override;
  void note_error(std::string_view slug, std::string_view text) override;
  void record_seat(i64 viewer_id, std::string_view steam_id, bool moved) override;
  double empty_seat_wait(std::string_view steam_id) override;
  void note_empty_seat(std::string_view steam_id) override;
  void clear_empty_seat(std::string_view steam_id) override;
  std::optional<std::string> datalink_refusal_text(std::string_view slug) override;
  void note_datalink_refused(std::string_view slug) override;
  void clear_datalink_refused(std::string_view slug) override;

 private:
  DynValue game_accounts_read() const;
  GameAccountsDoc game_accounts_read_for_change() const;
  void game_accounts_write(const GameAccountsDoc& doc) const;
  bool change_account(std::string_view slug, const std::function<void(GameAccount&)>& edit);

  const Path path_;
  const game::SecretSealer sealer_;
  Clock& clock_;
  const size_t capacity_;
  std::mutex changing_;
};

// The refusals for an account that the store does not hold, and for one without a Data Link
// password to reach it with.
std::string no_such_account_text(std::string_view slug);
std::string no_password_text(std::string_view label);

}  // namespace velmor::accounts
