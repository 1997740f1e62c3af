/*
 * Drives a webhook sender through its queue and checks the posts and log lines that come out.
 * Messages are pushed straight into the queue, or built by webhook_enqueue from settings and a
 * request; a worker then takes them off, batches alerts and posts them. The fixture's posts object
 * records attempts, failed ones included, and can be scripted to fail. Since the worker runs
 * beside the test, results are polled with eventually unless a finished shutdown has already
 * waited for them.
 */
#include "services/notifications/webhook_sender.h"

#include "core/json/json.h"
#include "services/notifications/webhook_enqueue.h"
#include "services/notifications/webhook_fixture.h"

namespace velmor::services {
namespace {

const std::string kJson = "http://127.0.0.1:1/outside/json/hook";

class Sender : public SenderFixture, public testing::Test {
 protected:
  // Runs before the fixture's own members go, so the worker is stopped while the sender, posts and
  // log still exist.
  ~Sender() override { webhook_sender_shutdown(*sender); }
};

TEST_F(Sender, AlertsQueuedTogetherGoAsOneDeliveryAndReportsAsTheirOwn) {
  const auto settings = settings_with({{.url = kJson}});
  // All messages are queued before the spawn, so the worker finds them together: 30 alerts split
  // into 25 and 5, then one post each for career_complete and bot_started, four in all.
  for (int index = 0; index < 30; ++index)
    webhook_queue_push(*sender, message("needs_attention", true, settings));
  webhook_queue_push(*sender, message("career_complete", false, settings));
  webhook_queue_push(*sender, message("bot_started", true, settings));
  webhook_sender_spawn(*sender);
  ASSERT_TRUE(eventually([&] { return posts.records().size() == 4; }, 5));
  const auto records = posts.records();
  EXPECT_EQ(json_loads_value(records[0].body)["coalesced"], 25);
  // The five left over form the next batch with what follows them, each event its own group.
  EXPECT_EQ(json_loads_value(records[1].body)["coalesced"], 5);
  EXPECT_EQ(json_loads_value(records[2].body)["event"], "career_complete");
  EXPECT_EQ(json_loads_value(records[3].body)["event"], "bot_started");
}

TEST_F(Sender, AReportQueuedJustBeforeTheShutdownStillGoesOut) {
  webhook_sender_spawn(*sender);
  webhook_queue_push(*sender, message("career_complete", false, settings_with({{.url = kJson}})));
  webhook_sender_shutdown(*sender);
  // No polling here: the shutdown returns after the queue is drained, so the post must already be
  // recorded.
  EXPECT_EQ(posts.records().size(), 1u);
  EXPECT_FALSE(sender->running());
  EXPECT_FALSE(log.contains("did not finish"));
}

TEST_F(Sender, TheShutdownStopsRetriesAndANewPushStartsAgain) {
  // Two failures and then a success make three recorded attempts. Were the stop of the earlier
  // shutdown still in force, the retries would end early and the count would stay below three.
  posts.script(kJson, {std::string("URLError"), std::string("URLError")});
  webhook_sender_spawn(*sender);
  webhook_sender_shutdown(*sender);
  webhook_queue_push(*sender, message("career_complete", false, settings_with({{.url = kJson}})));
  webhook_sender_spawn(*sender);
  // A fresh stop: the failed attempts are retried again.
  ASSERT_TRUE(eventually([&] { return posts.records().size() == 3; }, 5));
}

TEST_F(Sender, AFlushThatRunsOutOfTimeLeavesTheSenderRunning) {
  // The post callback blocks on this mutex while the test holds it, which keeps one delivery in
  // flight for as long as needed.
  std::mutex gate;
  std::unique_lock held(gate);
  WebhookServices services = webhook_program_services(clock, [&](auto&&...) -> PostResult {
    const std::lock_guard wait_for_the_test(gate);
    return PostAnswer{.status = 200};
  });
  auto slow = webhook_sender_new(std::move(services));
  webhook_sender_spawn(*slow);
  const auto settings = settings_with({{.url = kJson}});
  webhook_queue_push(*slow, message("career_complete", false, settings));
  // An empty queue means the worker has taken the first message, so the second push stays queued
  // behind it and is the one counted in the log line.
  ASSERT_TRUE(eventually([&] { return slow->queued() == 0; }, 5));
  webhook_queue_push(*slow, message("career_complete", false, settings));
  webhook_sender_shutdown(*slow, 0.05);
  EXPECT_TRUE(
      log.contains("[webhook] shutdown: the sender did not finish within 0s - 1 queued "
                   "delivery(ies) not sent (1 career report(s))"));
  EXPECT_TRUE(slow->running());
  held.unlock();
  EXPECT_TRUE(eventually([&] { return !slow->running(); }, 5));
}

TEST_F(Sender, TheEnqueueGatesAndAddsTheMention) {
  const std::string chat = "http://localhost:1/outside/chat/hook";
  auto settings = std::make_shared<NotifySettings>(*settings_with({{.url = chat}}));
  settings->mention = "42";
  const auto request = [](std::string event) {
    return WebhookRequest{.title = "Bot started", .event = event, .alert = false};
  };
  // needs_attention passes below with the same settings, so the event name alone causes this
  // refusal.
  EXPECT_FALSE(webhook_enqueue(*sender, settings, request("bot_started")));
  WebhookRequest odd = request("needs_attention");
  // A number in place of the object makes preparing the delivery fail; the enqueue answers false
  // and logs it instead of throwing.
  odd.payload = DynObject{{"allowed_mentions", 5}};
  EXPECT_FALSE(webhook_enqueue(*sender, settings, std::move(odd)));
  EXPECT_TRUE(log.contains("[webhook] could not queue a delivery: "));
  auto off = std::make_shared<NotifySettings>(*settings);
  off->enabled = false;
  EXPECT_FALSE(webhook_enqueue(*sender, off, request("test")));

  // Nothing here spawns the sender, so the post that follows shows that an accepted enqueue starts
  // it.
  EXPECT_TRUE(webhook_enqueue(*sender, settings, request("needs_attention")));
  ASSERT_TRUE(eventually([&] { return posts.records().size() == 1; }, 5));
  EXPECT_EQ(json_loads_value(posts.records()[0].body),
            R"({"content": "<@42> Bot started",
                "allowed_mentions": {"parse": ["users", "roles", "everyone"]}})"_json);
}

TEST_F(Sender, AFullQueueDropsAlertsButNeverCareerReports) {
  const auto settings = settings_with({{.url = kJson}});
  const auto report = [&] { return message("career_complete", false, settings); };
  // Pushing does not start the worker, so the queue stays at its 256 reports until the enqueue
  // below adds number 257.
  for (int index = 0; index < 256; ++index) webhook_queue_push(*sender, report());
  EXPECT_FALSE(webhook_enqueue(*sender, settings, {.title = "alert", .event = "schedule"}));
  EXPECT_TRUE(log.contains("[webhook] queue full (256) of career reports - dropped a new alert"));
  EXPECT_TRUE(webhook_enqueue(*sender, settings, {.title = "x", .event = "career_complete"}));
  ASSERT_TRUE(eventually([&] { return posts.records().size() == 257; }, 20));

  SenderFixture second;
  // One alert and 255 reports fill the queue; the new alert takes the place of the old one, and
  // the drop is counted.
  webhook_queue_push(*second.sender, message("schedule", true, settings));
  for (int index = 1; index < 256; ++index) webhook_queue_push(*second.sender, report());
  EXPECT_TRUE(webhook_enqueue(*second.sender, settings, {.title = "new", .event = "schedule"}));
  EXPECT_TRUE(
      second.log.contains("[webhook] queue full (256) - dropped the oldest schedule alert"));
  EXPECT_EQ(second.sender->stats().dropped_queue, 1u);
  // A plain SenderFixture has no shutdown in this file's destructor, so its worker is stopped by
  // hand before second goes out of scope.
  webhook_sender_shutdown(*second.sender);
}

}  // namespace
}  // namespace velmor::services
