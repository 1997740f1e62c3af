#include "game/signin/saved_sign_in.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/value/value.h"
#include "game/secrets/secret_sealer.h"
#include "game/secrets/state_file.h"
#include "game/wire/envelope.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("signin");
constexpr JsonFileStyle kFileStyle{.indent = 4, .ensure_ascii = true};

constexpr std::string_view kSealedKeys[] = {"steam_session_ticket", "udid", "auth_key"};
constexpr std::string_view kStaleKeys[] = {
    "steam_username", "steam_password_seed", "steam_shared_secret", "body", "endpoint", "type",
    "app_ver"};

constexpr size_t kShortestKeyBytes = 16;
constexpr size_t kUuidLength = 36;
constexpr int kUuidHyphens = 4;

// Answers whether anything changed.
bool merge_identity(DynValue& saved, const SessionIdentity& identity, const SecretSealer& sealer) {
  bool changed = false;
  const auto put = [&](std::string_view key, DynValue value) {
    if (!value.truthy() || saved[key] == value) return;
    saved.set(key, std::move(value));
    changed = true;
  };
  const auto put_sealed = [&](std::string_view key, const std::string& plain) {
    if (sealer.dpapi_value_open(saved[key].text()) != plain) put(key, sealer.seal(plain));
  };
  put("viewer_id", identity.viewer_id);
  put("steam_id", identity.steam_id);
  put_sealed("steam_session_ticket", identity.steam_session_ticket);
  put_sealed("udid", identity.udid);
  put_sealed("auth_key", identity.auth_key);
  if (!saved["device_id"].truthy()) put("device_id", identity.device_id);
  if (const auto key = hex_decode(identity.auth_key)) put("auth_key_len", key->size());
  return changed;
}

}  // namespace

Path auth_state_path(const Path& data_folder) { return data_folder / "game_signin.json"; }

DynValue saved_session_fields(const Path& path, const SecretSealer& sealer) {
  DynValue fields = json_object_file_load(path);
  for (const auto key : kStaleKeys) fields.remove(key);
  for (const auto key : kSealedKeys) {
    if (DynValue* value = fields.find(key)) {
      *value = sealer.stored_secret_open(py_str_or_empty(*value));
    }
  }
  return fields;
}

bool saved_session_usable(const DynValue& fields) {
  const std::string udid = py_str_stripped(fields["udid"]);
  const std::string key = hex_decode(py_str_stripped(fields["auth_key"])).value_or("");
  return try_int(fields["auth_key_len"]) == static_cast<i64>(kAuthKeyBytes) &&
         fields["viewer_id"].truthy() && key.size() >= kShortestKeyBytes &&
         char_count(udid) == kUuidLength && std::ranges::count(udid, '-') == kUuidHyphens;
}

void auth_state_persist(const GameSession& session) {
  const GameServices& services = session.services;
  const Path path = auth_state_path(services.data_folder);
  try {
    DynValue saved = safe_json_read(path, services.clock);
    if (!merge_identity(saved, session.identity, services.sealer)) return;
    write_json_file(path, saved, kFileStyle);
    kLog.info("[+] Refreshed sign-in state saved for the next boot.");
  } catch (const Error& error) {
    kLog.warn("[-] Could not persist refreshed auth: {}", error.what());
  }
}

void res_ver_adopt(const Path& path, std::string_view res_ver) {
  try {
    auto saved = read_json_file(path);
    if (!saved) {
      log_print(
          "[-] Adopted game data version {} not saved: no saved sign-in at {}. The 214 will repeat "
          "on the next start until you sign in again.",
          res_ver, path.string());
      return;
    }
    if (!saved->is_object()) {
      throw type_error(
          fmt::format("'{}' object does not support item assignment", saved->type_name()));
    }
    if (py_str_or_empty((*saved)["res_ver"]) == res_ver) return;
    saved->set("res_ver", res_ver);
    write_json_file(path, *saved, kFileStyle);
    log_print("[+] Adopted game data version {} saved - the next start won't repeat the 214 dance.",
              res_ver);
  } catch (const Error& error) {
    log_print("[-] Could not save the adopted res_ver: {}", error.what());
  }
}

}  // namespace velmor::game
