// The profile's saved Steam sign-in: one account with its secrets sealed, and the refresh tokens
// kept for other accounts ("orphans").
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/time/clock.h"
#include "core/value/dyn_value.h"
#include "game/secrets/secret_sealer.h"

namespace velmor::game {

struct SteamAccount {
  std::string username;
  std::string password;
  std::string shared_secret;
  std::string refresh_token;
  std::string steam_id;
  DynValue updated_at = 0;
  bool owns_global = false;
  bool owns_jp = false;

  bool has_password_login() const { return !username.empty() && !password.empty(); }
  bool has_credentials() const { return !refresh_token.empty() || has_password_login(); }
};

// A change throws, with the file as it was, when the file cannot be read or written or a secret
// cannot be sealed.
class SteamStore {
 public:
  SteamStore(const Path& data_folder, const SecretSealer& sealer, Clock& clock);

  const Path& path() const { return path_; }

  // Never fails: what cannot be read or opened is empty.
  SteamAccount account() const;
  // The seconds until the saved refresh token expires; negative once it has.
  std::optional<double> steam_token_expiry() const;

  // The stored object, secrets still sealed. Throws SteamLoginError.
  DynValue steam_session_read() const;
  // Sets these members; the four secret ones are given in plain.
  void steam_session_update(const DynObject& updates);
  // Reads, edits and saves under the file's lock, unless `edit` answers false.
  void steam_session_edit(const std::function<bool(DynValue&)>& edit);

  // Removes the file, and with it the account and the orphans.
  void steam_session_delete();

  // Keeps the refresh token that a sign-in got before a later step failed; false without one.
  bool steam_session_keep(std::string_view helper_output, std::string_view username);
  // Fills in what is missing for this account; false when nothing is, or another one is saved.
  bool steam_credentials_fill(std::string_view username, std::string_view password,
                              std::string_view shared_secret);
  // Never fails: the mark is tried again after the next sign-in.
  void steam_owns_global_mark();

  std::string orphan_refresh_token(std::string_view username) const;
  // An earlier token of that account stays.
  void orphan_refresh_keep(std::string_view username, std::string_view token);
  void steam_orphan_refresh_forget(std::string_view username);

 private:
  Path path_;
  SecretSealer sealer_;
  Clock& clock_;
  std::mutex file_mutex_;
};

// Without regard to letter case and surrounding blanks.
bool steam_username_equal(std::string_view a, std::string_view b);
// Likewise, and an empty name matches any.
bool names_match_loose(std::string_view a, std::string_view b);
std::string orphan_key(std::string_view username);
// The plain "<username>_refresh.txt" files that older versions left in the folder.
constexpr std::string_view kLegacyRefreshFileSuffix = "_refresh.txt";
std::vector<Path> legacy_refresh_files(const Path& folder);

}  // namespace velmor::game
