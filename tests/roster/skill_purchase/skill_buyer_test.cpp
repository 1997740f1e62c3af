/*
 * Runs SkillBuyer against a simulated game and checks which ids it asks for, how they are grouped
 * into requests and how it explains what it left. A Shop holds the trainee: buy() hands her
 * current state to the buyer, the buyer's gain_skills requests arrive through the fake API in
 * sell(), and sell() either updates her or throws a refusal. Tests steer this by changing chara,
 * not_sold, applied_refusals or the queued API errors, then read the requests, the pauses and the
 * log. A Shop keeps one buyer throughout, so refusals and held plans carry over from one purchase
 * to the next.
 */
#include "roster/skill_purchase/skill_buyer.h"

#include <random>

#include "game/support/fake_game_api.h"
#include "roster/skill_purchase/skill_evolutions.h"
#include "roster/skills/career_skills.h"
#include "roster/support/sample_skills.h"

namespace velmor::roster {
namespace {

using namespace sample;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::StartsWith;
using Ids = std::vector<i64>;

// Records the waits instead of sleeping, and answers a random range with its lower bound, so that
// the tests can compare pauses with exact numbers.
struct RecordedPauses : PurchaseClock {
  void sleep_seconds(double seconds) override { pauses.push_back(seconds); }
  double uniform(double low, double) override { return low; }

  std::vector<double> pauses;
};

// The game's side, which sells at the listed prices.
class Shop {
 public:
  // Both handlers capture this, so a Shop has to stay where it was built. They read chara at the
  // time of the call, which is why load_career shows whatever the last sale left behind.
  explicit Shop(DynValue trainee) : chara(std::move(trainee)) {
    api.always("gain_skills", [this](const DynValue& arguments) { return sell(arguments); });
    api.always("load_career", [this](const DynValue&) { return reply_with(chara)["data"]; });
  }

  // The reply is built anew from chara for each purchase, so a turn, hint or point total that a
  // test changes in between reaches the buyer as fresh game state.
  i64 buy(const DynValue& preset, bool at_career_end) {
    return buyer.purchase({api, clock, evolutions}, reply_with(chara), preset, at_career_end)
        .bought;
  }
  i64 buy_now(const DynValue& preset = {}) { return buy(preset, false); }
  i64 buy_at_end(const DynValue& preset = {}) { return buy(preset, true); }

  // Sells a whole request or nothing. The result is worked out in after and becomes the trainee
  // only once every id has been sold, so one id in not_sold makes the request fail without any of
  // it being learned.
  DynValue sell(const DynValue& arguments) {
    // Recorded before anything can be refused, so requests also lists the attempts that failed.
    Ids& ids = requests.emplace_back();
    for (const auto& [key, value] : arguments.members()) {
      for (const DynValue& item : value.items()) ids.push_back(py_int(item["skill_id"]));
    }
    DynValue after = chara;
    for (const i64 id : ids) {
      if (not_sold.contains(id)) throw game::api_error(205, "gain_skills");
      // This check and the one on the remaining points sit in the shop itself, so they hold for
      // every test that sells here, the randomised one included.
      EXPECT_FALSE(learned_skill_ids(after).contains(id)) << id << " was bought twice";
      learn(after, id);
      after.set("skill_point", py_int(after["skill_point"]) - data->table[id].need_skill_point);
    }
    EXPECT_GE(py_int(after["skill_point"]), 0);
    chara = after;
    // By now the trainee has the skills and has paid for them. Throwing here imitates a game that
    // carries out a request and still reports an error.
    if (applied_refusals > 0) {
      --applied_refusals;
      throw game::api_error(205, "gain_skills");
    }
    return reply_with(chara)["data"];
  }

  // Declared before buyer, which is initialised from it; members are built in the order of
  // declaration.
  SharedSkillData data = skills();
  SkillBuyer buyer{data};
  DynValue chara;
  SkillIds not_sold;
  // Purchases made and answered as out of step all the same.
  int applied_refusals = 0;
  std::vector<Ids> requests;
  game::FakeCareerApi api;
  RecordedPauses clock;
  const SkillEvolutions* evolutions = nullptr;
};

class SkillBuyerTest : public testing::Test {
 protected:
  // Part of the fixture so that capturing starts before the test body builds its first Shop.
  CapturedLog log;
};

TEST_F(SkillBuyerTest, SaysWhyItWaits) {
  // 443 is one point short of the 444 that applies without a preset. The last case lowers the
  // threshold to 1, so 90 points pass it and the purchase fails on the 180 that Surge costs.
  const std::tuple<DynValue, DynValue, DynValue> cases[] = {
      {trainee(443, {kSurge}), nullptr,
       R"({"skip": "threshold", "points": 443, "threshold": 444})"_json},
      {trainee(1500, {kSurge}), R"({"learn_skill_threshold": 2000})"_json,
       R"({"skip": "threshold", "points": 1500, "threshold": 2000})"_json},
      {trainee(600, {kSurge}), R"({"manual_purchase_at_end": true})"_json,
       R"({"skip": "manual_purchase_at_end"})"_json},
      {trainee(600), nullptr, R"({"skip": "no_candidates", "points": 600})"_json},
      {trainee(90, {kSurge}), R"({"learn_skill_threshold": 1})"_json,
       R"({"skip": "not_enough_points", "points": 90})"_json}};
  for (const auto& [chara, preset, outcome] : cases) {
    // A new Shop for each case, so that nothing the buyer remembers from the previous one can
    // decide the outcome.
    Shop shop(chara);
    EXPECT_EQ(shop.buy_now(preset), 0);
    EXPECT_EQ(shop.buyer.last_outcome(), outcome);
    EXPECT_EQ(shop.api.sent(), "");
  }
}

TEST_F(SkillBuyerTest, DuringTheCareerItBuysTheListAndWhatIsWorthHaving) {
  // Poise has no hint here; being on the list is enough to have it bought from the shop, and its
  // rank of 1 puts it first. The three skills travel in a single request, hence one attempt with a
  // count of 3.
  Shop shop(trainee(1000, {kGlare, kBreakaway, kSurge, kLane, kLurk}));
  EXPECT_EQ(shop.buy_now(R"({"skillAssignments": {"Poise": 1, "Lurk": 2},
                             "default_running_style": 1})"_json),
            3);
  // Lurk is for another style, Glare a debuff and Fast Lane only a circle.
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kPoise, kSurge, kBreakaway}));
  ASSERT_EQ(shop.buyer.attempts().size(), 1);
  EXPECT_EQ(shop.buyer.attempts().front()["result"]["count"], 3);
  EXPECT_EQ(shop.api.pauses.size(), 1);
}

TEST_F(SkillBuyerTest, AtTheEndItSpendsTheRestRoundByRound) {
  Shop shop(trainee(420, {kGlare, kLane}));
  EXPECT_EQ(shop.buy_at_end(R"({"skillAssignments": {"Glare": 1}})"_json), 4);
  // The listed Glare goes first, then what else is open to her. The double circle needs its circle
  // to be learned, so it has to wait for a third round.
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kGlare}, Ids{kPoise, kLane}, Ids{kLaneDouble}));
}

// Surge costs exactly the 180 points she has, so choosing it leaves nothing for the others. The
// plan must compare whole sets of skills, not pick them one after another.
TEST_F(SkillBuyerTest, AnEnginePresetGetsTheMostRankForItsPoints) {
  // Taking the best ratio first would buy Lurk and Glare, worth 300.
  Shop shop(trainee(180, {kSurge, kGlare, kLurk}));
  shop.buy_at_end(R"({"training_engine": "logic"})"_json);
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kSurge}));
}

TEST_F(SkillBuyerTest, EvolutionsBringTheirSkillsForward) {
  // Marks Glare as the base of an evolution worth 500 rank. Glare is a debuff that is otherwise
  // passed over during the career, so buying it shows that the mark had its effect.
  struct GlareEvolves : SkillEvolutions {
    EvolutionMarks marks(const DynValue&, const DynValue&) const override {
      return {{kGlare, EvolutionMark::BaseSkill}};
    }
    std::optional<EvolutionGain> gain_of(const DynValue&, const DynValue&, i64 id,
                                         const Ids&) const override {
      return id == kGlare ? std::optional(EvolutionGain{"Stare", 500}) : std::nullopt;
    }
    bool evolution_enabled(const DynValue&, const DynValue&) const override { return true; }
    size_t ready_evolutions(const DynValue&) const override { return 0; }
    std::vector<PinkCandidate> pink_candidates(const SkillTable&, const SkillEntries&,
                                               const SkillIds&, const DynValue&) const override {
      return {};
    }
    std::string evolved_skill_name(i64) const override { return "Stare"; }
  } evolutions;

  // The same trainee one turn apart: on turn 59 the mark changes nothing, from turn 60 Glare is
  // bought, and ahead of Surge.
  for (const auto& [turn, bought] : {std::pair(59, Ids{kSurge}), {60, Ids{kGlare, kSurge}}}) {
    Shop shop(trainee(500, {kSurge, kGlare}));
    shop.evolutions = &evolutions;
    shop.chara.set("turn", turn);
    shop.buy_now();
    EXPECT_THAT(shop.requests, ElementsAre(bought));
  }
  Shop shop(trainee(180, {kSurge, kGlare}));
  shop.evolutions = &evolutions;
  shop.buy_at_end(R"({"training_engine": "logic"})"_json);
  EXPECT_TRUE(log.contains("EVOLUTION base: buying Glare (50 SP) for Stare (+500 rank)"));
}

// The plan has two entries, Surge and Express Lane with its two whites. The joint request fails,
// so each entry is sent alone; Express Lane fails again and is split into its three skills, whites
// first, of which only the gold is refused.
TEST_F(SkillBuyerTest, ARefusedBatchIsRetriedOneByOneAndThenSplit) {
  Shop shop(trainee(700, {kSurge}));
  add_hint(shop.chara, kLaneGold, 2, 0);
  shop.not_sold = {kLaneGold};

  EXPECT_EQ(shop.buy_now(), 3);
  EXPECT_THAT(shop.requests, ElementsAre(Ids{kSurge, kLane, kLaneDouble, kLaneGold}, Ids{kSurge},
                                         Ids{kLane, kLaneDouble, kLaneGold}, Ids{kLane},
                                         Ids{kLaneDouble}, Ids{kLaneGold}));
  // Six requests have five gaps, and 0.5 is the lower bound that RecordedPauses returns.
  EXPECT_EQ(shop.clock.pauses, std::vector(5, 0.5));
  EXPECT_TRUE(
      log.contains("split retry recovered 2 of 3 from the refused bundle for Express Lane."));
  // The two numbers count different things: 3 is single skills bought, 2 is planned entries.
  EXPECT_TRUE(log.contains("bought 3 of 2, gave up on 1 (Express Lane)"));
}

// The career read again shows what the refused request bought: nothing of it is asked for again,
// nor given up.
TEST_F(SkillBuyerTest, ARefusedBatchThatTheGameAppliedIsNotSentAgain) {
  for (const int applied_refusals : {0, 1}) {
    SCOPED_TRACE(applied_refusals);
    Shop shop(trainee(700, {kSurge}));
    add_hint(shop.chara, kLaneGold, 2, 0);
    shop.applied_refusals = applied_refusals;

    // Here the count is by entry: Surge is one, and Express Lane with both its whites is the
    // other.
    EXPECT_EQ(shop.buy_now(), 2);
    EXPECT_THAT(shop.requests, ElementsAre(Ids{kSurge, kLane, kLaneDouble, kLaneGold}));
    EXPECT_TRUE(shop.buyer.refused_skill_names().empty());
  }
}

TEST_F(SkillBuyerTest, ARefusalHoldsUntilTheHintChanges) {
  Shop shop(trainee(500, {kSurge}));
  shop.not_sold = {kSurge};
  shop.buy_now();
  EXPECT_THAT(shop.buyer.refused_skill_names(), ElementsAre("Surge"));

  // The shop would sell Surge again from here on, so the 0 below comes from the buyer's own
  // memory. Neither a new turn nor a hint for another skill clears it; a changed hint level for
  // Surge does.
  shop.not_sold.clear();
  shop.chara.set("turn", 31);
  add_hint(shop.chara, kGlare, 1, 0);
  EXPECT_EQ(shop.buy_now(), 0);
  add_hint(shop.chara, kSurge, 1, 2);
  EXPECT_EQ(shop.buy_now(), 1);
  EXPECT_TRUE(log.contains("1 refused skill(s) are on offer again"));
  EXPECT_TRUE(shop.buyer.refused_skill_names().empty());
}

TEST_F(SkillBuyerTest, ABusyGameHoldsThePlanBackForTheTurn) {
  Shop shop(trainee(500, {kSurge}));
  // Refuses one request only. The second purchase would therefore succeed if it were sent, and its
  // 0 shows that the plan is held back until the turn changes.
  shop.api.refuse("gain_skills", 208);
  EXPECT_EQ(shop.buy_now(), 0);
  EXPECT_EQ(shop.buyer.last_outcome()["result"], "busy");
  EXPECT_TRUE(shop.buyer.state_reread());
  EXPECT_EQ(shop.buy_now(), 0);
  shop.chara.set("turn", 31);
  EXPECT_EQ(shop.buy_now(), 1);
}

TEST_F(SkillBuyerTest, AtTheEndABusyGameIsTriedThreeMoreTimes) {
  Shop shop(trainee(500));
  // More refusals are queued than will be used: the buyer stops by itself after the first request
  // and three retries, waiting 1.5 seconds longer before each.
  for (int i = 0; i < 5; ++i) shop.api.refuse("gain_skills", 208);
  EXPECT_EQ(shop.buy_at_end(), 0);
  EXPECT_EQ(shop.api.sent("gain_skills").size(), 4);
  EXPECT_THAT(shop.clock.pauses, ElementsAre(1.5, 3, 4.5));
}

// Plays 200 random careers, each with a purchase during it and one at its end. Overspending and
// double purchases are caught inside sell(); only the blacklist is checked here.
TEST_F(SkillBuyerTest, NoPlanOverspendsBuysTwiceOrBuysWhatIsBlocked) {
  const Ids all{kLane, kLaneDouble, kLaneGold, kSurge, kBreakaway, kLurk, kGlare, kPoise};
  // The seed is fixed, and the standard defines this generator's output. With a plain remainder in
  // place of a library distribution, a failing career comes out the same on every platform.
  std::mt19937 random(7);
  const auto any_skill = [&] { return all[random() % all.size()]; };
  for (int career = 0; career < 200; ++career) {
    Shop shop(trainee(static_cast<i64>(random() % 1700)));
    const SkillTable& table = shop.data->table;
    for (int hints = 0; hints < 5; ++hints) {
      const i64 id = any_skill();
      // Hint level 0 matters: sell() charges the listed price, so a plan that counted on a
      // discount would overspend in this shop.
      add_hint(shop.chara, id, table[id].rarity, 0);
    }
    const i64 blocked = any_skill();
    const DynValue preset = DynObject{{"learn_skill_blacklist", DynArray{table[blocked].name}},
                                      {"learn_skill_list", DynArray{table[any_skill()].name}},
                                      {"training_engine", career % 2 ? "logic" : ""}};
    shop.not_sold = {any_skill()};
    // In every third career the first request is carried out but its answer is lost in an error
    // that is no API refusal. A buyer that simply sent it again would fail the check for double
    // purchases.
    if (career % 3 == 0) {
      shop.api.once("gain_skills", [&](const DynValue& arguments) -> DynValue {
        shop.sell(arguments);
        throw runtime_error("the reply was lost");
      });
    }
    shop.buy_now(preset);
    shop.buy_at_end(preset);
    EXPECT_FALSE(learned_skill_ids(shop.chara).contains(blocked));
  }
}

TEST_F(SkillBuyerTest, ExplainsWhatWasNotBought) {
  // Glare costs 50 and is bought, which leaves 110 of the 160 points, too few for Surge at 180.
  // Glare is therefore missing from the reasons, which otherwise follow the ranks of the
  // assignments, with Typo at 9 last.
  Shop shop(trainee(160, {kSurge, kGlare, kBreakaway}));
  add_hint(shop.chara, kLaneGold, 2, 0);
  shop.not_sold = {kBreakaway};
  const DynValue preset = R"({
    "learn_skill_blacklist": ["Fast Lane ○", "Poise"],
    "skillAssignments": {"Typo": 9, "Glare": 1, "Breakaway": 1, "Surge": 2, "Express Lane": 3,
                         "Resolve": 4, "Poise": 5, "Lurk": 6}})"_json;
  shop.buy_at_end(preset);

  EXPECT_THAT(
      shop.buyer.unbought_skill_reasons(preset),
      ElementsAre(
          FieldsAre("Breakaway", "the game refused it (205) - not retried this career"),
          FieldsAre("Surge", "not enough SP left (costs ~180)"),
          FieldsAre("Express Lane", StartsWith("its white prerequisite 'Fast Lane ○'")),
          FieldsAre("Resolve", "on sale only at potential 4 - this trainee is at potential 3"),
          FieldsAre("Poise", StartsWith("one of this trainee's own skills")),
          FieldsAre("Lurk", StartsWith("not in this career's skill shop")),
          FieldsAre("Typo", StartsWith("not in the skill data"))));
  // A rank written as text beside a numeric one gives no reasons at all, and no exception.
  EXPECT_TRUE(shop.buyer.unbought_skill_reasons(R"({"skillAssignments": {"a": 1, "b": "1"}})"_json)
                  .empty());

  const auto note = [&](const DynValue& of) {
    return shop.buyer.cheapest_skill_note(reply_with(shop.chara), of);
  };
  EXPECT_EQ(note(preset), "the cheapest skill still for sale, Surge, costs ~180 SP");
  shop.chara.set("skill_point", 150);
  // Asked without the preset, so its blacklist no longer rules anything out.
  EXPECT_THAT(note(nullptr), HasSubstr("1 skill(s) she could afford were not bought"));
}

TEST_F(SkillBuyerTest, ExplainsWhatAHintResolvesTo) {
  Shop shop(trainee(500));
  add_hint(shop.chara, kSurge, 1, 0);
  add_hint(shop.chara, kGlare, 1, 0);
  const DynArray hints = shop.chara["skill_tips_array"].items();
  const DynValue preset = R"({"learn_skill_blacklist": ["Glare"]})"_json;

  const DynValue surge = shop.buyer.skill_resolution_explain(hints[0], {}, preset);
  EXPECT_EQ(surge["resolved_name"], "Surge");
  EXPECT_EQ(surge["skip_reason"], DynValue());
  // The bundle is given only for a hint that resolves to a purchase; a skipped hint has a reason
  // in its place.
  EXPECT_TRUE(surge.find("bundled_skill_ids"));
  const DynValue glare = shop.buyer.skill_resolution_explain(hints[1], {}, preset);
  EXPECT_TRUE(glare["skip_reason"].is_string());
  EXPECT_FALSE(glare.find("bundled_skill_ids"));

  // Many at once answer the same, in their order.
  DynArray each;
  shop.buyer.skill_resolutions_explain(
      hints, {}, preset, [&](const DynValue&, const DynValue& found) { each.push_back(found); });
  EXPECT_THAT(each, ElementsAre(surge, glare));
}

TEST_F(SkillBuyerTest, APreviewShowsThePlanWithoutBuying) {
  Shop shop(trainee(500, {kSurge}));
  shop.buyer.preview(reply_with(shop.chara), nullptr);
  // Surge is on no list, so its ranks are 999, and at hint level 0 it costs the full 180.
  EXPECT_THAT(shop.buyer.last_plan_json(), ElementsAre(R"({
    "skill_id": 200022, "group_id": 20002, "tip_rarity": 1, "hint_level": 0, "name": "Surge",
    "priority": 999, "cost": 180, "bundled_skill_ids": [], "failed_scope": null,
    "resolution_reason": "first_valid_variant", "candidate_skill_ids": [200022],
    "list_rank": 999, "weighted_rank": 999})"_json));
  EXPECT_EQ(shop.api.sent(), "");
}

}  // namespace
}  // namespace velmor::roster
