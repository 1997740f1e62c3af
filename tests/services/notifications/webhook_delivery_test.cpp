/*
 * Calls webhook_deliver directly, with scripted answers and a hand-driven clock, so long retry
 * waits can be compared as exact gaps between posts. A group of messages is merged, put into the
 * form its target takes, held to the rate cap and then posted with retries. The sender keeps its
 * counters and rate history between calls, so earlier deliveries in a case affect later ones. The
 * last case replaces the scripted answers with a receiver that enforces its own limit.
 */
#include "services/notifications/webhook_delivery.h"

#include <set>

#include "core/json/json.h"
#include "services/notifications/webhook_fixture.h"

namespace velmor::services {
namespace {

const std::string kChat = "http://localhost:1/outside/chat/hook";
const std::string kJson = "http://127.0.0.1:1/outside/json/hook";
// Same host as kJson but another path, so the posts of two JSON targets can be told apart by
// address.
const std::string kOther = "http://127.0.0.1:1/outside/json/other";

class Delivery : public SenderFixture, public testing::Test {
 protected:
  // The vector is one group, to be sent as a single merged message. Deliveries that should stay
  // separate need separate calls. It returns when the delivery is over, so the records can be read
  // straight away.
  void deliver(std::vector<WebhookMessage> group) { webhook_deliver(*sender, group); }

  // n posts give n - 1 gaps, so a target that was tried once gives an empty list.
  std::vector<double> gaps(const std::string& url) const {
    std::vector<double> found;
    const auto records = posts.records_to(url);
    for (size_t index = 1; index < records.size(); ++index) {
      found.push_back(records[index].at - records[index - 1].at);
    }
    return found;
  }
};

TEST_F(Delivery, RetriesWithGrowingWaitsUntilTheAttemptsAreUsed) {
  posts.script(kJson, {status(500), status(500), status(500)});
  // The 3 is the total number of attempts, not of repeats after the first: three posts, two waits,
  // and no wait after the last refusal. Each refused attempt adds to the failed count.
  deliver({message("bot_stopped", false, settings_with({{.url = kJson}}, 3))});
  EXPECT_THAT(gaps(kJson), testing::ElementsAre(2.0, 8.0));
  EXPECT_TRUE(log.contains("[webhook] giving up on 127.0.0.1 after 3 attempt(s)"));
  EXPECT_EQ(sender->stats().failed, 3u);
}

TEST_F(Delivery, TheRetryBudgetIsSharedByAllTargets) {
  // A string in place of an answer stands for a post that got no HTTP reply. Ten of them match the
  // ten attempts allowed, so the script cannot run dry and turn into a 200.
  posts.script(kJson, std::vector<PostResult>(10, std::string("URLError")));
  posts.script(kOther, std::vector<PostResult>(10, std::string("URLError")));
  deliver({message(
      "career_complete", false,
      settings_with({{.name = "first", .url = kJson}, {.name = "second", .url = kOther}}, 10))});
  // 2 + 8 + 32 + 120 = 162 seconds. Another wait of 120 would make 282, past the budget of 180, so
  // the sender stops after five of its ten attempts.
  EXPECT_THAT(gaps(kJson), testing::ElementsAre(2.0, 8.0, 32.0, 120.0));
  EXPECT_TRUE(
      log.contains("giving up on first after 5 attempt(s): the next wait (120s) is past "
                   "this delivery's retry budget (180s of waiting, all targets together)"));
  // Only 18 of the 180 seconds are left for the second target: it waits 2 and 8, then gives up.
  EXPECT_THAT(gaps(kOther), testing::ElementsAre(2.0, 8.0));
  EXPECT_TRUE(log.contains("giving up on second after 3 attempt(s): the next wait (32s)"));
  // Counted per target: one report that reached neither of them counts twice.
  EXPECT_EQ(sender->stats().undelivered_careers, 2u);
}

TEST_F(Delivery, ThreeIdenticalBodiesForTwoRefusalsAndASuccess) {
  posts.script(kChat, {status(503), status(503), status(200)});
  deliver({message("career_complete", false, settings_with({{.url = kChat}}))});
  const auto records = posts.records_to(kChat);
  ASSERT_EQ(records.size(), 3u);
  // A retry has to repeat the same bytes, so that the receiver sees one message again and not a
  // changed one.
  EXPECT_EQ(records[0].body, records[1].body);
  EXPECT_EQ(records[1].body, records[2].body);
  const WebhookStats stats = sender->stats();
  EXPECT_EQ(stats.delivered, 1u);
  EXPECT_EQ(stats.failed, 2u);
  EXPECT_EQ(stats.last_message, "localhost: HTTP 200");
  // status() sets a code and perhaps a wait but no answer text, so nothing follows the space after
  // 503.
  EXPECT_TRUE(log.contains("[webhook] localhost rejected the delivery: HTTP 503 \n"));
}

TEST_F(Delivery, APermanentRefusalIsTriedOnce) {
  posts.script(kJson, {status(404)});
  deliver({message("career_complete", false, settings_with({{.url = kJson}}))});
  // A 404 would not change on a second try, so the two attempts left are not used.
  EXPECT_EQ(posts.records_to(kJson).size(), 1u);
  const WebhookStats stats = sender->stats();
  EXPECT_EQ(stats.permanent_failures, 1u);
  EXPECT_EQ(stats.undelivered_careers, 1u);
  EXPECT_TRUE(
      log.contains("the career report was NOT delivered to 127.0.0.1 (a permanent refusal)."));
}

TEST_F(Delivery, RetryAfterIsHonouredUpToAMinute) {
  posts.script(kJson, {status(429, 90.0), status(429, 1.5), status(429)});
  deliver({message("schedule", false, settings_with({{.url = kJson}}, 4))});
  // The 90 seconds asked for are cut to 60, and 1.5 is taken as it is, although the sender's own
  // second wait would be 8. The third refusal names no time, so the sender uses its third step,
  // 32: steps follow the attempt number even when the receiver set the earlier waits.
  EXPECT_THAT(gaps(kJson), testing::ElementsAre(60.0, 1.5, 32.0));
}

TEST_F(Delivery, MergedAlertsCarryTheNoteInTheNewestFooter) {
  const auto settings = settings_with({{.url = kChat}, {.url = kJson}});
  std::vector<WebhookMessage> group;
  // The index in the title shows which of the three payloads survives the merge: title 2, the
  // newest.
  for (int index = 0; index < 3; ++index) {
    WebhookMessage alert = message("needs_attention", true, settings);
    alert.payload = DynObject{
        {"embeds",
         DynArray{DynObject{{"title", index}, {"footer", DynObject{{"text", " main "}}}}}}};
    group.push_back(std::move(alert));
  }
  deliver(std::move(group));
  const auto records = posts.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(json_loads_value(records[0].body),
            R"({"embeds": [{"title": 2, "footer": {"text": "main - 3 events coalesced"}}]})"_json);
  EXPECT_EQ(json_loads_value(records[1].body)["coalesced"], 3);
  // Three events went out as one message, so the message says 3 while the counter holds the 2 that
  // were folded in.
  EXPECT_EQ(sender->stats().coalesced, 2u);
}

TEST_F(Delivery, TheRateCapDropsAlertsAndDelaysReports) {
  const auto settings = settings_with({{.url = kJson}}, 3, 2);
  // Separate calls, so nothing is merged. With a cap of 2 a minute the third alert is dropped, not
  // delayed, because it is only an alert.
  for (int index = 0; index < 3; ++index) deliver({message("bot_started", true, settings)});
  EXPECT_EQ(posts.records().size(), 2u);
  EXPECT_TRUE(log.contains("[webhook] rate cap reached (2/min) - dropped 1 bot_started alert(s)"));
  EXPECT_EQ(sender->stats().dropped_rate, 1u);

  const double before = sender->services().now();
  deliver({message("career_complete", false, settings)});
  const auto records = posts.records();
  ASSERT_EQ(records.size(), 3u);
  // A report is held back until the minute has passed instead of being dropped. It also tells the
  // receiver, as "suppressed", how many alerts were lost before it.
  EXPECT_GE(records[2].at, before + 60);
  EXPECT_EQ(json_loads_value(records[2].body)["suppressed"], 1);
  // The long wait is made of steps of at most 5 seconds, not one sleep of a minute.
  for (const double wait : clock.waits()) EXPECT_LE(wait, 5.0);
}

TEST_F(Delivery, ContentOfAMergedChatFormGainsTheNoteInParentheses) {
  const auto settings = settings_with({{.url = kChat}});
  deliver({message("dailies_done", true, settings), message("dailies_done", true, settings)});
  // A payload without embeds has no footer to carry the note, so it goes behind the text.
  EXPECT_EQ(json_loads_value(posts.records()[0].body)["content"], "hello (2 events coalesced)");
}

TEST(ChatHostRule, AutoTargetsOnTheChatServiceGetTheChatForm) {
  const ChatHosts hosts({"localhost"});
  for (const char* host :
       {"discord.com", "www.discord.com", "canary.discord.com", "ptb.discord.com", "discordapp.com",
        "www.discordapp.com", "canary.discordapp.com", "ptb.discordapp.com", "localhost"}) {
    EXPECT_TRUE(webhook_is_chat_host(fmt::format("https://{}/api/webhooks/1/x", host), hosts))
        << host;
    // Letter case, login and port have no say in the choice of form.
    EXPECT_TRUE(
        webhook_is_chat_host(fmt::format("HTTPS://user:pw@{}:443/x", ascii_upper(host)), hosts))
        << host;
  }
  // The host has to match a known name exactly. A known name as the beginning or the end of a
  // longer one does not count, and neither does an address without an http scheme.
  for (const char* url :
       {"https://discord.com.example.net/x", "https://evil-discord.com/x", "http://127.0.0.1:9/x",
        "discord.com/api/webhooks", "mailto:discord.com", ""}) {
    EXPECT_FALSE(webhook_is_chat_host(url, hosts)) << url;
  }
  // localhost counts as a chat host through the list passed in, so without that list it is
  // refused.
  EXPECT_FALSE(webhook_is_chat_host("http://localhost/x"));
  // A format set on the target wins over the host in both directions: chat form for a plain host,
  // JSON for the chat service.
  EXPECT_EQ(webhook_target_format({.url = "https://127.0.0.1/x", .format = "discord"}, hosts),
            "discord");
  EXPECT_EQ(webhook_target_format({.url = "https://discord.com/x", .format = "json"}, hosts),
            "json");
}

TEST_F(Delivery, TheChatFormGoesAsMultipartWithItsFiles) {
  WebhookMessage report = message("career_complete", false, settings_with({{.url = kChat}}));
  report.payload = DynObject{{"content", "é ✓"}};
  report.files = {attachment_part(0, "webhook-logo.png", "PNG"),
                  attachment_part(1, "deck.webp", "WEBP")};
  deliver({report});
  const PostRecord sent = posts.records().at(0);
  EXPECT_EQ(sent.content_type, "multipart/form-data; boundary=b0undary");
  // The JSON part comes first and escapes everything outside ASCII. The files follow under the
  // index they were made with, each typed by its extension, and the closing boundary has two extra
  // dashes.
  EXPECT_EQ(sent.body,
            "--b0undary\r\nContent-Disposition: form-data; name=\"payload_json\"\r\n\r\n"
            "{\"content\": \"\\u00e9 \\u2713\"}\r\n"
            "--b0undary\r\nContent-Disposition: form-data; name=\"files[0]\"; "
            "filename=\"webhook-logo.png\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n"
            "--b0undary\r\nContent-Disposition: form-data; name=\"files[1]\"; "
            "filename=\"deck.webp\"\r\nContent-Type: image/webp\r\n\r\nWEBP\r\n"
            "--b0undary--\r\n");
  // The default timeout of 8000 ms reaches the post as seconds.
  EXPECT_EQ(sent.timeout, 8.0);
}

// A receiver that takes 5 posts in any 2 seconds and answers 429 with the seconds, as a float,
// until the oldest of them leaves its window.
struct LimitedReceiver {
  static constexpr size_t kLimit = 5;
  static constexpr double kWindow = 2;
  struct Seen {
    double at;
    int status;
    double retry_after;
    std::string body;
  };

  // Keeps a sliding window of accepted times, in rising order because the clock runs forward.
  // Refused posts are noted in seen but take no room in the window.
  PostResult post(double now, const std::string& body) {
    while (!accepted.empty() && accepted.front() <= now - kWindow) accepted.pop_front();
    if (accepted.size() >= kLimit) {
      // The wait runs until the oldest accepted post leaves the window. With five posts at 0 and a
      // sixth at 0.5, that is 0 + 2 - 0.5 = 1.5 seconds.
      const double retry_after = accepted.front() + kWindow - now;
      seen.push_back({now, 429, retry_after, body});
      return status(429, retry_after);
    }
    accepted.push_back(now);
    seen.push_back({now, 200, 0, body});
    return status(200);
  }

  std::deque<double> accepted;
  std::vector<Seen> seen;
};

TEST_F(Delivery, AHundredReportsInASecondWaitOutTheReceiversRetryAfter) {
  // One rate is slow and one is far above what the receiver takes. Receiver and sender are new for
  // each rate, while the clock runs on.
  for (const i64 rate : {10, 600}) {
    LimitedReceiver receiver;
    WebhookServices services = webhook_program_services(clock, {});
    // The function holds references to the receiver and the clock. The receiver is declared before
    // the sender, so it outlives it.
    services.post = [&](const std::string&, const std::string& body, const std::string&, double) {
      return receiver.post(clock.now(), body);
    };
    const auto limited = webhook_sender_new(std::move(services), ChatHosts({"localhost"}));
    const auto settings = settings_with({{.url = kJson}}, 3, rate);
    for (int index = 0; index < 100; ++index) {
      WebhookMessage report = message("career_complete", false, settings);
      // The index makes each body different, so the set below can notice a report that was
      // delivered twice.
      report.report = DynObject{{"event", "career_complete"}, {"career", index}};
      webhook_deliver(*limited, {std::move(report)});
    }

    int refusals = 0;
    std::set<std::string> delivered;
    for (size_t index = 0; index < receiver.seen.size(); ++index) {
      const auto& seen = receiver.seen[index];
      if (seen.status == 200) {
        EXPECT_TRUE(delivered.insert(seen.body).second) << "twice: " << seen.body;
        continue;
      }
      ++refusals;
      // A refusal must be followed by another post, or its report was lost. The next post may not
      // come before the time the receiver asked for.
      ASSERT_LT(index + 1, receiver.seen.size());
      EXPECT_GE(receiver.seen[index + 1].at, seen.at + seen.retry_after) << rate << "/min";
    }
    EXPECT_EQ(delivered.size(), 100u) << rate << "/min";
    // After the first refusal the sender has to pace the later reports as well. Merely retrying
    // each report would run into the limit again and again.
    EXPECT_LE(refusals, 1) << rate << "/min";
  }
}

}  // namespace
}  // namespace velmor::services
