// The buyer against the practice game's shop, a strict referee of points, prices and what is on
// offer, while replies are lost and requests refused. What was really bought is read from its
// ledger.
#include "data/support/practice_data.h"
#include "game/api/game_error.h"
#include "game/support/fake_game_api.h"
#include "practice/career/trainee.h"
#include "practice/support/player.h"
#include "roster/skill_purchase/skill_buyer.h"

namespace velmor::roster {
namespace {

using practice::Deed;

// With 6 passes each, this makes 240 purchase passes.
constexpr u64 kCareers = 40;
constexpr int kPassesPerCareer = 6;

// Skips every wait and takes the low end of each range, so the test neither sleeps nor depends on
// chance here.
struct NoPauses : PurchaseClock {
  void sleep_seconds(double) override {}
  double uniform(double low, double) override { return low; }
};

class PracticeShop : public testing::Test {
 protected:
  PracticeShop() {
    api.always("load_career", [this](const DynValue&) { return forward("load_career"); });
    api.always("gain_skills", [this](const DynValue& arguments) {
      // A failure before the call is forwarded means that nothing was sold. The one after it hides
      // a sale that did take place, so the buyer has to find out what it owns before it tries
      // again.
      if (dice.percent(10)) throw game::api_error(205, "gain_skills");
      if (dice.percent(10)) throw lost_reply();
      const DynValue data = forward("gain_skills", arguments);
      if (dice.percent(15)) throw lost_reply();
      return data;
    });
  }

  // The same error stands for both kinds of lost reply, so it does not tell the buyer whether the
  // sale went through.
  static game::GameApiError lost_reply() {
    return {game::GameApiError::Type::TransportRejected, "network error"};
  }

  // Goes straight to the game, without the random failures, and turns a refusal into the error a
  // real caller would get. The test also uses it for a reliable view of the career.
  DynValue forward(const std::string& key, const DynValue& arguments = DynObject{}) {
    practice::Reply reply = game.call(practice::kPracticeViewerId, key, arguments);
    if (reply.code != practice::kSuccess) throw game::api_error(reply.code, key);
    // Without the move, returning a member of a local object would copy it.
    return std::move(reply.data);
  }

  // Needs a career in progress, as it does not check for one.
  practice::Career& career() { return *game.account().career; }

  // Points, and hints of any level for the skills that partners and events teach.
  void deal_hints_and_points() {
    career().skill_points = dice.between(0, 900);
    for (int hint = dice.between(0, 4); hint > 0; --hint) {
      const practice::Skill& skill = any_skill();
      // Skills with price 0 get no hint. A draw that hits the same group and rarity twice simply
      // overwrites the level.
      if (skill.price == 0) continue;
      career().hints[practice::hint_key(skill.group_id(), skill.rarity)] = dice.between(1, 5);
    }
  }

  // Walks to a random place, since the skills cannot be reached by index; the reference points
  // into the game's own table.
  const practice::Skill& any_skill() {
    auto skill = game.world().skills.begin();
    std::advance(skill, dice.below(game.world().skills.size()));
    return skill->second;
  }

  DynValue preset_with_blocked(const std::string& blocked) {
    DynObject preset{{"name", "X"}, {"learn_skill_blacklist", DynArray{blocked}}};
    if (dice.percent(50)) preset.set("learn_skill_list", DynArray{any_skill().name});
    if (dice.percent(30)) preset.set("training_engine", "logic");
    return preset;
  }

  // The members below use the clock and the base of these tables, so they must be built first.
  data::PracticeData tables;
  practice::Game game{1, tables.clock};
  SharedSkillData skills = std::make_shared<const SkillData>(skill_data_files_load(tables.base));
  game::FakeCareerApi api;
  NoPauses pauses;
  practice::Dice dice;
  CapturedLog log;
};

TEST_F(PracticeShop, NoPurchaseOverspendsBuysTwiceOrBuysWhatIsBlocked) {
  size_t bought = 0;
  for (u64 seed = 0; seed < kCareers; ++seed) {
    SCOPED_TRACE(seed);
    // Seeding with the number of the career makes its draws repeatable, and the trace above names
    // that number on failure.
    dice = {seed};
    practice::Player player(game);
    player.start(practice::kUraFinale);
    SkillBuyer buyer(skills);
    buyer.career_reset();
    // The ledger belongs to the game and outlasts a career, so it is emptied before each one.
    game.ledger().entries.clear();

    for (int pass = 0; pass < kPassesPerCareer; ++pass) {
      deal_hints_and_points();
      const std::string blocked = any_skill().name;
      // A new skill is blocked on each pass, so only the purchases made after this count are
      // compared with it. An earlier pass may rightly have bought the same skill.
      const size_t bought_before = game.ledger().count(Deed::SkillBought);
      buyer.turn_reset();
      buyer.purchase({api, pauses}, DynObject{{"data", forward("load_career")}},
                     preset_with_blocked(blocked), /*at_career_end=*/pass + 1 == kPassesPerCareer);
      const auto purchases = game.ledger().of(Deed::SkillBought);
      for (size_t next = bought_before; next < purchases.size(); ++next) {
        EXPECT_NE(game.world().skills.at(purchases[next].subject).name, blocked);
      }
    }
    // The referee refuses a skill that is not on sale, learned already or dearer than the points.
    EXPECT_THAT(game.ledger().refusals(), testing::IsEmpty());
    bought += game.ledger().count(Deed::SkillBought);
    // All 40 careers share one account, so the finished career is removed and tp filled up before
    // the next start.
    game.account().career.reset();
    game.account().tp = practice::kMaxTp;
  }
  // A buyer that bought nothing would pass every check above. This asks for more than one purchase
  // per career on average.
  EXPECT_GT(bought, kCareers);
}

}  // namespace
}  // namespace velmor::roster
