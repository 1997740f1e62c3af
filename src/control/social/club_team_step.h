// Between two careers, and after a banked Independent Training session, the signed-in account's
// queued trainee upgrades run, and at most once every 45 minutes per account its social queue with
// the day's club and team upkeep. It never fails towards its caller: it reports through `log`.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "control/social/social_visits.h"
#include "core/sync/guarded.h"

namespace velmor::game {
class GameClient;
}

namespace velmor::control {

// Two steps for one account start at least this many seconds apart.
inline constexpr double kClubTeamStepGap = 2'700;

class ClubTeamStep {
 public:
  ClubTeamStep(game::GameClient& client, SocialVisits& social) : client_(client), social_(social) {}

  // `label` names what the step follows ("a finished career"). `busy` tells that other work holds
  // the game session.
  void club_team_step_between_careers(std::string_view label,
                                      const std::function<bool()>& stop_requested,
                                      const std::function<bool()>& busy, const SocialLog& log);

 private:
  // Whether the account's step may start now; if so, counts it as started.
  bool start_claim(const std::string& slug, const std::function<bool()>& busy);
  void steps(std::string_view label, const std::function<bool()>& stop_requested,
             const std::function<bool()>& busy, const SocialLog& log);

  game::GameClient& client_;
  SocialVisits& social_;
  std::mutex step_;
  Guarded<std::unordered_map<std::string, double>> last_started_;
};

}  // namespace velmor::control
