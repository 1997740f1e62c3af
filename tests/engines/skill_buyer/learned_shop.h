// The game's side of a learned skill purchase, a strict seller that can be told to be busy or to
// lose its reply, and a plan of the test's own in place of the engine's.
#pragma once

#include <deque>
#include <functional>

#include "engines/skill_buyer/learned_skill_buyer.h"
#include "engines/skill_buyer/skill_plan_source.h"
#include "game/support/fake_game_api.h"
#include "roster/support/sample_skills.h"

namespace velmor::engines {

using Ids = std::vector<i64>;

// What the test wants the engine to answer.
struct PlanStandIn final : SkillPlanSource {
  bool skill_plan_ready() override { return ready; }
  void set_blocked_skills(std::span<const i64> ids) override {
    blocked.assign(ids.begin(), ids.end());
  }
  void set_skill_priorities(const SkillGroups& groups) override { priorities = groups; }
  std::optional<Outcome<SkillGroups>> turn_skill_plan(const DynValue&) override {
    ++turn_asks;
    return turn_plan;
  }
  std::optional<Outcome<std::vector<i64>>> career_end_skill_plan(const DynValue&) override {
    ++end_asks;
    return end_plan;
  }

  bool ready = true;
  std::optional<Outcome<SkillGroups>> turn_plan;
  std::optional<Outcome<std::vector<i64>>> end_plan;
  Ids blocked;
  SkillGroups priorities;
  int turn_asks = 0;
  int end_asks = 0;
};

enum class Trouble {
  Busy,       // answers result code 208 and sells nothing
  LostReply,  // sells, and the reply never arrives
  Refused,    // result code 205, sells nothing
  Down,       // the network fails before the request reaches the game
};

// Sells at the table's prices what the trainee can buy, once; reads the career as it stands.
class ShopApi final : public game::FakeCareerApi {
 public:
  explicit ShopApi(DynValue trainee);

  DynValue request(game::Endpoint endpoint, DynValue arguments) override;

  DynValue state() const { return roster::sample::reply_with(chara); }

  roster::SharedSkillData skills = roster::sample::skills();
  DynValue chara;
  std::deque<Trouble> purchase_troubles;
  // Changes the career after a request that ran into trouble, before it is read again.
  std::function<void(DynValue& chara)> after_trouble;
  int failed_reads = 0;       // the next reads of the career that fail
  bool reads_bare = false;    // reads answer without a chara_info
  bool replies_bare = false;  // so do purchases
  std::vector<Ids> requests;
};

// A Grand Masters trainee at turn 30 with the points, hinted for the skills.
DynValue gm_trainee(i64 points, const Ids& hinted = {});

}  // namespace velmor::engines
