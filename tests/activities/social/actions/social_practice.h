// A social visit of the practice founder, played against the in-process practice game, with the
// faults that a game on the network has: a busy answer before or after the game acted, and a reply
// lost after it acted.
#pragma once

#include <deque>
#include <map>

#include "accounts/state/account_state_file.h"
#include "activities/social/queue/social_visit_context.h"
#include "game/support/fake_game_api.h"
#include "practice/game/game.h"
#include "support/support.h"

namespace velmor::activities {

// Stopped: the user's stop cut the pacing wait short, before the request went out.
enum class Fault { BusyUnsent, BusyApplied, LostApplied, Stopped };

// Every request goes to the practice founder's account, unless a test scripts another answer.
class PracticeSocialApi : public game::FakeAccountApi {
 public:
  explicit PracticeSocialApi(practice::Game& game) : game_(game) {}

  DynValue request(game::Endpoint endpoint, DynValue arguments) override;

  // The next request with that key meets the fault.
  void fault(const std::string& key, Fault fault) { faults_[key].push_back(fault); }
  // The game day of each of `calls`.
  std::vector<std::string> call_days;

  // From now on this share of all requests meets a fault, drawn from the seed.
  void faults_at_random(double share, u64 seed) {
    fault_share_ = share;
    fault_random_.emplace(seed);
  }
  // The next request with that key is answered with this data instead, unsent.
  void answer(const std::string& key, DynValue data) { answers_[key].push_back(std::move(data)); }

 private:
  practice::Game& game_;
  std::map<std::string, std::deque<Fault>, std::less<>> faults_;
  std::map<std::string, std::deque<DynValue>, std::less<>> answers_;
  double fault_share_ = 0;
  std::optional<ChaChaRandom> fault_random_;
};

class SocialPractice : public testing::Test {
 protected:
  SocialPractice();

  // One visit of the queue as saved (or of these actions), then what the visit did stored back,
  // as the closing step does.
  SocialVisitContext& visit(std::optional<DynArray> actions = std::nullopt);
  void queue(DynArray actions);
  DynValue state() const { return states.account_state_read("main"); }
  // The messages of the saved results, in order.
  std::vector<std::string> messages() const;
  // Puts the practice founder's account into a scene of the control request.
  void scene(const DynValue& changes);
  int open_request(i64 viewer_id, int item_id);

  ManualClock clock;
  practice::Game game{1, clock};
  PracticeSocialApi api{game};
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  ChaChaRandom random{7};
  AccountVisitPlan plan;
  DynArray accounts;  // the saved accounts, as the queue runner reduces them
  std::vector<std::string> log;
  std::function<bool()> stop = [] { return false; };
  std::optional<SocialVisitContext> context;
};

}  // namespace velmor::activities
