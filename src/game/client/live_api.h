// The game's APIs over the shared client. They hold no state, so each user may make its own.
#pragma once

#include "game/api/account_api.h"
#include "game/api/career_api.h"
#include "game/client/game_client.h"
#include "game/pacing/pacing_settings.h"

namespace velmor::game {

// Every request takes one path: heal, pace (without the client's lock), trace, send, mark. When the
// game answers that the session is lost, it signs in again and repeats the request once, unless
// the request names an offer that a first send may have used up.
template <class Api>
class LiveGameApi : public Api {
 public:
  LiveGameApi(GameClient& client, PacingArea area) : client_(client), area_(area) {}

  DynValue request(Endpoint endpoint, DynValue arguments) override;
  void login(int retries = 3) override;
  i64 viewer_id() override;
  AccountResources resources() override;
  void item_count_set(i64 item_id, i64 count) override;
  i64 scenario_id() override;
  void scenario_select(i64 scenario_id) override;

 protected:
  GameClient& client_;
  PacingArea area_;
};

extern template class LiveGameApi<AccountApi>;
extern template class LiveGameApi<CareerClientApi>;

class LiveAccountApi final : public LiveGameApi<AccountApi> {
 public:
  explicit LiveAccountApi(GameClient& client, PacingArea area = PacingArea::Other)
      : LiveGameApi(client, area) {}
};

class LiveCareerApi final : public LiveGameApi<CareerClientApi> {
 public:
  explicit LiveCareerApi(GameClient& client, PacingArea area = PacingArea::Career)
      : LiveGameApi(client, area) {}

  void pacing_wait(CareerPause pause) override;
  double pacing_jitter() override;
  double refusal_hold_left() override;
  void api_capture_set(bool on) override;
  std::vector<DynValue> api_capture_take() override;
  bool take_data_updated() override;
  void quick_pacing_set(bool on) override;
  void resources_absorb(const DynValue& data) override;
  void item_counts_absorb(const DynValue& data) override;
  std::optional<DynValue> event_record_get() override;
  void event_record_clear() override;
};

}  // namespace velmor::game
