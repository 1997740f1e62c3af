#include "game/client/it_game_client.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/scope_exit.h"
#include "core/value/value.h"
#include "game/api/endpoints.h"
#include "game/client/api_trace.h"
#include "game/client/request_send.h"
#include "game/pacing/pacer.h"
#include "game/signin/auth_status_board.h"
#include "game/signin/session_heal.h"
#include "game/wire/service_config.h"

namespace velmor::game {
namespace {

constexpr Logger kIdleLog("idle");

// Where the account data publishes the cost of an idle start, the first that holds one winning.
constexpr std::string_view kPublishedCostFields[] = {"idle_single_mode_use_tp",
                                                     "single_mode_idle_use_tp"};

RequestOptions options_of(const ItSendOptions& options) {
  RequestOptions request;
  if (!options.resync_on_205) request.retries_205 = 0;
  if (!options.resend) {
    request.retries_205 = 0;
    request.retries_208 = 0;
    request.retries_214 = 0;
    request.sign_in_on_217 = false;
  }
  return request;
}

}  // namespace

DynValue ItGameClient::request(Endpoint endpoint, DynValue arguments) {
  return send(endpoint, std::move(arguments), ItSendOptions{.paced = paced_});
}

DynValue ItGameClient::send(Endpoint endpoint, DynValue arguments, const ItSendOptions& options) {
  GameServices& services = client_.services();
  const auto session = client_.lock();
  if (!session) throw not_logged_in();
  session_heal_if_expired(*session);
  if (options.paced)
    services.pacer.pace_wait(PacingArea::Other, endpoint.key, client_.quick_pacing());
  const std::string path = session->path(endpoint);
  const ScopeExit mark([&] {
    if (options.paced) services.pacer.pacer_mark_request();
  });
  try {
    DynValue reply = services.trace.traced(path, arguments, [&] {
      return game_request_send(*session, endpoint, arguments, options_of(options));
    });
    session->sign_in.expired_reason.reset();
    return reply;
  } catch (const GameApiError& error) {
    session_heal_on_error(*session, path, error);
    throw;
  }
}

void ItGameClient::login(int retries) {
  const auto session = client_.lock();
  if (!session) throw not_logged_in();
  session_reauth(*session, retries);
  session->sign_in.expired_reason.reset();
}

void ItGameClient::relogin() {
  const auto session = client_.lock();
  if (!session) throw not_logged_in();
  client_.services().board.auth_status_mark_expired("idle session expired mid-run");
  try {
    session_reauth(*session);
  } catch (const GameApiError&) {
    throw;
  } catch (const Error& error) {
    // A blank account's error already tells the user how to get theirs back.
    throw GameApiError(GameApiError::Type::RuntimeError, error.message());
  }
  session->sign_in.expired_reason.reset();
}

i64 ItGameClient::viewer_id() { return client_.session_viewer_id_publish(); }

AccountResources ItGameClient::resources() {
  const auto session = client_.lock();
  return session ? session->resources : AccountResources{};
}

void ItGameClient::item_count_set(i64 item_id, i64 count) {
  if (const auto session = client_.lock()) session->resources.items[item_id] = count;
}

i64 ItGameClient::scenario_id() {
  const auto session = client_.lock();
  return session ? session->scenario_id : kDefaultScenario;
}

void ItGameClient::scenario_select(i64 scenario_id) {
  if (const auto session = client_.lock()) session->scenario_select(scenario_id);
}

void ItGameClient::hold(const std::function<void()>& body) {
  const auto session = client_.lock();
  body();
}

void ItGameClient::veto_set(std::optional<std::string> reason) {
  const auto session = client_.lock();
  if (!session) return;
  if (reason) {
    if (!vetoing_) own_veto_ = session->request_veto;
    vetoing_ = true;
    session->request_veto = [reason] { return reason; };
  } else if (vetoing_) {
    vetoing_ = false;
    session->request_veto = std::move(own_veto_);
  }
}

DynValue ItGameClient::it_progress_load() {
  return send(endpoint::kItStatus, DynObject{}, ItSendOptions{.resync_on_205 = false});
}

DynValue ItGameClient::it_end_request() { return request(endpoint::kItEnd, DynObject{}); }

DynValue ItGameClient::check_progress_log() {
  return request(endpoint::kItProgressLogCheck, DynObject{});
}

DynValue ItGameClient::it_scenario_load(i64 scenario_id) {
  return request(endpoint::kItStartInfo, DynObject{{"scenario_id", scenario_id}});
}

DynValue ItGameClient::it_start_send(const DynValue& start_common, const DynValue& start_info) {
  return send(endpoint::kItStart,
              DynObject{{"single_mode_start_common", start_common}, {"start_info", start_info}},
              ItSendOptions{.paced = true, .resend = false});
}

std::string ItGameClient::session_variant_text() {
  const auto session = client_.lock();
  if (!session) return {};
  return std::string(scenario_family(session->scenario_id).value_or(""));
}

std::optional<i64> ItGameClient::it_tp_cost() {
  if (const std::optional<i64> learned = it_tp_cost_learned()) return learned;
  return it_tp_cost_derived();
}

std::optional<i64> ItGameClient::it_tp_cost_derived() {
  const auto session = client_.lock();
  if (!session) return std::nullopt;
  for (const std::string_view field : kPublishedCostFields) {
    const std::optional<i64> cost = session->resources.common_define[field].as_int();
    if (cost && *cost > 0) return cost;
  }
  return kDefaultItTpCost;
}

std::optional<i64> ItGameClient::it_tp_cost_learned() {
  if (!client_.lock()) return std::nullopt;
  return progress_.idle_tp_accepted();
}

std::vector<i64> ItGameClient::it_tp_cost_candidates(i64 base, u32 shift) {
  if (!client_.lock()) return {};
  return it_tp_cost_candidates_of(progress_.idle_tp_accepted(), base, shift);
}

std::optional<i64> ItGameClient::it_current_tp() {
  const auto session = client_.lock();
  if (!session) return std::nullopt;
  const DynValue& current = session->resources.tp_info["current_tp"];
  if (current.is_null()) return std::nullopt;
  return current.as_int().value_or(0);
}

void ItGameClient::it_tp_cost_accept(i64 cost) {
  if (!client_.lock()) return;
  const std::optional<i64> previous = progress_.idle_tp_accepted();
  if (!progress_.idle_tp_accept(cost)) return;
  if (previous) {
    kIdleLog.warn(
        "Independent Training's TP cost changed: the game now accepts {} (was {}) - "
        "learned automatically, no update needed.",
        cost, *previous);
  } else {
    kIdleLog.info("Learned Independent Training's TP cost from an accepted start: {}", cost);
  }
}

void ItGameClient::it_tp_cost_forget() {
  if (!client_.lock()) return;
  if (const auto forgotten = progress_.idle_tp_forget()) {
    kIdleLog.info(
        "The learned Independent Training TP cost ({}) was refused - re-deriving it from "
        "the server's published cost.",
        *forgotten);
  }
}

bool ItGameClient::it_pair_known(i64 first_parent, i64 second_parent) {
  const auto session = client_.lock();
  if (!session) return false;
  return progress_.pair_known({session->identity.viewer_id, first_parent, second_parent});
}

std::vector<i64> it_tp_cost_candidates_of(std::optional<i64> learned, i64 base, u32 shift) {
  base = std::max<i64>(base, 0);
  const u32 bits = shift % 64;
  const auto shifted = [bits](i64 value) {
    return static_cast<i64>(static_cast<u64>(value) << bits);
  };
  std::vector<i64> candidates;
  for (const i64 value :
       {learned.value_or(0), shifted(base), base, shifted(base / 2), base / 2, base * 2}) {
    if (value > 0 && std::ranges::find(candidates, value) == candidates.end()) {
      candidates.push_back(value);
    }
  }
  return candidates;
}

}  // namespace velmor::game
