/*
 * Tests the support card actions: limit breaks, level-ups, the two combined, and the run over all
 * cards. CardGame plays the game's side: its handlers change the fixture's cards and answer with
 * the new card and item amounts. A test fills cards, points and money, and the first run() turns
 * them into a context that later runs share until made is reset. Results are checked as the
 * message of the last log entry and as the list of requests sent. The card list reader and the
 * report texts are also tested on their own.
 */
#include <gmock/gmock.h>

#include "accounts/state/account_state_file.h"
#include "activities/social/cards/card_actions.h"
#include "activities/social/cards/card_list.h"
#include "activities/social/cards/cards.h"
#include "activities/social/cards/upgrade_report.h"
#include "activities/social/common/social_errors.h"
#include "core/value/value.h"
#include "game/support/fake_game_api.h"
#include "support/support.h"

namespace velmor::activities {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Every rarity: 100 exp a level; the caps by limit break.
roster::CardCatalogue test_catalogue() {
  DynValue levels = DynObject{};
  // Level L starts at 100 * (L - 1) exp: level 1 at 0, level 8 at 700, level 50 at 4,900.
  for (int level = 1; level <= 50; ++level) levels.set(std::to_string(level), 100 * (level - 1));
  DynValue growth = DynObject{};
  for (const char* rarity : {"1", "2", "3"}) {
    growth.slot("level_exp").set(rarity, levels);
    // The index is the limit break count, so 0 breaks cap at level 30 and 4 at level 50. All three
    // rarities share the table, so the cap in these tests depends on the breaks alone.
    growth.slot("caps").set(rarity, DynArray{30, 35, 40, 45, 50});
  }
  return {.growth = growth,
          .charas = R"({"30001": {"name": "A"}, "30002": {"name": "B"}, "20003": {"name": "C"},
                        "30004": {"name": "D"}})"_json};
}

// Sets exp to the exact start of the level, so each further level costs a full 100.
DynValue card(i64 id, i64 level, i64 limit_break, i64 stock) {
  return DynObject{{"support_card_id", id},
                   {"exp", 100 * (level - 1)},
                   {"limit_break_count", limit_break},
                   {"stock", stock}};
}

// A game that holds the cards and applies the two requests as the game does.
class CardGame : public testing::Test {
 protected:
  void SetUp() override {
    // Each copy moves from the stock to the limit break count in the fixture's own card, and the
    // reply shows the card after the change.
    api.always("card_limit_break", [&](const DynValue& args) {
      DynValue& held = card_of(py_int(args["support_card_id"]));
      const i64 copies = py_int(args["material_support_card_num"]);
      held.set("limit_break_count", py_int(held["limit_break_count"]) + copies);
      held.set("stock", py_int(held["stock"]) - copies);
      return DynValue(DynObject{{"support_card_data", held}});
    });
    api.always("card_level_up", [&](const DynValue& args) {
      DynValue& held = card_of(py_int(args["support_card_id"]));
      held.set("exp", py_int(held["exp"]) + py_int(args["use_global_exp"]));
      // The reply carries the amounts that remain, not the amounts spent: 700 spent of 1,000 is
      // sent back as 300.
      const i64 points = api.item_count(kSupportPointsItem) - py_int(args["use_global_exp"]);
      const i64 money = api.item_count(kMoniesItem) - py_int(args["use_money"]);
      return DynValue(
          DynObject{{"support_card_data", held},
                    {"item_data_array",
                     DynArray{DynObject{{"item_id", kSupportPointsItem}, {"number", points}},
                              DynObject{{"item_id", kMoniesItem}, {"number", money}}}}});
    });
  }

  // Returns a reference, so the handlers change the card that the game holds; an id that is not
  // there throws instead of adding a card.
  DynValue& card_of(i64 id) {
    for (DynValue& held : cards) {
      if (py_int(held["support_card_id"]) == id) return held;
    }
    throw runtime_error("no such card");
  }

  // Takes points, money and cards as they are now. Later changes to points and money reach the
  // visit only through another call of this method.
  SocialActionContext& context() {
    api.item_count_set(kSupportPointsItem, points);
    api.item_count_set(kMoniesItem, money);
    catalog.cards = test_catalogue();
    made.emplace(api, false, states, catalog, clock, random);
    made->home = DynObject{{"data", DynObject{{"support_card_list", cards}}}};
    made->pacing.pause_min = 1;
    made->pacing.pause_max = 3;
    made->log = [&](std::string_view level, std::string_view line) {
      lines.push_back(fmt::format("{} {}", level, line));
    };
    return *made;
  }

  DynValue run(std::string_view kind, DynValue args = DynObject{}) {
    const DynValue action = DynObject{{"kind", kind}, {"args", std::move(args)}};
    // An existing context is reused and keeps its card list, so a test that sets up a new scene
    // has to reset made first.
    EXPECT_TRUE(card_action_run(made ? *made : context(), action));
    // Null means that nothing has been logged in this context; otherwise this is the newest entry,
    // even if an earlier run made it.
    return made->new_log_entries.empty() ? DynValue() : made->new_log_entries.back();
  }

  static DynValue on(i64 id) { return DynObject{{"support_card_id", id}}; }

  DynArray cards;
  i64 points = 0;
  i64 money = 0;
  game::FakeAccountApi api;
  ManualClock clock;
  ChaChaRandom random{7};
  TempFolder folder;
  accounts::AccountStateFile states{folder.path(), clock};
  GameCatalog catalog;
  std::optional<SocialActionContext> made;
  std::vector<std::string> lines;
};

TEST(CardList, ReadsEachCardAsFourIntegers) {
  // An id of 0, an empty text or null drops the entry, and so does the plain 5, but the text "0"
  // is kept as id 0. Values become integers: "3" gives 3, 250.7 gives 250, true gives 1, and null
  // or a missing field gives 0.
  const auto records = card_list_normalise(R"([{"support_card_id": 0}, {"support_card_id": ""},
      {"support_card_id": null}, 5, {"support_card_id": "0", "stock": "3", "exp": null, "x": 1},
      {"support_card_id": 30001, "exp": 250.7, "limit_break_count": true}])"_json);
  EXPECT_THAT(
      records,
      ElementsAre(R"({"support_card_id": 0, "exp": 0, "limit_break_count": 0, "stock": 3})"_json,
                  R"({"support_card_id": 30001, "exp": 250, "limit_break_count": 1,
                              "stock": 0})"_json));
  // Text that is not a number is an error, unlike null, which counts as 0.
  EXPECT_THAT(
      error_of([] { card_list_normalise(R"([{"support_card_id": 1, "exp": "abc"}])"_json); }),
      HasSubstr("invalid literal for int() with base 10"));
  EXPECT_TRUE(card_list_normalise(R"({"support_card_id": 1})"_json).empty());
}

TEST_F(CardGame, TheListComesFromTheHomeOnceAndFollowsEveryReply) {
  // Card 30001 is listed twice; the list keeps one entry, with the values of the second at the
  // place of the first.
  cards = {card(30001, 1, 0, 0), card(30002, 1, 0, 0), card(30001, 5, 2, 1)};
  SocialActionContext& visit = context();
  ASSERT_EQ(card_list_get(visit).size(), 2u);
  EXPECT_EQ(card_list_get(visit)[0].second, card(30001, 5, 2, 1));  // the later card, first place

  card_list_apply_reply(
      visit, DynObject{{"data", DynObject{{"support_card_data", card(30004, 1, 0, 0)}}}});
  // A reply without card data leaves the list as it is.
  card_list_apply_reply(visit, DynObject{{"data", DynObject{}}});
  EXPECT_EQ(card_list_get(visit).back().first, 30004);
  EXPECT_EQ(*card_find(visit, 30004), card(30004, 1, 0, 0));
  EXPECT_FALSE(card_find(visit, 99));

  // The new home must not show until the cached list is reset: the three cards read or added
  // before are still there.
  visit.home = DynObject{{"support_card_list", DynArray{card(30002, 1, 0, 0)}}};
  EXPECT_EQ(card_list_get(visit).size(), 3u);  // not read again
  visit.cards.reset();
  EXPECT_EQ(card_list_get(visit).size(), 1u);  // the top level, when there is no "data"
  visit.cards.reset();
  // A list of the wrong type reads as no cards, while a home that is no object at all, below, is
  // an error.
  visit.home = DynObject{{"support_card_list", 5}};
  EXPECT_TRUE(card_list_get(visit).empty());
  visit.cards.reset();
  visit.home = 5;
  EXPECT_EQ(error_of([&] { card_list_get(visit); }),
            "AttributeError: 'int' object has no attribute 'get'");

  EXPECT_EQ(card_display_name(visit.catalog.cards, 30001), "A");
  EXPECT_EQ(card_display_name(visit.catalog.cards, 77), "card 77");
}

TEST_F(CardGame, ALimitBreakUsesEverySpareCopyTheCardHasRoomFor) {
  // The first card has room for 4 - 1 = 3 breaks and 5 copies, so 3 are used and 2 are left over.
  // The second has room but no copy, and the third has copies but no room.
  cards = {card(30001, 1, 1, 5), card(30002, 1, 2, 0), card(30004, 1, 4, 3)};
  EXPECT_EQ(run("card_limit_break", on(30001))["message"], "A: limit break 1 -> 4");
  EXPECT_EQ(api.sent("card_limit_break")[0]["material_support_card_num"], 3);
  EXPECT_EQ(run("card_limit_break", on(30002))["message"], "B: no spare copy to limit break with");
  const DynValue full = run("card_limit_break", on(30004));
  EXPECT_EQ(full["message"], "D: already fully limit broken");
  EXPECT_EQ(full["ok"], false);
  // Card 20003 is in the catalogue but not held, so its name is shown; 555 is in neither and shows
  // as a bare number.
  EXPECT_EQ(run("card_limit_break", on(20003))["message"], "C is not on this account");
  EXPECT_EQ(run("card_limit_break", on(555))["message"], "555 is not on this account");
  EXPECT_EQ(error_of([&] { run("card_limit_break"); }), "KeyError: 'support_card_id'");
  // Of all the runs above only the first sends a request; the others are settled from the card
  // list.
  EXPECT_EQ(api.sent(), "card_limit_break");
  EXPECT_TRUE(made->cards_changed);
}

TEST_F(CardGame, OneCopyAtATimePausesBetweenTheRequestsOnly) {
  cards = {card(30001, 1, 1, 5)};
  // Building the context here lets run() reuse it with the setting in place.
  context().limit_break_singly = true;
  const double started = clock.now();
  EXPECT_EQ(run("card_limit_break", on(30001))["message"], "A: limit break 1 -> 4");
  EXPECT_EQ(api.sent(), "card_limit_break card_limit_break card_limit_break");
  EXPECT_EQ(api.sent("card_limit_break")[2]["material_support_card_num"], 1);
  // Three pauses of 1 to 3 seconds each give 3 to 9 seconds on the manual clock.
  EXPECT_GE(clock.now() - started, 3 * 1.0);  // two between, one after
  EXPECT_LE(clock.now() - started, 3 * 3.0);
}

TEST_F(CardGame, ALevelUpSpendsWithinTheBudgetAndTheCap) {
  cards = {card(30001, 1, 0, 0), card(30002, 30, 0, 0), card(30004, 1, 0, 0)};
  points = 1'000;
  // A point of exp costs 2 Monies. Level 8 needs 700 exp and 1,400 Monies; level 9 would need 800
  // and 1,600, which the money does not cover although the points would.
  money = 1'500;  // 750 exp: level 8
  const DynValue first = run("card_level", on(30001));
  EXPECT_EQ(first["message"],
            "A: Lv1 -> Lv8 (cap 30: not enough Support Points/Monies), "
            "700 Support Points + 1,400 Monies");
  EXPECT_EQ(first["ok"], true);
  // The request also states the amounts held before the spending, next to the amounts to use.
  EXPECT_EQ(api.sent("card_level_up")[0],
            R"({"support_card_id": 30001, "use_global_exp": 700, "current_global_exp": 1000,
                "use_money": 1400, "current_money": 1500})"_json);
  EXPECT_EQ(api.item_count(kSupportPointsItem), 300);
  EXPECT_TRUE(made->account_changed);

  const DynValue capped = run("card_level", on(30002));
  EXPECT_EQ(capped["message"], "B: already at its level cap (Lv30)");
  // After the first run 300 points and 100 Monies are left. Level 2 needs 100 points and 200
  // Monies, so here the money is what falls short.
  const DynValue poor = run("card_level", on(30004));
  EXPECT_EQ(poor["message"], "D: not enough Support Points / Monies for the next level");
  EXPECT_EQ(poor["ok"], false);
  EXPECT_EQ(api.sent(), "card_level_up");
}

TEST_F(CardGame, ALevelUpThatReachesTheCapSaysNoMore) {
  cards = {card(30001, 28, 0, 0)};
  points = 10'000;
  money = 10'000;
  // Both levels to the cap of 30 are paid for, so the message gives no reason for stopping.
  EXPECT_EQ(run("card_level", on(30001))["message"],
            "A: Lv28 -> Lv30, 200 Support Points + 400 Monies");
}

TEST_F(CardGame, AnUpgradeBreaksFirstAndLevelsTheFreshCard) {
  cards = {card(30001, 30, 1, 1), card(30002, 30, 0, 0)};
  // Fifty points do not pay for one level, so only the limit break happens, and that alone makes
  // the result ok.
  points = 50;
  money = 50;
  const DynValue broken = run("card_upgrade", on(30001));
  EXPECT_EQ(broken["message"], "A: limit break 1 -> 2");
  EXPECT_EQ(broken["ok"], true);
  points = 10'000;
  money = 10'000;
  made.reset();
  // The first run used up the copy in the fixture's card, so the card is set up again together
  // with the new budget.
  cards = {card(30001, 30, 1, 1)};
  // The second break lifts the cap from 35 to 40, and the levelling uses the new cap: 10 levels
  // cost 1,000 points and 2,000 Monies.
  EXPECT_EQ(run("card_upgrade", on(30001))["message"],
            "A: limit break 1 -> 2; Lv30 -> Lv40, 1,000 Support Points + 2,000 Monies");
  EXPECT_EQ(run("card_upgrade", on(30002))["message"], "B is not on this account");
  made.reset();
  cards = {card(30002, 30, 0, 0)};
  const DynValue nothing = run("card_upgrade", on(30002));
  EXPECT_EQ(nothing["message"], "B: nothing to do - already at its level cap (Lv30)");
  EXPECT_EQ(nothing["ok"], false);
}

TEST_F(CardGame, ARefusedRequestIsThrownAndRecordsNothing) {
  cards = {card(30001, 1, 0, 2)};
  api.refuse("card_limit_break", 208);
  // Built before the run so that its log can still be read after the error leaves run().
  SocialActionContext& visit = context();
  try {
    run("card_limit_break", on(30001));
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_TRUE(is_busy_error(error));
  }
  EXPECT_TRUE(visit.new_log_entries.empty());
  // The text 208 alone does not make an error a busy one.
  EXPECT_FALSE(is_busy_error(runtime_error("208")));
}

TEST_F(CardGame, UpgradingAllSpendsOnTheBestCardsFirstAndStopsAtTheFirstShortOne) {
  // A: 20 levels to its cap of 50 after 2 breaks; B: 10 to its cap of 40; D: 1 to its cap of 30.
  cards = {card(20003, 1, 0, 1), card(30004, 29, 0, 0), card(30002, 30, 2, 0),
           card(30001, 30, 2, 2)};
  // A takes 2,000 points for its 20 levels. The other 500 carry B from 30 to 35, five short of its
  // cap, and nothing is left for D.
  points = 2'000 + 500;
  money = 2 * points;
  const DynValue result = run("card_upgrade_all");
  // The three cards still below their caps are B at 35 of 40, D at 29 of 30 and C at 1 of 35, its
  // cap after the break.
  EXPECT_EQ(result["message"],
            "uncapped 2: A (limit break 2 -> 4), C (limit break 0 -> 1); levelled 2: A (Lv30 -> "
            "Lv50), B (Lv30 -> Lv35) (2,500 Support Points + 5,000 Monies); levelling stopped at B "
            "(Lv35/40) - not enough Support Points / Monies for its cap; 3 cards are still below "
            "the level cap");
  EXPECT_EQ(result["ok"], true);
  // Each card is broken and then levelled before the next one. C is still broken after the
  // levelling has stopped, since a limit break needs copies and not points.
  EXPECT_EQ(api.sent(), "card_limit_break card_level_up card_level_up card_limit_break");
  EXPECT_EQ(api.sent("card_level_up")[1]["current_global_exp"], 500);
  EXPECT_EQ(lines.front(), "info Uncap + level up all: card 30001 limit break 2 -> 4 ok");
  EXPECT_EQ(lines[1],
            "info Uncap + level up all: card 30001 level up Lv30 -> Lv50 ok (2,000 "
            "Support Points, 4,000 Monies)");
}

TEST_F(CardGame, UpgradingAllWithNothingToDoSaysWhy) {
  cards = {card(30001, 30, 1, 0)};
  EXPECT_EQ(run("card_upgrade_all")["message"],
            "nothing to do - not enough Support Points / Monies for the next level of any card "
            "below its cap");
  made.reset();
  cards = {card(30001, 30, 4, 3), card(30002, 50, 4, 0)};
  // 4,900 exp puts this card at level 50, its cap with 4 breaks. Its three spare copies have no
  // room, so they do not count as work.
  cards[0].set("exp", 100 * 49);
  const DynValue result = run("card_upgrade_all");
  EXPECT_EQ(
      result["message"],
      "nothing to do - no card has a spare copy to limit break with or a level below its cap");
  EXPECT_EQ(result["ok"], false);
  EXPECT_EQ(api.sent(), "");
}

TEST_F(CardGame, AStopBeforeTheRunSendsNothingAndListsTheWork) {
  cards = {card(30001, 30, 1, 1), card(30002, 1, 0, 2)};
  // The work listed would cost 4,900 points and 9,800 Monies, so the stop alone holds it back, not
  // the budget.
  points = money = 100'000;
  context().stop_requested = [] { return true; };
  EXPECT_EQ(run("card_upgrade_all")["message"],
            "not sent (the run was stopped): A (limit break 1 -> 2 + Lv30 -> Lv40), B (limit "
            "break 0 -> 2 + Lv1 -> Lv40)");
  EXPECT_EQ(api.sent(), "");
}

TEST_F(CardGame, ARefusalEndsTheSendingAndABusyGameKeepsTheAction) {
  // Equal cards go by id, the highest first.
  cards = {card(30001, 1, 0, 1), card(30002, 1, 0, 1), card(30004, 1, 0, 1)};
  // An empty reply still counts as a success for D, and since this handler replaces the usual one,
  // the fixture's cards stay unchanged for the second half of the test.
  api.once("card_limit_break", [&](const DynValue&) { return DynValue(DynObject{}); });
  api.refuse("card_limit_break", 1234);
  const DynValue refused = run("card_upgrade_all");
  EXPECT_THAT(
      py_str(refused["message"]),
      testing::StartsWith("uncapped 1: D (limit break 0 -> 1); refused - B limit break 0 -> 1: "));
  // The refused break of B is listed as not sent together with A, which was never tried.
  EXPECT_THAT(py_str(refused["message"]),
              testing::EndsWith("; not sent (after the refusal): B (limit break 0 -> 1), A (limit "
                                "break 0 -> 1)"));
  EXPECT_EQ(refused["ok"], false);
  EXPECT_EQ(api.sent(), "card_limit_break card_limit_break");

  made.reset();
  lines.clear();
  api.once("card_limit_break", [&](const DynValue&) { return DynValue(DynObject{}); });
  api.refuse("card_limit_break", 208);
  // With a busy answer the error leaves the run and no log entry is made; what was already done
  // for D shows only in the warning line.
  SocialActionContext& visit = context();
  EXPECT_EQ(error_of([&] { run("card_upgrade_all"); }),
            "ApiError: API error 208 on card_limit_break");
  EXPECT_TRUE(visit.new_log_entries.empty());
  EXPECT_EQ(lines.back(),
            "warning Uncap + level up all: the game was busy (208) - done before "
            "it: uncapped 1: D (limit break 0 -> 1)");
}

TEST(UpgradeReport, TheSummarySaysWhatWasDoneAndWhatWasNot) {
  UpgradeSummary summary{.uncapped = {"A (limit break 1 -> 3)", "B (limit break 0 -> 1)"},
                         .levelled = {"A (Lv30 -> Lv45)"},
                         .points_spent = 12'500,
                         .money_spent = 25'000};
  EXPECT_EQ(upgrade_summary_text(summary, 0),
            "uncapped 2: A (limit break 1 -> 3), B (limit break 0 -> 1); levelled 1: A (Lv30 -> "
            "Lv45) (12,500 Support Points + 25,000 Monies)");
  EXPECT_EQ(upgrade_summary_text({}, 0), "nothing changed");
  // The count of cards below the cap picks the singular or the plural, and 0 leaves the sentence
  // out.
  EXPECT_EQ(upgrade_summary_text({}, 1), "1 card is still below the level cap");
  EXPECT_EQ(upgrade_summary_text({}, 3), "3 cards are still below the level cap");
  EXPECT_EQ(upgrade_summary_text({.refusal = "A level up: no"}, 0), "refused - A level up: no");

  std::vector<std::string> eleven;
  // Eleven one-letter names: the list shows the first 8 and sums up the other 3.
  for (char name = 'A'; name < 'A' + 11; ++name) eleven.emplace_back(1, name);
  EXPECT_EQ(upgrade_summary_text({.not_sent = eleven}, 0),
            "not sent (the run was stopped): A, B, C, D, E, F, G, H and 3 more");
  // With a refusal the reason in brackets changes from the stopped run to the refusal, and the
  // refusal is named first.
  EXPECT_EQ(upgrade_summary_text({.not_sent = {"A"}, .refusal = "B level up: no"}, 0),
            "refused - B level up: no; not sent (after the refusal): A");

  // No breaks are left to do, so the text has only the level part; with 2 to do, below, it starts
  // with 1 -> 3.
  const UpgradeWorkItem item{
      .limit_break = 1, .limit_breaks_to_do = 0, .level = 30, .planned_level = 45};
  EXPECT_EQ(upgrade_remaining_text("A", item, 1), "A (Lv30 -> Lv45)");
  EXPECT_EQ(
      upgrade_remaining_text(
          "A", {.limit_break = 1, .limit_breaks_to_do = 2, .level = 30, .planned_level = 45}, 1),
      "A (limit break 1 -> 3 + Lv30 -> Lv45)");
  // With no break to do and the planned level already reached there is no text at all.
  EXPECT_FALSE(upgrade_remaining_text("A", {.level = 30, .planned_level = 30}, 0));

  std::vector<std::string> logged;
  const LevelledSink sink = [&](std::string_view level, std::string_view line) {
    logged.push_back(fmt::format("{} {}", level, line));
  };
  // A plain error has no result code and is logged as "no code"; the game error below shows its
  // 1234.
  upgrade_failure_log(sink, 30001, "level up", runtime_error("lost"));
  upgrade_failure_log(sink, 30001, "limit break 0 -> 1",
                      game::GameApiError(game::GameApiError::Type::ApiError, "no", 1234));
  EXPECT_THAT(logged, ElementsAre("warning Uncap + level up all: card 30001 level up FAILED (no "
                                  "code) - nothing more is sent",
                                  "warning Uncap + level up all: card 30001 limit break 0 -> 1 "
                                  "FAILED (1234) - nothing more is sent"));
}

}  // namespace
}  // namespace velmor::activities
