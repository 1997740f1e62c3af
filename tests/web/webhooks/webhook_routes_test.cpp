#include "web/webhooks/webhook_routes.h"

#include "core/json/json.h"
#include "services/notifications/stored_webhooks.h"
#include "services/reports/report_host_fake.h"
#include "web/support/route_client.h"

namespace velmor::web {
namespace {

using services::PostAnswer;
using services::PostResult;
using testing::HasSubstr;
using testing::StartsWith;

// The two Discord addresses differ only in their path, so both are masked to the same text and
// only unsealing tells them apart. The word "secret" in them is what the leak check below searches
// for.
constexpr std::string_view kHookA = "https://discord.com/api/webhooks/1/secret-a";
constexpr std::string_view kHookB = "https://discord.com/api/webhooks/2/secret-b";
constexpr std::string_view kJson = "http://127.0.0.1:9/hook";

// Reads the webhook settings from a new snapshot at each call, so it follows every save. It holds
// the store by reference, so the store must outlive it, while the sealer is its own.
class StoreHost final : public services::FakeReportHost {
 public:
  StoreHost(const SettingsStore& settings, game::SecretSealer sealer)
      : settings_(settings), sealer_(std::move(sealer)) {}
  std::string profile_name() const override { return "default"; }
  services::WebhookSettingsValues webhook_settings() const override {
    return services::stored_webhook_settings(*settings_.snapshot(), sealer_);
  }
  std::string program_version() const override { return "1.0"; }
  std::optional<Path> webhook_logo_path() const override { return std::nullopt; }
  std::string redact_text(std::string_view text) const override { return std::string(text); }
  std::string explain_api_error(std::string_view text) const override { return std::string(text); }
  DynArray session_embed_fields(bool) const override { return {}; }
  void mark_session_end() override {}
  DynArray session_run_rows(bool) const override { return {}; }

 private:
  const SettingsStore& settings_;
  game::SecretSealer sealer_;
};

class WebhookRoutes : public testing::Test {
 protected:
  WebhookRoutes() {
    services::WebhookServices services = services::webhook_program_services(
        clock, [this](const std::string& url, auto&&...) -> PostResult {
          posted.push_back(url);
          // A string stands for a post that got no HTTP answer at all; a PostAnswer carries a
          // status. So kJson fails to connect, kHookB gets 404 and other addresses get 204.
          if (url == kJson) return std::string("URLError");
          return PostAnswer{.status = url == kHookB ? 404 : 204};
        });
    auto sender = services::webhook_sender_new(std::move(services));
    auto notifier =
        std::make_shared<services::Notifier>(sender, std::make_shared<StoreHost>(settings, sealer));
    add_webhook_routes(client.table, {.settings = settings,
                                      .sealer = sealer,
                                      .notifier = notifier,
                                      .test_facts = {.version = "1.0", .profile_name = "default"}});
  }

  DynValue stored(std::string_view key) const { return settings.get(key); }
  std::string opened(const DynValue& value) const {
    return sealer.stored_secret_open(value.text());
  }

  // Members are built from top to bottom, and the sealer's key path lies in the folder, so the
  // folder comes first. The client comes last and is destroyed first, while the store that the
  // host refers to still exists.
  TempFolder folder;
  ManualClock clock;
  CapturedLog log;
  game::SecretSealer sealer = services::webhook_url_sealer(UserSeal(folder / "key"));
  SettingsStore settings;
  std::vector<std::string> posted;
  RouteClient client;
};

TEST_F(WebhookRoutes, TheSettingsDocumentHasEveryMemberInOrder) {
  // Nothing has been saved yet, so the values checked here are the defaults.
  const DynValue document = client.get("/api/settings/webhooks").json;
  std::vector<std::string> keys;
  for (const auto& [key, value] : document.members()) keys.push_back(key);
  EXPECT_THAT(keys, testing::ElementsAre("success", "config", "status", "schema", "schema_version",
                                         "formats", "section_defaults", "event_defs"));
  // Compared as text, so that the order of the members counts as well as their values.
  EXPECT_EQ(json_dumps(document["config"], kJsonSpaced),
            R"({"enabled": false, "targets": [], "sections": {"career_info": true, )"
            R"("final_stats": true, "sparks": true, "skills": true, "racing": true, )"
            R"("training": true, "summary": true, "timeline": false, "art": true}, "tags": {}, )"
            R"("retries": 3, "timeout_ms": 8000, "on_incomplete": false, "events": )"
            R"(["career_complete", "schedule", "needs_attention", "bot_stopped"], )"
            R"("rate_per_minute": 10, "coalesce_window_s": 2.0, "mention": ""})");
  EXPECT_EQ(document["status"]["queue"], 0);
  EXPECT_EQ(document["status"]["targets"], DynArray{});
  EXPECT_EQ(
      document["event_defs"][4],
      R"({"key": "needs_attention", "label": "Errors / needs attention", "default": true})"_json);
  EXPECT_EQ(client.get("/api/settings/discord").json, R"({"enabled": false, "url": ""})"_json);
}

TEST_F(WebhookRoutes, AddressesAreSealedAtRestAndMaskedPostsKeepThem) {
  const auto saved =
      client.post("/api/settings/webhooks",
                  {{"enabled", true},
                   {"targets", DynArray{DynObject{{"url", kHookA}, {"enabled", false}},
                                        DynObject{{"name", "B"}, {"url", kHookB}}}}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  const DynArray& shown = saved.json["config"]["targets"].items();
  EXPECT_EQ(shown[0]["url"], "https://discord.com/****");
  // The whole snapshot is searched, so an address left in plain text under any key would be found.
  EXPECT_THAT(json_dumps(*settings.snapshot()), testing::Not(HasSubstr("secret")));
  EXPECT_THAT(stored("discord_webhook_url").text(), StartsWith("dpapi:"));
  // The single-address setting takes the target that is switched on: A is off, so B's address is
  // stored there.
  EXPECT_EQ(opened(stored("discord_webhook_url")), kHookB);

  // Both share one mask; each keeps the address at its own position.
  client.post("/api/settings/webhooks",
              {{"enabled", true},
               {"targets", DynArray{DynObject{{"url", shown[1]["url"]}, {"name", "B"}},
                                    DynObject{{"url", shown[0]["url"]}, {"enabled", false}}}}});
  // Kept in a local because the array read from it is used over several lines, and stored returns
  // a temporary.
  const DynValue block = stored("webhooks");
  const DynArray& now = block["targets"].items();
  // The name B now stands at position 0, yet that position still opens to kHookA: a name does not
  // carry an address along with it.
  EXPECT_EQ(opened(now[0]["url"]), kHookA);
  EXPECT_EQ(opened(now[1]["url"]), kHookB);
  EXPECT_EQ(stored("webhooks")["enabled"], true);

  // A post without "enabled" switches webhooks off.
  client.post("/api/settings/webhooks", {{"targets", DynArray{}}});
  // Saving an empty target list also clears the single-address settings, so the earlier address
  // does not linger there.
  EXPECT_EQ(stored("discord_webhook_enabled"), false);
  EXPECT_EQ(stored("discord_webhook_url"), "");
}

TEST_F(WebhookRoutes, APlainAddressOfAnOlderVersionReadsAndIsSealedOnSave) {
  // Written straight to the store, because saving through a route would seal the address.
  settings.set("discord_webhook_url", std::string(kHookA));
  settings.set("discord_webhook_enabled", true);
  EXPECT_EQ(client.get("/api/settings/discord").json,
            R"({"enabled": true, "url": "https://discord.com/****"})"_json);
  services::stored_webhook_urls_seal(settings, sealer);
  EXPECT_THAT(stored("discord_webhook_url").text(), StartsWith("dpapi:"));

  // The events route folds the older webhook into the block.
  const DynValue answer =
      client
          .post("/api/settings/webhooks/events",
                {{"events", DynArray{"bot_started", "unknown", "career_complete"}},
                 {"rate_per_minute", 0},
                 {"coalesce_window_s", 90}})
          .json;
  // The unknown name is dropped, and the order of the post is not kept: bot_started was sent first
  // and comes out last.
  EXPECT_EQ(answer["config"]["events"], R"(["career_complete", "bot_started"])"_json);
  // Numbers out of range are brought to the nearest limit instead of being refused: a rate of 0
  // becomes 1, and a window of 90 seconds becomes 60.
  EXPECT_EQ(answer["config"]["rate_per_minute"], 1);
  EXPECT_EQ(answer["config"]["coalesce_window_s"], 60.0);
  EXPECT_EQ(answer["config"]["targets"][0]["name"], "Discord");
  EXPECT_EQ(answer["event_defs"].size(), 7u);
  EXPECT_EQ(opened(stored("webhooks")["targets"][0]["url"]), kHookA);
}

TEST_F(WebhookRoutes, TheDiscordRouteChangesNothingWhenTheFirstTargetCannotTakeAnAddress) {
  // The first target is a list where an object is expected, so it has no member that could take
  // the address.
  settings.set("webhooks", R"({"enabled": false, "targets": [["odd"]]})"_json);
  const auto refused =
      client.post("/api/settings/discord", {{"enabled", true}, {"url", std::string(kHookA)}});
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(refused.body, "Internal Server Error");
  // The refusal must come before any write: the single address is still unset and the block is
  // still off.
  EXPECT_EQ(stored("discord_webhook_url"), nullptr);
  EXPECT_EQ(stored("webhooks")["enabled"], false);

  // Here the first target is an object, so its "x" is replaced by the new address. The second
  // target loses its unknown member "extra" in the same save.
  settings.set("webhooks", R"({"targets": [{"url": "x"}, {"url": "y", "extra": 1}]})"_json);
  EXPECT_EQ(
      client.post("/api/settings/discord", {{"enabled", true}, {"url", std::string(kHookA)}}).json,
      R"({"success": true})"_json);
  EXPECT_EQ(opened(stored("webhooks")["targets"][0]["url"]), kHookA);
  EXPECT_EQ(stored("webhooks")["targets"][1]["extra"], nullptr);
  // Posting the mask back means that the address is unchanged, so the stored one has to survive.
  EXPECT_EQ(
      client.post("/api/settings/discord", {{"enabled", true}, {"url", "https://discord.com/****"}})
          .status,
      200);
  EXPECT_EQ(opened(stored("discord_webhook_url")), kHookA);
  EXPECT_EQ(client.post("/api/settings/discord", {{"enabled", true}}).status, 422);
}

TEST_F(WebhookRoutes, TheTestAnswersEachEndpointAndNeverTouchesTheQueue) {
  EXPECT_EQ(client.post("/api/webhook/test").json,
            R"({"success": false, "results": [],
                "detail": "No webhook endpoint is set. Add one and paste its URL first."})"_json);
  EXPECT_EQ(client.post("/api/webhook/test", {{"url", "ftp://x"}}).json["detail"],
            "That doesn't look like a webhook URL.");
  // The upper-case scheme is turned down as well. Nothing is posted for it, as the count of three
  // at the end of the test covers just the stored targets.
  EXPECT_EQ(client.post("/api/webhook/test", {{"url", "HTTPS://x"}}).json["success"], false);
  const auto refused = client.post("/api/webhook/test", {{"url", 5}});
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.json["detail"][0]["msg"], "Input should be a valid string");

  client.post("/api/settings/webhooks",
              {{"targets", DynArray{DynObject{{"name", "A"}, {"url", kHookA}},
                                    DynObject{{"url", kHookB}}, DynObject{{"url", kJson}}}}});
  // A masked address names no endpoint of its own, so the test goes to all three stored targets.
  const DynValue answer =
      client.post("/api/webhook/test", {{"url", "https://discord.com/****"}}).json;
  // By the rules of the fixture, kHookA answers 204, kHookB answers 404 and kJson does not
  // connect, which makes 1 of 3.
  EXPECT_EQ(answer["sent"], 1);
  EXPECT_EQ(answer["total"], 3);
  EXPECT_EQ(answer["status"], 204);
  // A target without a name is called by its host. The note appears because the save above had no
  // "enabled" member, which leaves webhooks off; the test posts all the same.
  EXPECT_EQ(answer["detail"],
            "1 of 3 endpoints accepted the test - A (Discord): sent; discord.com (Discord): HTTP "
            "404; 127.0.0.1 (JSON): could not connect (URLError). Note: Webhooks are switched off, "
            "so careers send nothing until you switch them on.");
  // One post succeeded and two failed, yet both counters stay at 0, because test posts are not
  // counted as deliveries.
  const DynValue status = client.get("/api/settings/webhooks").json["status"];
  EXPECT_EQ(status["delivered"], 0);
  EXPECT_EQ(status["failed"], 0);
  EXPECT_EQ(posted.size(), 3u);
}

TEST_F(WebhookRoutes, TheStatusNamesTheFormOfSwitchedOffTargets) {
  DynArray targets;
  // The first eight hosts must be taken for Discord. The ninth only begins with discord.com, and
  // the last is a bare IP address.
  for (const char* host :
       {"discord.com", "www.discord.com", "canary.discord.com", "ptb.discord.com", "discordapp.com",
        "www.discordapp.com", "canary.discordapp.com", "ptb.discordapp.com",
        "discord.com.example.org", "127.0.0.1"}) {
    targets.emplace_back(
        DynObject{{"url", fmt::format("https://{}/api/webhooks/1/x", host)}, {"enabled", false}});
  }
  client.post("/api/settings/webhooks", {{"targets", targets}});
  // Copied into a local, since the answer it is read from is a temporary that ends with this
  // statement.
  const DynArray shown = client.get("/api/settings/webhooks").json["status"]["targets"].items();
  ASSERT_EQ(shown.size(), 10u);
  for (size_t index = 0; index < 8; ++index) EXPECT_EQ(shown[index]["format"], "discord") << index;
  // The host has to match as a whole; a check of its beginning alone would give "discord" here.
  EXPECT_EQ(shown[8]["format"], "json");
  EXPECT_EQ(shown[9]["format"], "json");
  EXPECT_TRUE(posted.empty());
}

}  // namespace
}  // namespace velmor::web
