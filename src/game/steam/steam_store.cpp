#include "game/steam/steam_store.h"

#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/encoding.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "game/secrets/state_file.h"
#include "game/steam/helper_result.h"
#include "game/steam/steam_errors.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("steam_session");
constexpr std::string_view kOrphans = "orphan_refresh";

bool is_secret_member(std::string_view name) {
  return is_one_of(name, "username", "password", "shared_secret", "refresh_token");
}

// The claims of a JSON Web Token; null for any other text.
DynValue token_claims(std::string_view token) {
  const auto parts = split(token, ".");
  if (parts.size() != 3) return nullptr;
  std::string encoded = replace_all(replace_all(parts[1], "-", "+"), "_", "/");
  encoded.append((4 - encoded.size() % 4) % 4, '=');
  const auto claims = attempt([&] { return base64_decode_text(encoded); });
  return try_json_loads(without_bom(claims.value_or("")));
}

}  // namespace

SteamStore::SteamStore(const Path& data_folder, const SecretSealer& sealer, Clock& clock)
    : path_(data_folder / "steam_login.json"), sealer_(sealer), clock_(clock) {}

DynValue SteamStore::steam_session_read() const {
  try {
    DynValue saved = safe_json_read(path_, clock_);
    saved.ensure_object();
    return saved;
  } catch (const Error& error) {
    throw SteamLoginError(
        fmt::format("The saved Steam sign-in could not be read ({}) - nothing was "
                    "changed. Try again in a moment.",
                    error.what()),
        "FAILED");
  }
}

SteamAccount SteamStore::account() const {
  const DynValue saved = attempt([&] { return steam_session_read(); }).value_or(nullptr);
  const auto secret = [&](std::string_view key) {
    return sealer_.stored_secret_open(py_str_or_empty(saved[key]));
  };
  return {.username = secret("username"),
          .password = secret("password"),
          .shared_secret = secret("shared_secret"),
          .refresh_token = secret("refresh_token"),
          .steam_id = py_str_or_empty(saved["steam_id"]),
          .updated_at = py_or(saved["updated_at"], 0),
          .owns_global = saved["owns_global"].truthy(),
          .owns_jp = saved["owns_jp"].truthy()};
}

std::optional<double> SteamStore::steam_token_expiry() const {
  const auto expires = try_float(token_claims(account().refresh_token)["exp"]);
  return expires ? std::optional(*expires - clock_.now()) : std::nullopt;
}

void SteamStore::steam_session_edit(const std::function<bool(DynValue&)>& edit) {
  const std::lock_guard lock(file_mutex_);
  DynValue saved = steam_session_read();
  try {
    if (edit(saved)) write_json_file(path_, saved, {.indent = 2, .ensure_ascii = true});
  } catch (const Error& error) {
    throw steam_failure(fmt::format("could not save the Steam sign-in: {}", error.what()));
  }
}

void SteamStore::steam_session_update(const DynObject& updates) {
  steam_session_edit([&](DynValue& saved) {
    // Secrets that older versions left unsealed are sealed with the first change.
    for (auto& [name, value] : saved.ensure_object()) {
      if (is_secret_member(name) && !is_sealed_secret(value.text())) {
        value = sealer_.stored_secret_seal(py_str_or_empty(value));
      }
    }
    for (const auto& [name, value] : updates) {
      saved.set(name, is_secret_member(name) ? sealer_.seal(py_str_or_empty(value)) : value);
    }
    saved.set("updated_at", saturating_int(clock_.now()));
    return true;
  });
}

void SteamStore::steam_session_delete() {
  const std::lock_guard lock(file_mutex_);
  platform::remove_file(path_);
  kLog.info("Steam sign-in forgotten on this profile.");
}

bool SteamStore::steam_session_keep(std::string_view helper_output, std::string_view username) {
  const DynValue result = helper_result_parse(helper_output);
  if (!result["refresh_token"].truthy()) return false;
  DynObject updates{{"refresh_token", result["refresh_token"]}};
  if (!username.empty()) updates.set("username", username);
  steam_session_update(updates);
  kLog.info("kept the Steam session from a sign-in whose later step failed");
  return true;
}

bool SteamStore::steam_credentials_fill(std::string_view username, std::string_view password,
                                        std::string_view shared_secret) {
  username = py_strip(username);
  const SteamAccount saved = account();
  if (username.empty() || !names_match_loose(saved.username, username)) return false;

  DynObject updates;
  if (saved.username.empty()) updates.set("username", username);
  if (saved.password.empty() && !password.empty()) updates.set("password", password);
  if (saved.shared_secret.empty() && !shared_secret.empty()) {
    updates.set("shared_secret", shared_secret);
  }
  if (updates.empty()) return false;
  steam_session_update(updates);
  return true;
}

void SteamStore::steam_owns_global_mark() {
  if (account().owns_global) return;
  attempt([&] { steam_session_update({{"owns_global", true}, {"ownership_checked", true}}); });
}

std::string SteamStore::orphan_refresh_token(std::string_view username) const {
  const DynValue saved = json_object_file_load(path_);
  return sealer_.stored_secret_open(py_str_or_empty(saved[kOrphans][orphan_key(username)]));
}

void SteamStore::orphan_refresh_keep(std::string_view username, std::string_view token) {
  const std::string key = orphan_key(username);
  steam_session_edit([&](DynValue& saved) {
    if (key.empty() || saved[kOrphans].contains(key)) return false;
    saved.slot(kOrphans).set(key, sealer_.seal(token));
    return true;
  });
}

void SteamStore::steam_orphan_refresh_forget(std::string_view username) {
  steam_session_edit([&](DynValue& saved) {
    return saved.slot(kOrphans).remove(orphan_key(username)).has_value();
  });
}

bool steam_username_equal(std::string_view a, std::string_view b) {
  return to_lower(py_strip(a)) == to_lower(py_strip(b));
}

bool names_match_loose(std::string_view a, std::string_view b) {
  return py_strip(a).empty() || py_strip(b).empty() || steam_username_equal(a, b);
}

std::string orphan_key(std::string_view username) {
  std::string key;
  for (const char32_t character : utf8_decode(to_lower(username))) {
    if (char_is_alnum(character) || is_one_of(character, U'-', U'_')) utf8_append(character, key);
  }
  return key;
}

std::vector<Path> legacy_refresh_files(const Path& folder) {
  auto files = attempt([&] { return platform::list_folder(folder); }).value_or(std::vector<Path>{});
  std::erase_if(files, [](const Path& path) {
    const auto info = attempt([&] { return platform::link_info(path); }).value_or(std::nullopt);
    return !info || info->kind != platform::FileKind::File ||
           !to_lower(path.filename().string()).ends_with(kLegacyRefreshFileSuffix);
  });
  return files;
}

}  // namespace velmor::game
