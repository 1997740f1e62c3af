#include "game/client/live_api.h"

#include "core/scope_exit.h"
#include "game/client/api_trace.h"
#include "game/client/request_send.h"
#include "game/pacing/pacer.h"
#include "game/signin/auth_status_board.h"
#include "game/signin/session_heal.h"
#include "game/transport/refusal_hold.h"

namespace velmor::game {
namespace {

// A session that was healed this recently is not worth another sign-in.
constexpr double kFreshSignInSeconds = 120;

// A career purchase that the game may have applied under a refusal is not sent again: a Grand Live
// lesson names a square of a board dealt anew once a lesson is taken, a shop exchange or an item
// use names the count held before it, and a skill purchase names skills not yet learned. Sent
// again, each is refused as out of date or made a second time. The career reads the game afresh
// and decides again instead.
bool is_sent_once(Endpoint endpoint) {
  return endpoint == endpoint::kMasterSquare || endpoint == endpoint::kExchangeItems ||
         endpoint == endpoint::kUseItems || endpoint == endpoint::kGainSkills;
}

// A dailies request that the game may already have applied is not sent again on a busy answer: a
// second entry, draw or exchange would spend twice. The chore finds out what happened instead.
RequestOptions options_for(PacingArea area, Endpoint endpoint) {
  RequestOptions options;
  if (area == PacingArea::Dailies && !endpoint.repeatable) options.retries_208 = 0;
  if (is_sent_once(endpoint)) options.retries_205 = 0;
  return options;
}

DynValue paced_request(GameClient& client, PacingArea area, Endpoint endpoint,
                       const DynValue& arguments) {
  GameServices& services = client.services();
  if (!client.session_is_signed_in()) throw not_logged_in();
  services.pacer.pace_wait(area, endpoint.key, client.quick_pacing());

  const auto session = client.lock();
  const std::string path = session->path(endpoint);
  const ScopeExit mark([&] { services.pacer.pacer_mark_request(); });
  try {
    DynValue reply = services.trace.traced(path, arguments, [&] {
      return game_request_send(*session, endpoint, arguments, options_for(area, endpoint));
    });
    session->sign_in.expired_reason.reset();
    return reply;
  } catch (const GameApiError& error) {
    session_heal_on_error(*session, path, error);
    throw;
  }
}

bool healed_now(GameClient& client) {
  const auto session = client.lock();
  return session && session_heal_if_expired(*session);
}

}  // namespace

template <class Api>
DynValue LiveGameApi<Api>::request(Endpoint endpoint, DynValue arguments) {
  try {
    return paced_request(client_, area_, endpoint, arguments);
  } catch (const GameApiError& error) {
    if (!is_session_lost(error) || !healed_now(client_) || is_sent_once(endpoint)) throw;
  }
  return paced_request(client_, area_, endpoint, arguments);
}

template <class Api>
void LiveGameApi<Api>::login(int retries) {
  const auto session = client_.lock();
  SignInState& state = session->sign_in;
  const double now = client_.services().clock.now();
  if (!state.expired_reason && state.last_heal_at > now - kFreshSignInSeconds) return;

  client_.services().board.auth_status_mark_expired("signing in again on request");
  session_reauth(*session, retries);
  state.expired_reason.reset();
}

template <class Api>
i64 LiveGameApi<Api>::viewer_id() {
  return client_.session_viewer_id_publish();
}

template <class Api>
AccountResources LiveGameApi<Api>::resources() {
  const auto session = client_.lock();
  return session ? session->resources : AccountResources{};
}

template <class Api>
void LiveGameApi<Api>::item_count_set(i64 item_id, i64 count) {
  if (const auto session = client_.lock()) session->resources.items[item_id] = count;
}

template <class Api>
i64 LiveGameApi<Api>::scenario_id() {
  const auto session = client_.lock();
  return session ? session->scenario_id : kDefaultScenario;
}

template <class Api>
void LiveGameApi<Api>::scenario_select(i64 scenario_id) {
  if (const auto session = client_.lock()) session->scenario_select(scenario_id);
}

template class LiveGameApi<AccountApi>;
template class LiveGameApi<CareerClientApi>;

void LiveCareerApi::pacing_wait(CareerPause pause) {
  Pacer& pacer = client_.services().pacer;
  pause == CareerPause::Turn ? pacer.turn_wait() : pacer.thinking_wait(area_);
}

double LiveCareerApi::pacing_jitter() {
  const auto session = client_.lock();
  return session ? session->jitter : 0;
}

double LiveCareerApi::refusal_hold_left() { return client_.services().hold.refusal_hold_left(); }

void LiveCareerApi::api_capture_set(bool on) { client_.services().trace.api_capture_set(on); }

std::vector<DynValue> LiveCareerApi::api_capture_take() {
  return client_.services().trace.capture_take();
}

bool LiveCareerApi::take_data_updated() { return client_.services().data_updated.exchange(false); }

void LiveCareerApi::quick_pacing_set(bool on) { client_.quick_pacing_set(on); }

void LiveCareerApi::resources_absorb(const DynValue& data) {
  if (const auto session = client_.lock()) resource_info_merge(session->resources, data);
}

void LiveCareerApi::item_counts_absorb(const DynValue& data) {
  if (const auto session = client_.lock()) game::item_counts_absorb(session->resources, data);
}

std::optional<DynValue> LiveCareerApi::event_record_get() {
  const auto session = client_.lock();
  return session ? session->event_record : std::nullopt;
}

void LiveCareerApi::event_record_clear() {
  if (const auto session = client_.lock()) session->event_record.reset();
}

}  // namespace velmor::game
