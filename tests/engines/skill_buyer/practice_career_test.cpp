// The learned skill buyer in a Grand Masters career of the practice game, a strict referee of
// points, prices, prerequisites and what is on sale, with a GM-24 of the test's own behind the
// Grand Masters hooks. What was really bought is read from the game's ledger.
#include "career/purchases/skill_purchase.h"
#include "career/runner/career_runner.h"
#include "core/ranges.h"
#include "data/support/practice_data.h"
#include "engines/hooks/engine_runtime.h"
#include "engines/skill_buyer/learned_shop.h"
#include "game/api/game_error.h"
#include "practice/career/trainee.h"
#include "practice/support/player.h"
#include "roster/skills/skill_choice.h"

namespace velmor::engines {
namespace {

using practice::Deed;

// GM-24 as this test has it: it passes on every decision and plans the cheapest skills on offer
// that the points pay for, with whatever they need. It is no part of the program.
class CheapestFirstGm24 final : public Gm24Model {
 public:
  explicit CheapestFirstGm24(roster::SharedSkillData skills) : skills_(std::move(skills)) {}

  std::string label() const override { return "GM-24"; }
  bool has_skill_book() const override { return true; }
  Gm24Answer evaluate(Gm24Phase, const DynValue&, std::span<const i64>, GmCareerRecord&) override {
    return {};
  }
  Outcome<std::vector<PlannedSkill>> plan_turn_skills(const DynValue& data, std::span<const i64>,
                                                      const SkillGroups&,
                                                      GmCareerRecord&) override {
    return cheapest(data["chara_info"], 1);
  }
  Outcome<std::vector<PlannedSkill>> plan_career_end_skills(const DynValue& data,
                                                            std::span<const i64>,
                                                            GmCareerRecord&) override {
    return cheapest(data["chara_info"], 2);
  }

 private:
  std::vector<PlannedSkill> cheapest(const DynValue& chara_info, size_t count) const {
    roster::SkillEntries entries =
        roster::skill_choose(*skills_, chara_info, DynObject{}, roster::ShopMode::AllShopSkills);
    std::ranges::stable_sort(entries, {}, &roster::SkillEntry::cost);
    i64 points = py_int_or_zero(chara_info["skill_point"]);
    std::vector<PlannedSkill> plan;
    for (const roster::SkillEntry& entry : entries) {
      if (count == 0 || entry.cost > points) continue;
      points -= entry.cost;
      --count;
      for (const i64 id : entry.bundled_skill_ids) plan.push_back({.id = id});
      plan.push_back({.id = entry.skill_id, .cost = entry.cost});
    }
    return plan;
  }

  roster::SharedSkillData skills_;
};

struct StandInLoader final : Gm24Loader {
  std::shared_ptr<Gm24Model> model;
  Outcome<std::shared_ptr<Gm24Model>> load(const Gm24Sources&) override { return model; }
};

class LearnedBuyerInPractice : public testing::Test {
 protected:
  LearnedBuyerInPractice() {
    api.always("load_career", [this](const DynValue&) { return forward("load_career"); });
    api.always("gain_skills", [this](const DynValue& arguments) { return sell(arguments); });
    runner.career.settings = DynObject{{"scenario_id", 5}};
    gm24->model = std::make_shared<CheapestFirstGm24>(skill_data.current());
  }

  DynValue forward(const std::string& key, const DynValue& arguments = DynObject{}) {
    practice::Reply reply = game.call(practice::kPracticeViewerId, key, arguments);
    if (reply.code != practice::kSuccess) throw game::api_error(reply.code, key);
    return std::move(reply.data);
  }

  // As the practice server answers a planned fault, and notes it in the ledger.
  DynValue sell(const DynValue& arguments) {
    std::optional<Trouble> trouble;
    if (!troubles.empty()) {
      trouble = troubles.front();
      troubles.pop_front();
    }
    if (trouble) {
      game.ledger().entries.push_back({.deed = Deed::FaultInjected,
                                       .subject = trouble == Trouble::Busy ? 208 : 0,
                                       .note = "gain_skills"});
    }
    if (trouble == Trouble::Busy) throw game::api_error(208, "single_mode/gain_skills");
    DynValue data = forward("gain_skills", arguments);
    if (trouble == Trouble::LostReply) {
      throw game::GameApiError(game::GameApiError::Type::TransportRejected,
                               "Network error on single_mode/gain_skills: the reply was lost");
    }
    return data;
  }

  practice::Career& career() { return *game.account().career; }

  // Points for the career's end, and every evolution of the trainee's within reach.
  void set_the_career_end() {
    career().skill_points = 1200;
    for (const practice::Evolution& evolution : game.world().evolutions) {
      if (evolution.card_id != career().card_id) continue;
      career().talent_level = std::max(career().talent_level, evolution.talent_level);
      std::erase(career().skills, evolution.base_skill_id);
      for (const practice::EvolutionCondition& condition : evolution.conditions) {
        if (condition.kind == practice::EvolutionCondition::Kind::Stat)
          career().stats[condition.stat] =
              std::max(career().stats[condition.stat], condition.count);
        if (condition.kind == practice::EvolutionCondition::Kind::Fans)
          career().fans = std::max(career().fans, condition.count);
      }
    }
  }

  DynValue state() { return DynObject{{"data", forward("load_career")}}; }

  // The keys of the requests since `from`.
  std::string sent_since(size_t from) const {
    std::vector<std::string> keys;
    for (size_t call = from; call < api.calls.size(); ++call) keys.push_back(api.calls[call].key);
    return join(keys, " ");
  }

  CapturedLog log;
  data::PracticeData tables;
  practice::Game game{1, tables.clock};
  game::FakeCareerApi api;
  std::deque<std::optional<Trouble>> troubles;
  TempFolder runtime;
  career::RunState run_state{career::SessionStatsStore(runtime.path(), tables.clock.now())};
  roster::SkillDataCache skill_data{tables.service.holder()};
  std::shared_ptr<StandInLoader> gm24 = std::make_shared<StandInLoader>();
  TempFolder engine_base;
  // The Grand Masters hooks as the start-up makes them, with GM-24 chosen, as it is by default.
  EngineHooksPair hooks = engine_hooks_start(
      std::make_shared<EngineRuntime>(
          EngineRuntime::Parts{.clock = tables.clock, .gm24_loader = gm24}),
      [](std::string_view) { return std::optional<std::string>(); }, engine_base.path(),
      runtime.path());
  career::CareerRunner runner{{.clock = tables.clock,
                               .run_state = run_state,
                               .api = api,
                               .game_data = tables.service.holder(),
                               .skill_data = skill_data,
                               .runtime_folder = runtime.path(),
                               .seed = 1,
                               .engines = {.skill_buyer = run_skill_buyer_maker(hooks)}}};
};

TEST_F(LearnedBuyerInPractice, BuysItsPlansAndResendsOnceWithoutBuyingTwice) {
  ASSERT_TRUE(dynamic_cast<LearnedSkillBuyer*>(runner.skill_buyer.get()));
  practice::Player player(game);
  player.start(practice::kGrandMasters);

  // Before each decision the engine's plan of the turn is bought.
  int last_turn = 0;
  player.play_until([&](const practice::Career& now) {
    if (now.turn == last_turn || now.screen != practice::Screen::Home || !now.events.empty()) {
      return false;
    }
    last_turn = now.turn;
    DynValue turn_state = state();
    career::skill_purchase_before_decision(runner, turn_state);
    return false;
  });
  EXPECT_GT(game.ledger().count(Deed::SkillBought), 3u);
  EXPECT_TRUE(log.contains("GM-24: skill phase buys "));

  // At the career's end: the Skills-to-Buy list, the pink skills, the engine's plan.
  set_the_career_end();
  const DynValue end_state = state();
  const std::string listed =
      roster::skill_choose(*skill_data.current(), end_state["data"]["chara_info"], DynObject{},
                           roster::ShopMode::AllShopSkills)
          .back()
          .name;
  runner.career.settings =
      DynObject{{"scenario_id", 5}, {"skillAssignments", DynObject{{listed, 1}}}};
  // The pink skills find the game busy at first; the reply of the engine's plan is lost.
  troubles = {std::nullopt, Trouble::Busy, std::nullopt, Trouble::LostReply};
  const size_t from = api.calls.size();
  career::skill_purchase_buy(runner, end_state, true);

  EXPECT_TRUE(log.contains(
      fmt::format("bought {} first: it is priority 1 on your Skills-to-Buy list", listed)));
  EXPECT_TRUE(log.contains("Pink skills: bought "));
  EXPECT_TRUE(log.contains("GM-24: career-end skills "));
  EXPECT_TRUE(log.contains("went through on attempt 2 of 2"));
  // The plan went through although its reply was lost: the career read again shows it.
  EXPECT_TRUE(
      log.contains("[WARNING] GM-24: career-end skill purchase answered Network error on "
                   "single_mode/gain_skills: the reply was lost (attempt 1 of 2), but the "
                   "career read again shows the rest of the plan learned"));
  // Each fault: one read of the career, then at most one more request. The last read is the
  // career code's own, after the purchase.
  EXPECT_EQ(sent_since(from),
            "gain_skills gain_skills load_career gain_skills gain_skills load_career gain_skills "
            "load_career");
  EXPECT_EQ(game.ledger().count(Deed::FaultInjected), 2u);
  EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
  std::map<int, int> times_bought;
  for (const auto& entry : game.ledger().of(Deed::SkillBought)) ++times_bought[entry.subject];
  for (const auto& [skill, times] : times_bought) EXPECT_EQ(times, 1) << skill;
}

}  // namespace
}  // namespace velmor::engines
