/*
 * Decides whether a request may reach the game, and wraps what comes back. answer runs admit,
 * whose checks go from the app version through the device's key and its session to the data
 * version; a Refusal thrown at any of them turns into a result code and a ledger entry. Sign-up,
 * sessions and account links are handled here, and other endpoints go on to the game. The devices,
 * keyed by udid in the game's state, are what these steps share, and envelope reads them after the
 * request has changed them.
 */
#include "practice/server/gate.h"

#include <fmt/core.h>

#include "core/ranges.h"
#include "core/text/encoding.h"
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "practice/steam/steam_stand_in.h"

namespace velmor::practice {
namespace {

constexpr i64 kFirstBlankViewerId = 730'000'000'001;
constexpr size_t kSidBytes = 16;
constexpr size_t kTicketsRemembered = 256;

// Keys are stored as hex but sent as base64 of the raw bytes. The decoded value is used unchecked,
// so auth_key must be valid hex, as random_hex makes it.
std::string key_view(const Device& device) { return base64_encode(*hex_decode(device.auth_key)); }

}  // namespace

Reply Gate::answer(const Request& request) {
  try {
    return admit(request);
  } catch (const Refusal& refusal) {
    // The viewer is 0 when the device is unknown, for instance when its key has died.
    record(Deed::TurnedAway, viewer_of(request), refusal.code(),
           fmt::format("{}: {}", request.route.key, refusal.message()));
    return {.code = refusal.code()};
  }
}

DynValue Gate::envelope(const Request& request, Reply reply) {
  // Read before the reply is moved away in the next statement.
  const bool succeeded = reply.code == kSuccess;
  DynValue whole = game_.envelope(viewer_of(request), std::move(reply));
  DynValue& headers = whole.slot("data_headers");
  const Device* device = find_in(game_.state().devices, request.wire.udid);
  // The session id is given only with a success and an open session; otherwise the client gets an
  // empty one.
  headers.set("sid", succeeded && device && device->in_session ? device->sid : "");
  headers.set("resource_version", config_.res_ver);
  return whole;
}

i64 Gate::viewer_of(const Request& request) {
  const Device* device = find_in(game_.state().devices, request.wire.udid);
  return device ? device->viewer_id : 0;
}

void Gate::end_sessions() {
  for (auto& [udid, device] : game_.state().devices) device.in_session = false;
}

// The order decides which code a client with several troubles sees: a dead key is reported before
// an ended session, and that before old data.
Reply Gate::admit(const Request& request) {
  const std::string& endpoint = request.route.key;
  require(request.app_version == config_.app_ver, "the app version is not served",
          kAppVersionRefused);
  // These come ahead of known_device because a new client has no key yet.
  if (is_one_of(endpoint, "signup_prepare", "signup")) {
    check_opening(request);
    return endpoint == "signup" ? sign_up(request) : Reply{};
  }
  Device& device = known_device(request);
  // Needs a live key but no session, so it must stand before the session check.
  if (endpoint == "session_start") return open_session(request, device);

  require(device.in_session, "the session has ended", kSessionEnded);
  require(request.wire.session_digest == game::sid_digest(config_, device.sid),
          "the digest is not the session's", kWrongDigest);
  // Answered before the data version is checked; a client with old data could not learn the
  // current version otherwise.
  if (endpoint == "version_check")
    return {.data = DynObject{{"resource_version", config_.res_ver}}};
  require(request.data_version == config_.res_ver, "the data version is old", kDataVersionOld);
  if (endpoint == "data_link_lookup") return look_up_link(request);
  if (endpoint == "data_link_chain") return complete_link(request, device);
  return game_.call(device.viewer_id, endpoint, request.wire.arguments,
                    static_cast<int>(request.route.scenario_id));
}

Device& Gate::known_device(const Request& request) {
  Device* device = find_in(game_.state().devices, request.wire.udid);
  // Both the udid and the key must match, so a device that signed up again or was linked cannot go
  // on with its earlier key.
  require(device && device->auth_key == request.wire.auth_key, "the key is dead", kDeadAuthKey);
  require(long_argument(request.wire.arguments, "viewer_id") == device->viewer_id,
          "the device has another viewer id", kViewerIdChanged);
  return *device;
}

void Gate::check_opening(const Request& request) {
  const DynValue& arguments = request.wire.arguments;
  const i64 viewer_id = long_argument(arguments, "viewer_id");
  // There is no session id to digest yet, so this digest is made from the viewer id and the udid.
  require(
      request.wire.session_digest == game::opening_digest(config_, viewer_id, request.wire.udid),
      "the digest is not the opening one", kWrongDigest);
  // Spent tickets are stored in lower case, so the same ticket in other letters is still
  // recognised. It is only checked here and not spent, which lets one ticket serve signup_prepare,
  // signup and then session_start.
  const std::string ticket = ascii_lower(arguments["steam_session_ticket"].text());
  require(is_ticket_of(ticket, arguments["steam_id"].text()) &&
              !contains(game_.state().spent_tickets, ticket),
          "the Steam ticket is unknown or spent", kTicketRefused);
}

Reply Gate::sign_up(const Request& request) {
  // Replaces whatever was stored under this udid, so signing up again ends the device's earlier
  // key.
  const Device& device = game_.state().devices[request.wire.udid] = {
      .viewer_id = account_for_signup(request.wire.arguments["steam_id"].text()),
      .auth_key = random_hex(game::kAuthKeyBytes)};
  record(Deed::SignedUp, device.viewer_id);
  return {.data = DynObject{{"viewer_id", device.viewer_id}, {"auth_key", key_view(device)}},
          .change = Change::Anything};
}

i64 Gate::account_for_signup(const std::string& steam_id) {
  GameState& state = game_.state();
  // extract takes the entry out, so an account waiting for this Steam id is handed over once; a
  // later sign-up with the same id gets a blank one.
  if (const auto bound = state.unopened_accounts.extract(steam_id)) return bound.mapped();
  // With three accounts present the next id ends in 004. The ids stay distinct only as long as
  // accounts are not removed.
  const i64 viewer_id = kFirstBlankViewerId + std::ssize(state.accounts);
  state.accounts[viewer_id] = {.viewer_id = viewer_id, .name = "New Trainer", .blank = true};
  return viewer_id;
}

// An account plays on one device at a time.
Reply Gate::open_session(const Request& request, Device& device) {
  check_opening(request);
  GameState& state = game_.state();
  // The oldest ticket makes room before the new one is added, so the list never grows past 256.
  if (state.spent_tickets.size() == kTicketsRemembered)
    state.spent_tickets.erase(state.spent_tickets.begin());
  state.spent_tickets.push_back(ascii_lower(request.wire.arguments["steam_session_ticket"].text()));
  // This also closes the session of the device itself, so its own flag has to be set after the
  // loop.
  for (auto& [udid, other] : state.devices) {
    if (other.viewer_id == device.viewer_id) other.in_session = false;
  }
  device.in_session = true;
  device.sid = random_hex(kSidBytes);
  return {.data = DynObject{{"is_tutorial", game_.account(device.viewer_id).blank}},
          .change = Change::Anything};
}

const Account& Gate::link_target(const Request& request) {
  const DynValue& arguments = request.wire.arguments;
  // Text that is no plain number becomes 0 and is looked up like any other id.
  const i64 viewer_id = parse_plain_int(arguments["input_viewer_id"].text()).value_or(0);
  const Account* target = find_in(game_.state().accounts, viewer_id);
  // An account without a transfer password cannot be linked. A wrong id and a wrong password give
  // the same refusal, so the answer does not tell which it was.
  require(target && !target->transfer_password.empty() &&
              arguments["password"].text() ==
                  game::data_link_digest(config_, target->transfer_password),
          "the Trainer ID or the password is wrong", kWrongTransferPassword);
  return *target;
}

// Changes nothing; it shows the names of both accounts, the one to be taken over and the one now
// on this device.
Reply Gate::look_up_link(const Request& request) {
  const Account& target = link_target(request);
  return {.data = DynObject{{"target_viewer_id", target.viewer_id},
                            {"name", target.name},
                            {"request_user_name", game_.account(viewer_of(request)).name}}};
}

// The account moves to this device, and the keys of its other devices die.
Reply Gate::complete_link(const Request& request, Device& device) {
  const Account& target = link_target(request);
  std::erase_if(game_.state().devices, [&](const auto& entry) {
    // Comparing addresses spares the entry that `device` refers to, which may already belong to
    // the target account and is written to next.
    return entry.second.viewer_id == target.viewer_id && &entry.second != &device;
  });
  // The whole entry is replaced, so the old key and session id go with it, and the client needs
  // the key in this reply for its next call.
  device = {.viewer_id = target.viewer_id, .auth_key = random_hex(game::kAuthKeyBytes)};
  record(Deed::DataLinked, target.viewer_id);
  return {.data = DynObject{{"chained_viewer_id", target.viewer_id},
                            {"auth_key", key_view(device)},
                            {"chained_user_name", target.name}},
          .change = Change::Anything};
}

std::string Gate::random_hex(size_t bytes) {
  std::string text;
  while (text.size() < 2 * bytes) text += fmt::format("{:016x}", game_.state().dice.next());
  return text;
}

void Gate::record(Deed deed, i64 viewer_id, int subject, std::string note) {
  game_.ledger().entries.push_back({.deed = deed,
                                    .viewer_id = viewer_id,
                                    .subject = subject,
                                    .note = std::move(note),
                                    .at = game_.now()});
}

}  // namespace velmor::practice
