#include "accounts/signin/sign_in_migration.h"

#include <algorithm>

#include "accounts/account_system.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "core/settings/settings_store.h"
#include "core/value/value.h"
#include "game/secrets/state_file.h"
#include "game/signin/data_link.h"
#include "game/signin/saved_sign_in.h"
#include "game/steam/steam_store.h"

namespace velmor::accounts {
namespace {

using Notes = std::vector<std::string>;

constexpr Logger kLog("signin");
constexpr std::string_view kCredentialKeys[] = {"steam_username", "steam_password_seed",
                                                "steam_shared_secret"};
constexpr std::string_view kStaleRequestKeys[] = {"body", "endpoint", "type", "app_ver"};

struct OldCredentials {
  std::string username;
  std::string password;
  std::string shared_secret;
};

std::optional<OldCredentials> old_credentials_read(const DynValue& holder,
                                                   const game::SecretSealer& sealer) {
  if (std::ranges::none_of(kCredentialKeys, [&](auto key) { return holder[key].truthy(); })) {
    return std::nullopt;
  }
  const auto opened = [&](size_t index) {
    return sealer.stored_secret_open(py_str_or_empty(holder[kCredentialKeys[index]]));
  };
  return OldCredentials{opened(0), opened(1), opened(2)};
}

// Whether anything was stored; nothing when that failed, and the old copy must stay.
std::optional<bool> steam_credentials_adopt(game::SteamStore& store, const OldCredentials& old) {
  if (old.username.empty()) return false;
  return attempt(
      [&] { return store.steam_credentials_fill(old.username, old.password, old.shared_secret); });
}

void saved_sign_in_migrate(game::GameSystem& game, Notes& notes) {
  const Path path = game::auth_state_path(game.services.data_folder);
  DynValue saved = game::json_object_file_load(path);
  const DynValue before = saved;

  if (const auto old = old_credentials_read(saved, game.sealer)) {
    // The device id was made from the password, so it is pinned before that goes.
    if (!saved["device_id"].truthy()) {
      saved.set("device_id", game::device_id_derive(game.services.device, old->password));
      notes.emplace_back("pinned this install's device id");
    }
    if (const auto stored = steam_credentials_adopt(game.steam.store, *old)) {
      if (*stored) notes.emplace_back("moved the Steam sign-in into encrypted storage");
      for (const auto key : kCredentialKeys) saved.remove(key);
    }
  }
  for (const auto key : kStaleRequestKeys) saved.remove(key);
  if (saved == before || !saved.truthy()) return;
  try {
    write_json_file(path, saved, {.indent = 4, .ensure_ascii = true});
  } catch (const Error& error) {
    notes.push_back(
        fmt::format("could not rewrite {}: {}", path.filename().string(), error.message()));
  }
}

void settings_migrate(AccountSystem& system, Notes& notes) {
  const auto old = old_credentials_read(*system.settings.snapshot(), system.game.sealer);
  if (!old || !steam_credentials_adopt(system.game.steam.store, *old).has_value()) return;
  for (const auto key : kCredentialKeys) system.settings.remove(key);
  if (system.settings.save()) notes.emplace_back("removed the Steam credentials from config.json");
}

void token_file_move(game::SteamStore& store, const Path& file) {
  const std::string token(py_strip(read_text_file(file)));
  std::string username = file.filename().string();
  username.resize(username.size() - game::kLegacyRefreshFileSuffix.size());
  if (!token.empty()) {
    const game::SteamAccount saved = store.account();
    if (!game::steam_username_equal(saved.username, username)) {
      store.orphan_refresh_keep(username, token);
    } else if (saved.refresh_token.empty()) {
      store.steam_session_update({{"refresh_token", token}});
    }
  }
  platform::remove_file(file);
}

void token_files_migrate(game::SteamStore& store, const std::vector<Path>& folders, Notes& notes) {
  int moved = 0;
  for (const Path& folder : folders) {
    for (const Path& file : game::legacy_refresh_files(folder)) {
      moved += attempt([&] { token_file_move(store, file); });
    }
  }
  if (moved == 0) return;
  kLog.info(
      "Moved {} saved Steam session file(s) into encrypted storage and deleted the plaintext "
      "copies.",
      moved);
  notes.emplace_back("moved saved Steam sessions out of plaintext files");
}

void account_file_migrate(GameAccountStore& store, const Path& file, Notes& notes) {
  const DynValue old = game::json_object_file_load(file);
  const i64 viewer_id = viewer_id_get(old);
  if (viewer_id < 1 || !store.find_by_viewer(viewer_id).is_null()) return;

  const std::string stem = file.stem().string();
  const std::string label = py_str_or(old["_instance_label"], stem);
  // A slug that is taken would hand that account's place, and its password, to this one.
  const bool stem_serves = text_len_ok(stem) && store.account_by_slug(stem).is_null();
  const auto add = [&](const std::string& slug, const std::string& name) {
    return attempt(
        [&] { store.account_upsert({.name = slug, .label = name, .viewer_id = viewer_id}); });
  };
  if (add(stem_serves ? stem : "", label) || add("", label_with_id_tail(label, viewer_id))) {
    notes.push_back(fmt::format(
        "kept saved account {} (add its Data Link password to switch to it)", py_str_repr(label)));
  }
}

void account_files_migrate(GameAccountStore& store, const Path& folder, Notes& notes) {
  const auto files = attempt([&] { return platform::list_folder(folder); });
  for (const Path& file : files.value_or(std::vector<Path>())) {
    if (file.extension() == ".json") account_file_migrate(store, file, notes);
  }
}

}  // namespace

Notes sign_in_migration(AccountSystem& system, const std::vector<Path>& token_folders) {
  Notes notes;
  saved_sign_in_migrate(system.game, notes);
  settings_migrate(system, notes);
  token_files_migrate(system.game.steam.store, token_folders, notes);
  account_files_migrate(system.store, system.game.services.data_folder.parent_path() / "accounts",
                        notes);
  for (const std::string& note : notes) game::signin_progress_log(note);
  return notes;
}

}  // namespace velmor::accounts
