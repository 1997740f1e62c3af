#include "practice/server/service.h"

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/json/json.h"
#include "core/text/encoding.h"
#include "practice/server/control.h"
#include "practice/server/listener.h"
#include "practice/state/archive.h"
#include "practice/steam/steam_stand_in.h"
#include "practice/support/player.h"
#include "support/support.h"

namespace velmor::practice {
namespace {

// The least that speaks the sealed protocol.
struct Client {
  explicit Client(Service& served, std::string_view steam = kSteamUsers[0].steam_id)
      : service(&served), steam_id(steam), ticket(mint_ticket(steam)) {}

  Delivery deliver(std::string_view endpoint, DynValue arguments = DynObject{}) {
    arguments.ensure_object().update(
        {{"viewer_id", viewer_id}, {"steam_id", steam_id}, {"steam_session_ticket", ticket}});
    const std::string digest =
        sid.empty() ? game::opening_digest(config, viewer_id, udid) : game::sid_digest(config, sid);
    return service->exchange(
        {.method = "POST",
         .url = config.base_url + config.path(endpoint, kUraFinale),
         .headers = {{config.app_ver_header, config.app_ver},
                     {config.res_ver_header, config.res_ver}},
         .body = game::request_seal(config, {digest, auth_key, udid, std::move(arguments)})});
  }

  // Answers the result code.
  i64 send(std::string_view endpoint, DynValue arguments = DynObject{}) {
    const DynValue reply =
        game::reply_open(udid, deliver(endpoint, std::move(arguments)).answer->body);
    data = reply["data"];
    if (reply["data_headers"]["sid"].truthy()) sid = reply["data_headers"]["sid"].text();
    if (data.contains("auth_key")) {
      auth_key = hex_encode(base64_decode_lenient(data["auth_key"].text()));
      viewer_id = py_int(reply["data_headers"]["viewer_id"]);
    }
    return py_int(reply["data_headers"]["result_code"]);
  }

  i64 open_session() {
    sid.clear();
    ticket = mint_ticket(steam_id);
    return send("session_start");
  }

  void sign_in() {
    ASSERT_EQ(send("signup"), kSuccess);
    ASSERT_EQ(open_session(), kSuccess);
  }

  Service* service;
  game::ServiceConfig config = game::ServiceConfig::from_json(shipped_service_document());
  std::string udid = uuid4_text();
  std::string steam_id, ticket, auth_key, sid;
  i64 viewer_id = 0;
  DynValue data;
};

class PracticeService : public testing::Test {
 protected:
  void control(std::string_view command, std::string body = {}) {
    const HttpCall call{
        "POST", fmt::format("http://127.0.0.1/control/{}", command), {}, std::move(body)};
    ASSERT_EQ(service.exchange(call).answer->status, 200);
  }

  ManualClock clock;
  TempFolder folder;
  Service service{1, clock, folder.path()};
  Client client{service};
};

// A scene that sets nothing is refused rather than answered with the home as if it had.
TEST(PracticeControl, TheSceneSetsWhatItNamesOrIsRefused) {
  ManualClock clock;
  Backstage backstage{1, clock};
  const auto edit = [&](std::string_view body) { return control(backstage, "account", body); };
  const auto stock_of = [](const HttpAnswer& answer, int card_id) {
    const DynValue home = json_loads_value(answer.body);
    for (const DynValue& card : home["support_card_list"].items()) {
      if (card["support_card_id"] == card_id) return card["stock"];
    }
    return DynValue();
  };
  const HttpAnswer set = edit(R"({"card_stock": {"10001": 1}, "items": {"60": 7}})");
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(stock_of(set, 10001), 1);
  EXPECT_EQ(stock_of(edit("{}"), 10001), 1);  // and it stays
  for (const std::string body : {R"(["card_stock", {"10001": 2}])", R"({"card_stock": [10001, 2]})",
                                 R"({"items": ["60", 7]})", R"({"viewer_id": "1", "tp": 0})"}) {
    EXPECT_EQ(edit(body).status, 400) << body;
  }
  EXPECT_EQ(stock_of(edit("{}"), 10001), 1);
}

TEST_F(PracticeService, OnlyTheFirstSignupOpensTheAccountAndADataLinkBringsItBack) {
  client.sign_in();
  EXPECT_EQ(client.viewer_id, kPracticeViewerId);
  EXPECT_EQ(client.auth_key.size(), 2 * game::kAuthKeyBytes);

  Client second(service);
  second.sign_in();
  EXPECT_EQ(second.data["is_tutorial"], true);
  const auto link = [&](std::string_view password) {
    return second.send("data_link_chain",
                       DynObject{{"password", game::data_link_digest(second.config, password)},
                                 {"input_viewer_id", std::to_string(kPracticeViewerId)}});
  };
  EXPECT_EQ(link("guess"), kWrongTransferPassword);
  EXPECT_EQ(link(kTransferPassword), kSuccess);
  EXPECT_EQ(second.open_session(), kSuccess);
  EXPECT_EQ(second.data["is_tutorial"], false);
  EXPECT_EQ(client.send("load"), kDeadAuthKey);
}

TEST_F(PracticeService, EachFlawOfARequestHasItsCode) {
  client.sign_in();
  const std::pair<void (*)(Client&), int> cases[] = {
      {[](Client&) {}, kSuccess},
      {[](Client& flawed) { flawed.config.app_ver = "0.1.0"; }, kAppVersionRefused},
      {[](Client& flawed) { flawed.config.res_ver = "1"; }, kDataVersionOld},
      {[](Client& flawed) { flawed.sid = "stale"; }, kWrongDigest},
      {[](Client& flawed) { flawed.viewer_id += 1; }, kViewerIdChanged},
      {[](Client& flawed) { flawed.udid = uuid4_text(); }, kDeadAuthKey}};
  for (const auto& [spoil, code] : cases) {
    Client flawed = client;
    spoil(flawed);
    EXPECT_EQ(flawed.send("load"), code);
  }
  control("end_sessions");
  EXPECT_EQ(client.send("load"), kSessionEnded);
  client.sid.clear();
  EXPECT_EQ(client.send("session_start"), kTicketRefused);
  client.ticket = mint_ticket(kSteamUsers[1].steam_id);
  EXPECT_EQ(client.send("session_start"), kTicketRefused);
  EXPECT_EQ(client.open_session(), kSuccess);
}

TEST_F(PracticeService, AFaultDecidesWhetherTheRequestLandsAndWhatComesBack) {
  client.sign_in();
  const std::tuple<std::string_view, bool, std::string_view> cases[] = {
      {"refuse", false, "403"},
      {"http_status", false, "http 403"},
      {"drop_request", false, "none"},
      {"no_effect", false, "1"},
      {"refuse_applied", true, "403"},
      {"lose_reply", true, "none"},
      {"garbage", true, "unreadable"},
      {"truncate", true, "unreadable"},
      {"delay", true, "1"}};
  const auto outcome_of = [&](const Delivery& delivery) -> std::string {
    if (!delivery.answer) return "none";
    if (delivery.answer->status != 200) return fmt::format("http {}", delivery.answer->status);
    const auto reply =
        attempt([&] { return game::reply_open(client.udid, delivery.answer->body); });
    return reply ? py_str((*reply)["data_headers"]["result_code"]) : "unreadable";
  };
  size_t lender = 20;
  for (const auto& [kind, lands, outcome] : cases) {
    control("faults",
            fmt::format(R"([{{"kind": "{}", "endpoint": "friend_follow", "code": 403}}])", kind));
    EXPECT_EQ(client.send("load"), kSuccess);
    const DynObject follow{
        {"friend_viewer_id", service.backstage()->game.lenders()[++lender].viewer_id}};
    EXPECT_EQ(outcome_of(client.deliver("friend_follow", follow)), outcome) << kind;
    EXPECT_EQ(client.send("friend_follow", follow), lands ? kIllegalRequest : kSuccess) << kind;
  }
}

TEST_F(PracticeService, AFaultForOneTraineeRefusesOnlyHerStart) {
  client.sign_in();
  Game& game = service.backstage()->game;
  const int other = kFirstTrainee + 100;
  control("faults", fmt::format(R"([{{"kind": "refuse", "endpoint": "career_start", "code": 2520,
                                      "card_id": {}, "times": -1}}])",
                                other));
  EXPECT_EQ(client.send("career_start", start_arguments(game, kUraFinale, other)), 2520);
  EXPECT_EQ(client.send("career_start", start_arguments(game, kUraFinale)), kSuccess);
}

TEST_F(PracticeService, ARestartGoesOnFromTheLastReply) {
  client.sign_in();
  const DynValue start = start_arguments(service.backstage()->game, kUraFinale);
  ASSERT_EQ(client.send("career_start", start), kSuccess);
  const DynValue rest =
      R"({"command_type": 7, "command_id": 701, "current_turn": 1, "current_vital": 100})"_json;
  ASSERT_EQ(client.send("exec_command", rest), kSuccess);

  Service restarted(1, clock, folder.path());
  EXPECT_TRUE(archived(restarted.backstage()->game.state()) ==
              archived(service.backstage()->game.state()));
  client.service = &restarted;
  EXPECT_EQ(client.send("finish_career", R"({"is_force_delete": true})"_json), kSuccess);

  Service again(1, clock, folder.path());
  EXPECT_FALSE(again.backstage()->game.account().career);
  EXPECT_EQ(again.backstage()->game.ledger().total(Deed::TpSpent), kCareerTp);
}

TEST_F(PracticeService, TheListenerAnswersOverLoopbackAndCanLoseAReply) {
  const Listener listener(service, 0);
  const std::string origin = fmt::format("http://127.0.0.1:{}", listener.port());
  const HttpCall signup{
      .method = "POST",
      .url = origin + url_parse(client.config.base_url)->path + client.config.path("signup"),
      .body = game::request_seal(client.config, {md5(""), "", client.udid, DynObject{}})};
  EXPECT_EQ(http_fetch(signup).status, 200);
  EXPECT_THAT(http_fetch({.url = origin + "/control/ledger"}).body,
              testing::HasSubstr("turned_away"));
  EXPECT_EQ(http_fetch({.method = "POST", .url = signup.url, .body = "noise"}).status, 400);
  service.backstage()->faults.add({.kind = FaultKind::LoseReply, .times = -1});
  EXPECT_THROW(http_fetch(signup), Error);
  EXPECT_THROW(Listener(service, listener.port()), Error);
}

}  // namespace
}  // namespace velmor::practice
