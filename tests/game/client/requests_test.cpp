#include <array>
#include <thread>

#include "game/api/error_help.h"
#include "game/api/tp_refill.h"
#include "game/client/live_api.h"
#include "game/support/game_harness.h"
#include "game/wire/envelope.h"

namespace velmor::game {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

struct Requests : testing::Test, GameHarness {
  Requests() { sign_in(); }
  LiveCareerApi api() { return LiveCareerApi(system->client); }
  std::string race_end_error() {
    return error_of([&] { api().race_end(7); });
  }

  CapturedLog log;
};

TEST_F(Requests, GoToTheSelectedScenarioAndRefreshTheCaches) {
  api().scenario_select(2);
  server.refuse("race_end", 102);
  EXPECT_EQ(race_end_error(), "ApiError: API error 102 on single_mode_team/race_end");

  server.reply("race_end", R"({"coin_info": {"fcoin": 70, "coin": -5},
                               "user_item_array": [{"item_id": 95, "number": 2}]})"_json);
  api().race_end(7);
  EXPECT_EQ(server.calls.back().arguments["viewer_id"], kViewerId);
  EXPECT_EQ(api().coin_balance(), 70);
  EXPECT_EQ(api().item_count(95), 2);

  system->client.session_install(nullptr);
  EXPECT_EQ(race_end_error(), "AuthError: Not logged in");
  EXPECT_EQ(system->client.published_viewer_id(), 0);
}

TEST_F(Requests, MendWhatTheyCanWithinTheirBudgets) {
  const std::string sign_in = "session_start version_check load home_notices";
  const struct {
    i64 code;
    std::string sent;
  } cases[] = {
      {205, "race_end version_check race_end version_check race_end"},
      {208, "race_end race_end race_end race_end race_end race_end"},
      {214, "race_end"},
      {217, "race_end " + sign_in + " race_end"},
      {201, "race_end " + sign_in + " race_end"},
      {391, "race_end"},  // Too soon after the last sign-in.
  };
  for (const auto& [code, sent] : cases) {
    server.calls.clear();
    server.always("race_end", [code = code](auto&) -> DynValue { throw api_error(code, ""); });
    EXPECT_THAT(race_end_error(), HasSubstr(fmt::format("API error {} on", code)));
    EXPECT_EQ(server.sent(), sent) << code;
  }
  clock.advance(600);
  server.calls.clear();
  server.reply("race_end");
  api().race_end(7);
  EXPECT_EQ(server.sent(), sign_in + " race_end");
}

TEST_F(Requests, ANewDataVersionIsAdoptedAndKeptForTheNextStart) {
  reply_headers.set("resource_version", "10009000");
  server.refuse("race_end", 214);
  server.reply("race_end");
  api().race_end(7);
  EXPECT_TRUE(api().take_data_updated());
  EXPECT_FALSE(api().take_data_updated());

  reply_headers.clear();
  restart();
  sign_in();
  EXPECT_EQ(system->client.lock()->res_ver, "10009000");
}

TEST_F(Requests, ALostReplyIsAskedForAgainOnlyWhenThatIsHarmless) {
  const EngineError reset(56, "Failure when receiving data from the peer (56) - reset");
  server.fail("race_end", reset);
  EXPECT_THAT(race_end_error(), StartsWith("TransportRejected: Network error on"));
  EXPECT_TRUE(log.contains("HTTP/2 connection problem on single_mode_free/race_end"));

  server.fail("load_career", reset);
  server.reply("load_career");
  api().load_career();
  server.fail("race_end", EngineError(7, "Couldn't connect"));
  server.reply("race_end");
  api().race_end(7);
  EXPECT_EQ(server.sent(), "race_end load_career load_career race_end race_end");
}

TEST_F(Requests, AnUnusableAnswerFailsOnlyItsOwnCall) {
  const std::string udid = system->client.lock()->identity.udid;
  for (const std::string& body :
       {std::string(), std::string("<html>"), reply_seal(udid, R"({"data_headers": [1]})"_json)}) {
    raw_answers.push_back({.status = 200, .body = body});
    EXPECT_THAT(race_end_error(), StartsWith("TransportRejected: undecodable reply on"));
  }
  raw_answers.push_back({.status = 502});
  EXPECT_THAT(race_end_error(), StartsWith("TransportRejected: HTTP 502 on"));
  server.reply("race_end", "not an object");
  EXPECT_EQ(race_end_error(), "no error");
}

TEST_F(Requests, A403HoldsEveryRequestAcrossARestart) {
  raw_answers.push_back({.status = 403});
  EXPECT_THAT(race_end_error(), StartsWith("EdgeBlocked: HTTP 403"));
  restart();
  EXPECT_THAT(error_of([&] { sign_in(); }), HasSubstr("[HTTP 403 hold on tool/open_session]"));
  EXPECT_EQ(server.sent(), "");

  clock.advance(120);
  raw_answers.push_back({.status = 403});
  EXPECT_THAT(error_of([&] { sign_in(); }), HasSubstr("[HTTP 403 on tool/open_session]"));
  EXPECT_NEAR(system->hold.refusal_hold_left(), 240, 1);

  clock.advance(240);
  sign_in();
  EXPECT_FALSE(path_exists(folder / "edge_block.json"));
}

TEST_F(Requests, ThePacingWaitLeavesTheClientFreeAndEndsOnAStop) {
  bool stop = false;
  system->pacer.interrupt_source_set(
      [&](PacingArea) { return stop ? PaceInterrupt::Stop : PaceInterrupt::None; });
  clock.on_wait = [&](double) {
    std::thread([&] { stop = system->client.session_is_signed_in(); }).join();
  };
  EXPECT_THROW(api().race_end(7), CallStopped);
  EXPECT_EQ(server.sent(), "");
}

TEST_F(Requests, TracesHoldNoSecrets) {
  DynArray observed;
  system->trace.turn_source_set([] { return 7; });
  system->trace.observer_set(ApiObserver{
      [&](auto, auto, const DynValue& value) { observed.push_back(value); }, [] { return true; }});
  api().api_capture_set(true);
  reply_headers.set("sid", "the-session-id");
  server.reply("race_end", R"({"rows": [{"udid": "the-udid", "viewer_id": 0, "X-Auth": 1}]})"_json);
  api().race_end(7);
  server.fail("race_end", EngineError(28, "sent password=hunter2secret"));
  race_end_error();

  const auto calls = api().api_capture_take();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0]["data"], R"({"payload": {"current_turn": 7}})"_json);
  EXPECT_EQ(calls[0]["req_id"], calls[1]["req_id"]);
  EXPECT_EQ(calls[3]["direction"], "ERR");
  EXPECT_EQ(calls[3]["turn"], 7);
  EXPECT_EQ(calls[1]["data"]["data"]["rows"][0],
            R"({"udid": "<redacted>", "viewer_id": 0, "X-Auth": 1})"_json);
  EXPECT_EQ(observed[1]["data"]["rows"][0]["X-Auth"], "<redacted>");
  const std::string file =
      read_file_bytes(platform::list_folder(data_folder() / "trace_logs/api_payloads").at(0));
  EXPECT_THAT(file, HasSubstr(R"("direction": "ERR")"));
  for (const auto* secret : {"the-session-id", "the-udid", "hunter2secret"}) {
    EXPECT_THAT(file, Not(HasSubstr(secret)));
  }
}

// Without a trace file or a capture the observer is shown the reply itself, masked and redacted
// as when the trace keeps a record of it, and the caller gets it back as the game sent it.
TEST_F(Requests, AnObserverSeesTheSameWhetherOrNotTheTraceKeepsARecord) {
  const DynValue sent = R"({"rows": [{"udid": "the-udid", "viewer_id": 0, "X-Auth": 1}],
                            "device": {"steam_id": 5, "name": "deck"}})"_json;
  std::array<DynArray, 2> observed;
  for (const bool kept : {false, true}) {
    system->trace.observer_set(
        ApiObserver{[&](auto, auto, const DynValue& value) { observed[kept].push_back(value); },
                    [] { return true; }});
    api().api_capture_set(kept);
    server.reply("race_end", sent);
    EXPECT_EQ(api().race_end(7)["data"], sent);
  }
  EXPECT_EQ(api().api_capture_take().size(), 2u);
  ASSERT_EQ(observed[0].size(), 2u);
  EXPECT_EQ(observed[0], observed[1]);
  EXPECT_EQ(observed[0][0], R"({"current_turn": 7})"_json);
  EXPECT_EQ(observed[0][1]["data"]["rows"][0],
            R"({"udid": "<redacted>", "viewer_id": "<redacted>", "X-Auth": "<redacted>"})"_json);
  EXPECT_EQ(observed[0][1]["data"]["device"], "<redacted>");
}

TEST(GameErrors, OnlyAWholeCodeMatches) {
  EXPECT_TRUE(text_has_code("API error 201 on a/b", {102, 201}));
  EXPECT_TRUE(text_has_code("refused (201).", {201}));
  for (const auto* text : {"API error 2010", "card 100201", "at 10.0.0.201", "v201"}) {
    EXPECT_FALSE(text_has_code(text, {201})) << text;
  }
  EXPECT_FALSE(game_error_has_code(api_error(102, "201"), {201}));
  EXPECT_THAT(api_error_explain("API error 201 on single_mode/start"),
              StartsWith("Your game session expired while starting a career. (code 201) Fix: "));
  EXPECT_EQ(api_error_explain("API error 2010 on a/b"), "API error 2010 on a/b");
}

TEST(Resources, CountsFoundAnywhereOnlyRiseButTheClocksAreSetOutright) {
  AccountResources held{.items = {{7, 5}, {95, 3}}};
  item_counts_absorb(held, R"({"item_list": [], "deep": [
      {"item_id": 7, "number": 4}, {"item_id": "12", "number": null, "num": "3"},
      {"item_id": 5, "number": -1}, {"item_id": "x", "recover_item_id": 8, "number": 1},
      {"recover_item_id": 9, "recover_item_num": 4}]})"_json);
  EXPECT_EQ(held.items, (std::map<i64, i64>{{7, 5}, {9, 4}, {12, 3}, {95, 0}}));
}

TEST(TpRefill, UsesDrinksThenOnlyFreeCarats) {
  FakeAccountApi api;
  api.held = {.coin_info = R"({"fcoin": 60, "coin": 900})"_json, .items = {{32, 1}, {11, 2}}};
  api.reply_always("tp_refill_item");
  api.reply("tp_refill_carats");
  const TpRefillOutcome outcome = tp_refill_send(api, 120, "auto");
  EXPECT_EQ(outcome.gained, 80);
  EXPECT_EQ(outcome.shortfall, 40);
  EXPECT_THAT(outcome.note, StartsWith("60 free carats cover 1 of the 3"));
  EXPECT_EQ(api.calls.back().arguments, R"({"count": 1, "client_own_num": 960})"_json);
  EXPECT_EQ(api.item_count(11), 0);
}

TEST(TpRefill, AFailedDrinkBuysNothingElse) {
  CapturedLog log;
  FakeAccountApi api;
  api.held = {.coin_info = R"({"fcoin": 500})"_json, .items = {{32, 1}, {12, 1}}};
  api.refuse("tp_refill_item", 102);
  EXPECT_EQ(tp_refill_send(api, 60, "auto").shortfall, 60);
  EXPECT_EQ(api.sent(), "tp_refill_item");
}

}  // namespace
}  // namespace velmor::game
