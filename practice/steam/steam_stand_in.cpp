/*
 * Installs a `steam-user` package whose users, password and guard code come from the practice
 * constants, and mints and checks the tickets that go with it. A ticket is the hexadecimal form of
 * 64 bytes: the text of the Steam id, then random bytes. Its owner is therefore checked from the
 * prefix alone, and no list of issued tickets is kept.
 */
#include "practice/steam/steam_stand_in.h"

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/text/encoding.h"
#include "practice/account/founders.h"

namespace velmor::practice {
namespace {

constexpr int kAppId = 3224770;
constexpr size_t kTicketBytes = 64;

constexpr std::string_view kModule =
#include "embedded/steam_user.js"
    ;

DynValue users_document() {
  // Indexed by the number of a user's trouble, so the order here must follow that enum.
  constexpr std::array kTroubles{"none", "app_code", "email_code", "throttled", "dead_token"};
  DynArray users;
  for (const SteamUser& user : kSteamUsers) {
    users.push_back(DynObject{{"name", user.name},
                              {"steamId", user.steam_id},
                              {"trouble", kTroubles[static_cast<size_t>(user.trouble)]}});
  }
  return DynObject{{"password", kSteamPassword},
                   {"guardCode", kSteamGuardCode},
                   {"appId", kAppId},
                   {"users", std::move(users)}};
}

}  // namespace

void install_steam_stand_in(const Path& node_modules) {
  const Path folder = node_modules / "steam-user";
  write_file_atomic(folder / "index.js", kModule);
  write_json_file(folder / "users.json", users_document());
  write_json_file(
      folder / "package.json",
      DynObject{{"name", "steam-user"}, {"version", "0.0.0-practice"}, {"main", "index.js"}});
}

std::string mint_ticket(std::string_view steam_id) {
  // The id must fit in 64 bytes, or the unsigned subtraction wraps to a huge count; 17 characters
  // leave 47 random bytes.
  return hex_encode(std::string(steam_id) + random_bytes(kTicketBytes - steam_id.size()));
}

bool is_ticket_of(std::string_view ticket, std::string_view steam_id) {
  const auto bytes = hex_decode(ticket);
  // An empty id is refused first because every string starts with it.
  return !steam_id.empty() && bytes && bytes->size() == kTicketBytes &&
         bytes->starts_with(steam_id);
}

}  // namespace velmor::practice
