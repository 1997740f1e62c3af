/*
 * Follows notices from the notifier's entry points through a sender to recorded posts, with a fake
 * host supplying settings, logo, redaction and careers. The fixture sets up two targets, so one
 * message yields a chat form and a JSON form that can be compared. Posts are made apart from the
 * calling code, so a case waits for the expected number or shuts the sender down before it judges
 * the result. Errors in the shape of the input are expected in the caller, before anything is
 * queued.
 */
#include "core/json/json.h"
#include "services/notifications/notifier.h"
#include "services/notifications/schedule_alert.h"
#include "services/notifications/webhook_fixture.h"
#include "services/reports/report_host_fake.h"

namespace velmor::services {
namespace {

const std::string kChat = "http://localhost:1/outside/chat/hook";
const std::string kJson = "http://127.0.0.1:1/outside/json/hook";

class FakeHost final : public FakeReportHost {
 public:
  std::string profile_name() const override { return "Rig"; }
  WebhookSettingsValues webhook_settings() const override { return {.webhooks = webhooks}; }
  std::string program_version() const override { return "1.0"; }
  std::optional<Path> webhook_logo_path() const override { return logo; }
  // Replaces one fixed id, so finding "<id>" in a post proves that the text went through the
  // host's redaction on its way out.
  std::string redact_text(std::string_view text) const override {
    return replace_all(text, "123456789", "<id>");
  }
  std::string explain_api_error(std::string_view text) const override { return std::string(text); }
  DynArray session_embed_fields(bool) const override {
    return {DynObject{{"name", "Session Start"}, {"value", "x"}, {"inline", true}}};
  }
  void mark_session_end() override { ++ends; }
  DynArray session_run_rows(bool) const override { return careers; }

  // Open to the cases, which change these after the notifier has been built. The getters return
  // the present value at the time of the call, so a change counts for the next message.
  DynValue webhooks;
  std::optional<Path> logo;
  DynArray careers;
  int ends = 0;
};

// SenderFixture is a base, so its sender already exists when the notifier member below is built
// from it.
class Notices : public SenderFixture, public testing::Test {
 protected:
  Notices() {
    host->webhooks = DynObject{
        {"enabled", true},
        {"events", DynArray{"bot_started", "dailies_done", "career_complete", "bot_stopped"}},
        {"targets", DynArray{DynObject{{"url", kChat}}, DynObject{{"url", kJson}}}}};
  }
  // Runs before the members and the base are destroyed, so no delivery can still be using the host
  // or the post records when they go away.
  ~Notices() override { webhook_sender_shutdown(*sender); }

  // The chat form and the JSON form of the one message sent.
  std::pair<PostRecord, DynValue> sent() const {
    // Exactly two posts are expected, one per target, so this helper suits cases that send a
    // single message. It uses EXPECT because the ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(eventually([&] { return posts.records().size() == 2; }, 5));
    return {posts.records_to(kChat).at(0), json_loads_value(posts.records_to(kJson).at(0).body)};
  }

  // With files attached the JSON is the first part of a multipart body. It begins 4 characters
  // past the start of the first blank line, "\r\n\r\n", and ends where "\r\n--" opens the next
  // boundary. Without files the whole body is the JSON.
  static DynValue payload_of(const PostRecord& record) {
    if (!record.content_type.starts_with("multipart/")) return json_loads_value(record.body);
    const size_t start = record.body.find("\r\n\r\n") + 4;
    return json_loads_value(record.body.substr(start, record.body.find("\r\n--", start) - start));
  }

  TempFolder folder;
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  Notifier notifier{sender, host};
};

TEST_F(Notices, AnEventNoticeIsOneStyledEmbedAndItsJsonForm) {
  // The message becomes the description, and the plain values left over become fields with
  // readable names: free_pulls turns into "Free pulls", and its 0 is still shown. The list has no
  // place in the chat form but stays in the JSON form's data, which in turn leaves out message and
  // level.
  notifier.notify("dailies_done",
                  R"({"message": "Finished with issues: x", "level": "warn", "mode": "-",
                      "free_pulls": 0, "list": [1]})"_json);
  const auto [chat, report] = sent();
  EXPECT_EQ(payload_of(chat), R"({"embeds": [{"title": "✅ Dailies done",
      "description": "Finished with issues: x", "color": 16098851, "footer": {"text": "Rig"},
      "fields": [{"name": "Mode", "value": "-", "inline": true},
                 {"name": "Free pulls", "value": "0", "inline": true}]}]})"_json);
  EXPECT_EQ(report["title"], "✅ Dailies done");
  EXPECT_EQ(report["data"], R"({"mode": "-", "free_pulls": 0, "list": [1]})"_json);
  EXPECT_FALSE(report.contains("career"));
}

TEST_F(Notices, ANoticeOfAnEventNotChosenIsNotSent) {
  host->webhooks.set("events", DynArray{"dailies_done"});
  notifier.notify("bot_started", R"({"message": "The career loop started."})"_json);
  // Data that is not a set of pairs cannot be turned into a notice. This entry point logs the
  // failure instead of throwing, so the code that reports an event is not interrupted.
  notify_event(notifier, "dailies_done", "not pairs");
  // Stopping the sender makes the empty record final. Checked at once, it might be empty merely
  // because a post was still on its way. The fixture's destructor shuts the sender down again, so
  // a second call has to be harmless.
  webhook_sender_shutdown(*sender);
  EXPECT_TRUE(posts.records().empty());
  EXPECT_TRUE(log.contains("[webhook] could not queue a delivery: "));
}

TEST_F(Notices, AReportCarriesTheLogoAndTheTraineesPictures) {
  host->logo = folder.write("webhook-logo.png", "LOGO");
  const DynValue body = R"({"embeds": [{"title": "Report", "footer": {"icon_url":
                            "attachment://webhook-logo.png"}}]})"_json;
  EXPECT_TRUE(send_report_message(
      notifier, body, true, "career_complete", R"({"trainee": "T"})"_json,
      ReportImages{.thumbnail = ReportImage{"t.png", "T"}, .image = ReportImage{"deck.png", "D"}}));
  const auto [chat, report] = sent();
  // Parts are numbered in the order logo, thumbnail, image. The deck is therefore files[2], and
  // the thumbnail takes files[1] between them.
  EXPECT_THAT(chat.body, testing::HasSubstr("name=\"files[0]\"; filename=\"webhook-logo.png\""));
  EXPECT_THAT(chat.body, testing::HasSubstr("name=\"files[2]\"; filename=\"deck.png\""));
  EXPECT_EQ(payload_of(chat)["embeds"][0]["thumbnail"]["url"], "attachment://t.png");
  EXPECT_EQ(payload_of(chat)["embeds"][0]["image"]["url"], "attachment://deck.png");
  EXPECT_EQ(report["career"], R"({"trainee": "T"})"_json);
}

TEST_F(Notices, WithoutTheLogoNothingPointsAtIt) {
  // The path is set but no file is there. Both the thumbnail and the footer icon are then removed
  // from the embed, while the footer keeps its text.
  host->logo = folder / "missing.png";
  send_report_message(notifier,
                      R"({"embeds": [{"title": "T", "thumbnail": {"url": "x"},
                          "footer": {"text": "V", "icon_url": "y"}}]})"_json,
                      true, "career_complete");
  EXPECT_EQ(payload_of(sent().first),
            R"({"embeds": [{"title": "T", "footer": {"text": "V"}}]})"_json);
  EXPECT_EQ(
      error_of([&] { send_report_message(notifier, R"({"embeds": 5})"_json, false, "schedule"); }),
      "TypeError: 'int' object is not subscriptable");
}

TEST_F(Notices, AMessageWithoutACareerTellsAJsonTargetWhatItsChatFormSays) {
  // None of the messages below brings career data, so the JSON form has to take its title and
  // message from the chat form.
  host->webhooks.set("events", DynArray{"schedule", "needs_attention", "career_complete"});
  // An empty string is the answer for an alert that was accepted.
  EXPECT_EQ(schedule_alert_send(notifier, "The scheduler cannot start a career",
                                "3 starts in a row failed:\nid 123456789", 0),
            "");
  send_report_message(notifier, R"({"content": "Pick a trainee"})"_json, false, "needs_attention");
  send_report_message(notifier, R"({"embeds": [{"title": "Digest", "fields": [
      {"name": "Runs completed", "value": "3", "inline": true},
      {"name": "All-time leaderboard", "value": "`#1` **A**\n`#2` **B**"}]}]})"_json,
                      false, "career_complete");
  send_report_message(notifier, R"({"embeds": [{"title": "Report", "description": "d"}]})"_json,
                      false, "career_complete");
  // Four messages to two targets make 8 posts. ASSERT stops the case here, since the at() calls
  // below would throw on a shorter list.
  ASSERT_TRUE(eventually([&] { return posts.records().size() == 8; }, 5));
  const std::vector<PostRecord> chat = posts.records_to(kChat);
  const std::vector<PostRecord> json = posts.records_to(kJson);

  EXPECT_EQ(payload_of(chat.at(0)), R"({"embeds": [{"title": "The scheduler cannot start a career",
      "description": "3 starts in a row failed:\nid <id>", "color": 16739179,
      "footer": {"text": "Rig"}}]})"_json);
  struct Row {
    std::string_view event, title, message;
  };
  // The rows stand in sending order and are matched by index with the JSON posts. The second
  // message has bare content and no embed title, so its title comes from the event.
  const Row rows[] = {
      {"schedule", "The scheduler cannot start a career", "3 starts in a row failed:\nid <id>"},
      {"needs_attention", "🚨 Needs attention", "Pick a trainee"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const DynValue report = json_loads_value(json.at(i).body);
    EXPECT_EQ(report["event"], rows[i].event);
    EXPECT_EQ(report["title"], rows[i].title) << rows[i].event;
    EXPECT_EQ(report["message"], rows[i].message) << rows[i].event;
    EXPECT_EQ(report["data"], DynValue(DynObject{})) << rows[i].event;
    EXPECT_FALSE(report.contains("career")) << rows[i].event;
  }
  // A career report keeps its "career" for the receivers that read it, even an empty one, and
  // says beside it what its chat form says: its text, or else its fields.
  const DynValue digest = json_loads_value(json.at(2).body);
  EXPECT_EQ(digest["career"], DynValue(DynObject{}));
  EXPECT_EQ(digest["title"], "Digest");
  // Without a description the fields are joined as "name: value", one after another on new lines.
  // A line break inside a value is kept, so two fields give three lines here.
  EXPECT_EQ(digest["message"], "Runs completed: 3\nAll-time leaderboard: `#1` **A**\n`#2` **B**");
  const DynValue report = json_loads_value(json.at(3).body);
  EXPECT_EQ(report["career"], DynValue(DynObject{}));
  EXPECT_EQ(report["message"], "d");
}

TEST_F(Notices, TheBotStoppedReportShowsTheLastLogLinesAndTheBestCareer) {
  // Put in beforehand so that the check below can see the report empty the set.
  notifier.logged_skip_reasons.lock()->insert("a reason");
  DynArray log_entries;
  // Twelve entries against a limit of eight: turns 5 to 12 are shown. The last one holds three
  // backticks, which would close the code block early, so they come out as three apostrophes.
  for (int turn = 1; turn <= 12; ++turn) {
    log_entries.emplace_back(DynObject{{"time", "t"},
                                       {"turn", turn},
                                       {"action", "A"},
                                       {"detail", turn == 12 ? "```id 123456789" : "d"}});
  }
  // Two careers share the best score of 15300, and the first of them, "Two", is the one reported.
  host->careers = {R"({"rank_score": 12000, "trainee": "One", "grade": "A"})"_json,
                   R"({"rank_score": 15300, "trainee": "Two", "grade": "S"})"_json,
                   R"({"rank_score": 15300, "trainee": "Three", "grade": "S"})"_json};
  send_bot_stopped_report(notifier, "Manual Stop by User", DynObject{{"log", log_entries}});
  // Checked without waiting, so the session has to be ended within the call itself and not when
  // the report is delivered.
  EXPECT_EQ(host->ends, 1);
  EXPECT_TRUE(notifier.logged_skip_reasons.lock()->empty());

  const DynValue embed = payload_of(sent().first)["embeds"][0];
  EXPECT_EQ(embed["title"], "🛑 Bot Stopped");
  EXPECT_EQ(embed["description"],
            "**Reason:** Manual Stop by User\n\n**Last Logs:**\n```ini\n"
            "[t] Turn 5 | A: d\n[t] Turn 6 | A: d\n[t] Turn 7 | A: d\n[t] Turn 8 | A: d\n"
            "[t] Turn 9 | A: d\n[t] Turn 10 | A: d\n[t] Turn 11 | A: d\n[t] Turn 12 | A: '''id "
            "<id>\n```");
  // The raw string needs its own delimiter, j, because the value "(15,300)" is followed by a
  // quote, and that pair of characters would end a plain raw string.
  EXPECT_EQ(embed["fields"], R"j([{"name": "Session Start", "value": "x", "inline": true},
      {"name": "Careers This Session", "value": "3", "inline": true},
      {"name": "Best This Session", "value": "Two — S (15,300)", "inline": true
}])j"_json);

  EXPECT_EQ(error_of([&] { send_bot_stopped_report(notifier, "x", R"({"log": 5})"_json); }),
            "TypeError: 'int' object is not subscriptable");
  // An empty object is not treated as an empty log. Taking the last eight entries of it fails as a
  // key lookup, with the slice -8 named in the error.
  EXPECT_EQ(error_of([&] { send_bot_stopped_report(notifier, "x", R"({"log": {}})"_json); }),
            "KeyError: slice(-8, None, None)");
}

}  // namespace
}  // namespace velmor::services
