// A CareerApi around another that notes how long each call takes, so that a slow purchase can say
// where its time went.
#pragma once

#include <string>
#include <vector>

#include "game/api/career_api.h"

namespace velmor {
class Clock;
}

namespace velmor::career {

struct ApiCallTiming {
  std::string operation;
  double seconds = 0;  // with the call's own pacing wait
};

class TimedCareerApi final : public game::CareerApi {
 public:
  TimedCareerApi(game::CareerApi& inner, const Clock& clock) : inner_(inner), clock_(clock) {}

  // In call order, failed calls among them.
  const std::vector<ApiCallTiming>& calls() const { return calls_; }

  DynValue request(game::Endpoint endpoint, DynValue arguments) override;
  void login(int retries) override;
  void pacing_wait(game::CareerPause pause) override;

  // These take no time worth telling.
  i64 viewer_id() override { return inner_.viewer_id(); }
  game::AccountResources resources() override { return inner_.resources(); }
  void item_count_set(i64 item_id, i64 count) override { inner_.item_count_set(item_id, count); }
  i64 scenario_id() override { return inner_.scenario_id(); }
  void scenario_select(i64 scenario_id) override { inner_.scenario_select(scenario_id); }
  double pacing_jitter() override { return inner_.pacing_jitter(); }
  void api_capture_set(bool on) override { inner_.api_capture_set(on); }
  std::vector<DynValue> api_capture_take() override { return inner_.api_capture_take(); }
  double refusal_hold_left() override { return inner_.refusal_hold_left(); }
  bool take_data_updated() override { return inner_.take_data_updated(); }

 private:
  template <class Call>
  auto timed(std::string_view operation, Call call);

  game::CareerApi& inner_;
  const Clock& clock_;
  std::vector<ApiCallTiming> calls_;
};

}  // namespace velmor::career
