/*
 * Checks the list of Legend Race bosses that /api/dailies/legend_options offers, with each boss's
 * daily limit and the account's progress towards its next star. The route draws on two lists, the
 * day's races and the limited roster, and either can be replaced by a stub that throws a game
 * error or returns chosen data. Without a stub the list is requested from the practice game.
 * Progress is worked out from the trainees and pieces in the saved account state, so a test that
 * checks it must fill that state before it calls options().
 */
#include "activities/support/practice_dailies.h"
#include "game/api/endpoints.h"
#include "game/api/game_error.h"
#include "web/dailies/dailies_routes.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using ListCall = std::function<DynValue()>;

// The error is thrown when the route calls the list, not when the stub is made, so it arrives the
// way a refusal by the game would.
ListCall refusing(i64 code) {
  return [code]() -> DynValue {
    throw game::GameApiError(game::GameApiError::Type::ApiError, fmt::format("code {}", code),
                             code);
  };
}

// Wraps the data in the "data" envelope, so a test gives just the inner object.
ListCall answering(DynValue data) {
  return [data] { return DynValue(DynObject{{"data", data}}); };
}

class LegendOptions : public activities::PracticeDailies {
 protected:
  // Against the practice game unless a test replaces a list.
  Answer options(ListCall day = {}, ListCall limited = {}) {
    // An empty ListCall converts to false, which is how options() tells that this request to the
    // practice game should be used instead of a stub.
    const auto game_list = [this](game::Endpoint endpoint) -> ListCall {
      return [this, endpoint] { return services().game()->request(endpoint, DynObject{}); };
    };
    // Each call gets its own client and route table, so one test can try several pairs of lists;
    // the lambdas are used up before the function returns.
    RouteClient client;
    add_dailies_legend_options_route(
        client.table,
        {.session_present = [this] { return signed_in; },
         .legend_races_fetch = day ? day : game_list(game::endpoint::kDailyLegendRaceList),
         .legend_limited_fetch = limited ? limited : game_list(game::endpoint::kLegendRaceList),
         .chara_names_read = [] { return R"({"1009": "Aster"})"_json; },
         .active_slug = [this] { return slug(); },
         .state_read =
             [this](const std::string& account) {
               return accounts.states.account_state_read(account);
             }});
    return client.post("/api/dailies/legend_options");
  }

  bool signed_in = true;
  // Collects messages over the whole test, including those of earlier options() calls.
  CapturedLog log;
};

TEST_F(LegendOptions, ListsTheDaysBossesThenTheLimitedRosterWithTheAccountsProgress) {
  // Sets up three cases: a trainee at 2 stars with pieces, one at 5 stars without pieces, and
  // pieces for a trainee that is not owned.
  accounts.states.account_state_update(slug(), [](DynValue& state) {
    state.set("trainees", R"([{"card_id": 100901, "rarity": 2}, {"card_id": 101201,
                              "rarity": 5}])"_json);
    state.set("pieces", R"({"100901": 40, "102401": 7})"_json);
  });
  const Answer answer = options();
  ASSERT_EQ(answer.status, 200);
  const DynValue& races = answer.json["legend_races"];
  // An ASSERT, because the checks below index into this array.
  ASSERT_EQ(races.as_array()->size(), 3u);
  EXPECT_EQ(races[0]["id"], 201);
  EXPECT_EQ(races[0]["kind"], "permanent");
  EXPECT_EQ(races[0]["daily_limit"], 1);
  EXPECT_EQ(races[0]["boss"], "Aster");
  // The names given to the route hold 1009 alone, so boss 1012 falls back to its number.
  EXPECT_EQ(races[1]["boss"], "Boss 1012");
  EXPECT_EQ(races[2]["kind"], "limited");
  EXPECT_EQ(races[2]["daily_limit"], 3);
  EXPECT_EQ(races[0]["progress"], R"({"card_id": 100901, "owned": true, "stars": 2, "pieces": 40,
      "max_stars": 5, "next_star": 3, "next_cost": 100})"_json);
  // At 5 of 5 stars there is no next star and no cost, and a card absent from "pieces" counts as
  // 0.
  EXPECT_EQ(races[1]["progress"], R"({"card_id": 101201, "owned": true, "stars": 5, "pieces": 0,
      "max_stars": 5, "next_star": null, "next_cost": null})"_json);
  // Without the trainee the stars are null, not 0, yet the 7 pieces collected so far are still
  // shown.
  EXPECT_EQ(races[2]["progress"], R"({"card_id": 102401, "owned": false, "stars": null,
      "pieces": 7, "max_stars": 5, "next_star": null, "next_cost": null})"_json);
  EXPECT_EQ(answer.json["attempted"], 0);
  EXPECT_EQ(answer.json["limited_active"], true);
  EXPECT_EQ(answer.json["limited_daily_limit"], 3);
  EXPECT_TRUE(
      log.contains("[LegendRace] 3 boss(es) on offer (2 permanent, 1 limited @ 3/day); "
                   "today: 0 attempted, 0 cleared - each boss has its own daily "
                   "allowance"));
}

TEST_F(LegendOptions, RefusalsOfTheListsAnswerInTheirOwnWords) {
  signed_in = false;
  EXPECT_EQ(options().json, R"({"success": false, "detail": "Not logged in"})"_json);
  signed_in = true;

  // Code 205 means that no race is on today, so it is a success with an empty list; code 1 below
  // is a real failure and passes on the game's message.
  EXPECT_EQ(options(refusing(205)).json, R"({"success": true, "legend_races": [],
      "detail": "No Legend Race available today"})"_json);
  EXPECT_TRUE(log.contains("[LegendRace] none available today (code 205)"));
  EXPECT_EQ(options(refusing(1)).json, R"({"success": false, "legend_races": [],
      "detail": "Couldn't load Legend Races: code 1"})"_json);
  // The record is a list where an object is expected; this must end as a readable detail and not
  // as an unhandled error.
  EXPECT_EQ(options(answering(R"({"daily_legend_race_record_array": [[]]})"_json)).json["detail"],
            "Couldn't load Legend Races: 'list' object has no attribute 'get'");

  // Outside its event the limited roster is left out without a word.
  const Answer outside = options({}, refusing(2101));
  EXPECT_EQ(outside.json["legend_races"].as_array()->size(), 2u);
  EXPECT_EQ(outside.json["limited_active"], false);
  EXPECT_EQ(outside.json["limited_daily_limit"], 0);
  // The log also covers the calls above, so none of them may have written this message either.
  EXPECT_FALSE(log.contains("limited roster unavailable"));
}

TEST_F(LegendOptions, TheLimitedAllowanceDefaultsToThreeAndIsAtLeastOne) {
  const DynValue record = R"({"legend_race_id": 301, "boss_data": {"chara_id": 1024}})"_json;
  // A null "most" leaves the key out of the reply altogether.
  struct Case {
    DynValue most;
    i64 allowance;
  };
  // A missing or zero maximum gives 3, a negative one is raised to 1, and 1 and 5 are taken as
  // they are.
  for (const Case& row : {Case{DynValue(), 3}, Case{0, 3}, Case{1, 1}, Case{-4, 1}, Case{5, 5}}) {
    DynObject data{{"legend_race_record_array", DynArray{record}}};
    if (!row.most.is_null()) data.set("legend_race_ticket_max_num", row.most);
    const Answer answer = options({}, answering(data));
    // Index 2 is the limited boss, since the practice game's two permanent bosses come first.
    EXPECT_EQ(answer.json["legend_races"][2]["daily_limit"], row.allowance);
    EXPECT_EQ(answer.json["limited_daily_limit"], row.allowance);
  }
}

TEST_F(LegendOptions, ADayListWithoutRecordsSaysWhatTheReplyHeld) {
  DynObject data;
  // Adds the keys from k29 down to k00, so the log line proves two things: the keys are sorted,
  // and the list stops after the first 25, at k24.
  for (int key = 30; key-- > 0;) data.set(fmt::format("k{:02}", key), 1);
  // The limited roster is refused too; otherwise its bosses would fill the list and the picker
  // would not be empty.
  const Answer answer = options(answering(data), refusing(2101));
  EXPECT_EQ(answer.json["legend_races"], DynValue(DynArray{}));
  EXPECT_TRUE(
      log.contains("Legend Race picker got no races. record_array is missing; response "
                   "keys: ['k00', 'k01', 'k02', 'k03', 'k04', 'k05', 'k06', 'k07', 'k08', "
                   "'k09', 'k10', 'k11', 'k12', 'k13', 'k14', 'k15', 'k16', 'k17', 'k18', "
                   "'k19', 'k20', 'k21', 'k22', 'k23', 'k24']"));
}

}  // namespace
}  // namespace velmor::web
