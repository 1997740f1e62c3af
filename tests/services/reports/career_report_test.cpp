/*
 * Drives the career report flow from the call to the posted body, with a fake host, a manual clock
 * and scripted posts around a real notifier. Calls queue their messages and the sender posts them
 * behind the test, so bodies are read through a helper that waits. The host's settings, past runs
 * and last digest time are shared state that tests change between calls to reach the next case.
 * What went wrong is read from the captured log or from the text of the thrown error.
 */
#include "services/reports/career_report.h"

#include "core/json/json.h"
#include "core/text/text.h"
#include "services/notifications/webhook_sender.h"
#include "services/reports/loop_notices.h"
#include "support/support.h"
#include "tests/services/notifications/webhook_fixture.h"
#include "tests/services/reports/report_host_fake.h"

namespace velmor::services {
namespace {

// Seven days of 86400 seconds, the least age the last digest must have before another goes.
constexpr double kWeek = 604800;

// A notifier whose posts go to a script, to a chat webhook on loopback.
class ReportFlow : public testing::Test {
 protected:
  ReportFlow() {
    host->settings.webhooks = R"({"enabled": true, "targets": [{"name": "chat",
        "url": "http://localhost:9/hook", "format": "auto", "enabled": true}]})"_json;
    // This run lies about 39 hours before the clock's start, so it falls inside the week a digest
    // looks back on.
    host->runs = R"([{"ts": "2025-06-14T00:00:00Z", "trainee": "Aoi", "rank_score": 900,
                      "card_id": 100101, "run_id": "old"}])"_json.items();
    host->base = folder.path();
    webhook_sender_spawn(*notifier.sender);
  }
  // The body of a destructor runs before the members are destroyed, so the sender stops while the
  // clock and the posts it uses still exist.
  ~ReportFlow() override { webhook_sender_shutdown(*notifier.sender); }

  // The bodies posted once `count` of them have gone, in order.
  std::vector<std::string> posted(size_t count) const {
    // A failed wait is recorded without ending the test, and the bodies that did arrive are
    // returned, so the result can be shorter than count.
    EXPECT_TRUE(eventually([&] { return posts.records().size() >= count; }));
    std::vector<std::string> bodies;
    for (const PostRecord& record : posts.records()) bodies.push_back(record.body);
    return bodies;
  }

  // Keeps the program's own services and swaps just the posting for the script, which is handed
  // the same time source.
  WebhookServices services() {
    WebhookServices made = webhook_program_services(clock, {});
    made.post = posts.service(made.now);
    return made;
  }

  CapturedLog log;
  ManualClock clock;
  ScriptedPosts posts;
  TempFolder folder;
  std::shared_ptr<FakeReportHost> host = std::make_shared<FakeReportHost>();
  // Must stay declared after clock and posts: services() uses both while this member is being
  // initialised.
  Notifier notifier{
      webhook_sender_new(services(), ChatHosts(std::vector<std::string>{"localhost"})), host};
  const DynValue status = R"({"run_id": "new", "last_fans": 5000, "turn": 78,
      "career_summary": {"card_id": 100101, "rank_score": 1200, "fans": 5000},
      "turn_details": {"3": {"skills_learned": ["Sprint"]}}})"_json;
};

TEST_F(ReportFlow, FilesTheCareerThenSendsTheDigestAndTheReport) {
  // The length is passed by hand: eight signature bytes and four of "rest" make 12. The file is
  // named after the card id in the status, which is how the report comes to carry a picture.
  folder.write("data/images/100101.png", std::string("\x89PNG\r\n\x1a\nrest", 12));
  // No digest time is stored yet, so a digest is due and is posted ahead of the report. The
  // arguments 1 and 3 turn up as "Run 1/3" in the title.
  career_report_send(notifier, 1, 3, "Main", status);
  EXPECT_EQ(host->filed, std::vector<std::string>{"Main"});
  EXPECT_EQ(host->stored_last_sent, DynValue(ManualClock::kStart));

  const std::vector<std::string> bodies = posted(2);
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_TRUE(contains(bodies[0], R"("title": "Velmor \u2014 Weekly Digest")")) << bodies[0];
  EXPECT_FALSE(contains(bodies[0], "filename="));
  EXPECT_TRUE(contains(bodies[1], R"("title": "\ud83c\udfc1 Career Finished \u2014 Run 1/3")"))
      << bodies[1];
  EXPECT_TRUE(contains(bodies[1], R"(filename="trainee.png")"));
}

TEST_F(ReportFlow, TheDigestWaitsAWeekAndSaysWhyItCannotGo) {
  // An age of 604799.9 seconds is a tenth too young, so this call sends nothing.
  host->stored_last_sent = ManualClock::kStart - (kWeek - 0.1);
  career_complete_notify(notifier);
  host->stored_last_sent = "abc";
  career_complete_notify(notifier);
  EXPECT_TRUE(log.contains("weekly digest skipped: could not convert string to float: 'abc'"));

  // The limit itself counts as due: at exactly 604800 seconds the digest goes and the time is
  // stored. The single post at the end shows that the two calls before sent none.
  host->stored_last_sent = ManualClock::kStart - kWeek;
  career_complete_notify(notifier);
  EXPECT_EQ(host->stored_last_sent, DynValue(ManualClock::kStart));
  EXPECT_EQ(posted(1).size(), 1u);
}

TEST_F(ReportFlow, ADigestWhoseSendingCannotBeStoredKeepsTheOldRecordAndSaysSo) {
  // With this file set, the fake host writes to disk before it updates its own value, so a failing
  // write leaves both the file and stored_last_sent as they were.
  host->last_sent_file = folder.write("report_state.json", R"({"last_sent": 1.0})");
  host->stored_last_sent = ManualClock::kStart - kWeek;
  size_t digests = 0;
  for (const auto& [step, error_number] : {std::pair{platform::FileStep::Write, ENOSPC},
                                           {platform::FileStep::Flush, EIO},
                                           {platform::FileStep::Rename, EACCES}}) {
    SCOPED_TRACE(static_cast<int>(step));
    {
      // The failure is confined to this block, so the file can be read normally afterwards.
      const FileFailure disk(step, error_number);
      career_complete_notify(notifier);
    }
    // Since the old time survives a failed store, the digest is due again in the next round, and
    // the total climbs 1, 2, 3.
    EXPECT_EQ(posted(++digests).size(), digests);
    EXPECT_EQ(folder.read("report_state.json"), R"({"last_sent": 1.0})");
    EXPECT_TRUE(log.contains("the weekly digest was queued, but when it went could not be stored"))
        << log.text();
  }
}

TEST_F(ReportFlow, AReportThatReachesNoWebhookSaysWhyOncePerReason) {
  host->settings.webhooks = R"({"enabled": false})"_json;
  career_report_send(notifier, 1, 0, "Main", status);
  career_report_send(notifier, 2, 0, "Main", status);
  // A different reason gets its own log line. The second target has a blank address and does not
  // count as a saved webhook, which leaves the one that is switched off.
  host->settings.webhooks = R"({"enabled": true, "targets": [{"url": "http://127.0.0.1:9/a",
      "enabled": false}, {"url": " "}]})"_json;
  career_report_send(notifier, 3, 0, "Main", status);

  // Taken after the three sends, so the counts below cover them together: two sends share the
  // first reason and one has the second.
  const std::string text = log.text();
  const auto count_of = [&](std::string_view line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      ++count;
    return count;
  };
  EXPECT_EQ(count_of("[webhook] career report not sent: webhooks are switched off"), 1u) << text;
  EXPECT_EQ(count_of("[webhook] career report not sent: every saved webhook is switched off"), 1u);
  EXPECT_TRUE(posts.records().empty());
}

TEST_F(ReportFlow, AStatusThatCannotBeReadStillFilesTheCareer) {
  // A list has no keys to read, so the report fails, yet the career is already in filed because
  // filing comes first.
  EXPECT_EQ(error_of([&] { career_report_send(notifier, 1, 0, "Main", DynArray{}); }),
            "AttributeError: 'list' object has no attribute 'get'");
  EXPECT_EQ(host->filed, std::vector<std::string>{"Main"});

  // Adding up the session's fans reaches 100 + null, which is an error, whereas an entry without
  // the key counts as zero in the next test.
  const DynValue fans_null = R"({"run_history": [{"fans": 100}, {"fans": null}]})"_json;
  EXPECT_EQ(error_of([&] { career_report_send(notifier, 1, 0, "Main", fans_null); }),
            "TypeError: unsupported operand type(s) for +: 'int' and 'NoneType'");
}

TEST_F(ReportFlow, TheReportCarriesTheSessionFansAndTheLearnedSkills) {
  DynValue played = status;
  // The sum is 100 + 2.5 + 0 = 102.5, shown without its fraction as 102.
  played.set("run_history", R"([{"fans": 100}, {"fans": 2.5}, {}])"_json);
  // "Good" is learned twice and one name is blank. The skills section lists distinct names with
  // the evolved "Ace" among them, giving 3, while the "Skills bought" field makes its own count
  // and says 4.
  played.set("turn_details", R"({"10": {"skills_learned": ["B", "Good"]}, "9": {"skills_learned":
      ["Good", "  "]}, "11": {}})"_json);
  played.set("evolved_skills", R"([{"name": "Ace", "base": "Good"}, {"name": " "}])"_json);
  career_report_send(notifier, 1, 0, "Main", played);
  // The report's chat form, after the digest; without pictures it goes as JSON.
  const DynValue embed = json_loads_value(posted(2).back())["embeds"][0];
  DynObject values;
  for (const DynValue& field : embed["fields"].items())
    values.set(field["name"].text(), field["value"]);
  EXPECT_EQ(values["Session Σ Fans"], DynValue("102"));
  EXPECT_EQ(values["Skills bought"], DynValue("4"));
  EXPECT_TRUE(
      values["🛒 Skills"].text().starts_with("**3** bought\n**Bought** Ace, B, Good\n"
                                               "**Evolved** Good → Ace"))
      << values["🛒 Skills"].text();
}

TEST_F(ReportFlow, AStuckCareerNoticeShowsItsReasonAndLastLines) {
  DynArray log_entries;
  for (int i = 0; i < 10; ++i) {
    log_entries.push_back(
        DynObject{{"time", "12:00"}, {"turn", i}, {"action", "Train"}, {"detail", "```x"}});
  }
  // An entry that is not an object is still printed, with an empty time, turn 0 and no action,
  // instead of failing the notice.
  log_entries.push_back(5);
  // The 1200 characters of reason are cut to 1000 plus dots. Just the newest log lines are kept,
  // so turn 2 has dropped out, and backticks in a detail become quotes so that they cannot close
  // the code block around the lines.
  const DynObject embed =
      career_abandoned_embed(*host, std::string(1200, 'r'), DynObject{{"log", log_entries}});
  const std::string& description = embed["description"].text();
  EXPECT_TRUE(description.starts_with("**Reason:** " + std::string(1000, 'r') + "...\n\n"));
  EXPECT_FALSE(contains(description, "Turn 2 |"));
  EXPECT_TRUE(contains(description, "[12:00] Turn 9 | Train: '''x\n[] Turn 0 | : \n```"));
  EXPECT_EQ(embed["title"], DynValue("🚧 Career Abandoned — loop continues"));

  // This notice goes out as bare content without an embed. Building the embed above posted
  // nothing, so it is the first body.
  needs_attention_send(notifier, "Sign in again");
  EXPECT_EQ(posted(1).back(), R"({"content": "Sign in again"})");
}

}  // namespace
}  // namespace velmor::services
