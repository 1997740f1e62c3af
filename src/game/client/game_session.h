// One device's session with the game. It belongs to one thread at a time: first to the sign-in that
// makes it, then to whoever holds the lock of the GameClient that it is installed in.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/api/account_resources.h"
#include "game/api/endpoints.h"
#include "game/client/game_services.h"
#include "game/transport/http2_fallback.h"

namespace velmor::game {

struct SessionIdentity {
  i64 viewer_id = 0;
  std::string udid;
  std::string auth_key;  // In hexadecimal.
  std::string steam_id;
  std::string steam_session_ticket;
  std::string device_id;
  std::string device_name;
  std::string graphics_device_name;
  std::string ip_address;
  std::string platform_os_version;

  // Whether the game knows this device, so that it can sign in without a signup.
  bool has_complete_device() const;
  // Starts over as a device that the game has never seen.
  void become_new_device();
  void take_ticket(const SteamTicket& ticket);
};

// The way back to the user's account, should a signup land on another.
struct ReturnPath {
  enum class Kind {
    None,
    Recovery,      // A saved account has a Data Link password.
    NoPassword,    // None has; `text` is the label of the account that should.
    PasswordHeld,  // The password was refused lately; `text` says so.
  };
  Kind kind = Kind::None;
  std::string text;
};

// Why a signup was sent, as the signup records keep it.
inline constexpr std::string_view kFirstSignupReason =
    "the first sign-in on this Steam account (no device kept yet)";
inline constexpr std::string_view kHealSignupReason =
    "dead-key heal (the server refused the saved sign-in key)";

struct SignInState {
  enum class Reopened { Nothing, KeptDevice, BlankDevice };

  ReturnPath return_path;
  Reopened reopened = Reopened::Nothing;
  std::string signup_reason{kFirstSignupReason};
  int signups_this_sign_in = 0;
  bool signed_up_now = false;
  bool recovery_signup = false;
  bool identity_published = false;
  bool uid_changed = false;

  // Set once the game has said that the session is over.
  std::optional<std::string> expired_reason;
  std::optional<double> last_heal_attempt_at;
  std::optional<double> last_heal_at;
};

struct GameSession {
  // From a sign-in request map: its members fill the identity and "res_ver", and this install's
  // own values fill the rest. Throws Error when there is no HTTP engine.
  GameSession(GameServices& services, const DynValue& fields);

  std::string path(Endpoint endpoint) const;
  // The Steam id as the records on disk are keyed.
  std::string steam_key() const;
  // An id outside 1 to 5 selects the default scenario.
  void scenario_select(i64 id);
  // Forgets the game session and the connections, ahead of a sign-in.
  void client_transport_reset();

  GameServices& services;
  Http2FallbackEngine engine;
  SessionIdentity identity;
  std::string app_ver;
  std::string res_ver;
  std::string sid;  // Empty until the server has issued one.
  i64 scenario_id = kDefaultScenario;
  double last_sent_at = 0;  // On the monotonic clock.
  double jitter = 0;

  AccountResources resources;
  std::optional<DynValue> event_record;  // The running story event.
  SignInState sign_in;

  // May answer a request in the game's place.
  std::function<std::optional<DynValue>(Endpoint, const DynValue& arguments)> request_hook;
  // A text refuses every request, unsent.
  std::function<std::optional<std::string>()> request_veto;
};

}  // namespace velmor::game
