// Webhooks as the real program sends them to the practice game's receivers.
#include "core/archive/zip.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/settings/settings_file.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;
using testing::Not;

// Leaves the start to each test, because some must plan the receivers' faults before the program
// runs and one needs no signed-in account. The helpers set targets, drive a career far enough to
// be stopped, and read back what the receivers saw.
class Webhooks : public PracticeTest {
 protected:
  std::string chat_hook(std::string_view name) const {
    return game.says("chat_hooks") + std::string(name);
  }
  std::string json_hook(std::string_view name) const {
    return game.says("json_hooks") + std::string(name);
  }

  // Tells the game how its receivers behave, such as which statuses they return first or how they
  // limit the rate. The tests call it before the program starts, so no message can meet a receiver
  // without its plan.
  void hooks(const DynArray& plan) const { game.control("webhooks", DynObject{{"hooks", plan}}); }
  // Matches the end of the address, so the host and port do not matter. Refused attempts are
  // returned too, in ledger order, which is what lets the tests count retries.
  DynArray ledger_of(std::string_view path_end) const {
    DynArray found;
    const DynValue ledger = game.control("webhook_ledger");
    for (const DynValue& entry : ledger.items()) {
      if (entry["hook"].text().ends_with(path_end)) found.push_back(entry);
    }
    return found;
  }

  // Posts the whole target list along with the main switch. A target may leave out its name and
  // format, and the tests rely on the program filling them in.
  DynValue targets_set(const DynArray& targets, bool enabled = true) const {
    const auto answer =
        velmor.post("/api/settings/webhooks", {{"enabled", enabled}, {"targets", targets}});
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json;
  }

  // Waits for the turn or a later one, since polling can miss the exact turn while the career
  // moves on. The career is still under way on return, and the caller decides how it ends.
  void run_to_turn(i64 turn) const {
    const DynValue started = velmor.post("/api/career/run", run_request()).json;
    ASSERT_EQ(started["success"], true) << json_dumps(started);
    ASSERT_TRUE(eventually([&] { return py_int(runner()["runner"]["turn"]) >= turn; }));
  }

  // Every line that the program wrote, to its console and its logs.
  std::string everything_logged() const {
    std::string text = velmor.output();
    // The iterator throws when a folder does not exist, so both must have been created by the time
    // this is called.
    for (const Path& folder : {velmor.folder() / "logs", velmor.folder() / "rir_eziriri"}) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) text += read_file_bytes(entry.path());
      }
    }
    return text;
  }

  // What config.json holds once its envelope is opened.
  std::string stored_settings_text() const {
    // Reads the file from disk rather than asking the program, so it shows what was really saved.
    // Opening the envelope matters: searching the outer bytes would say nothing about whether the
    // addresses inside are sealed on their own.
    return json_dumps(
        settings_file_read(json_loads_value(read_file_bytes(velmor.folder() / "config.json"))));
  }
};

TEST_F(Webhooks, TargetsAreStoredSealedAndShownMaskedWithTheirForms) {
  ASSERT_TRUE(velmor.start());
  const std::string chat = chat_hook("main");
  const std::string json = json_hook("main");
  targets_set({DynObject{{"name", "Chat"}, {"url", chat}}, DynObject{{"url", json}}});

  const DynValue shown = velmor.get("/api/settings/webhooks").json;
  const DynArray& targets = shown["config"]["targets"].items();
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_TRUE(targets[0]["url"].text().starts_with("http://localhost:")) << json_dumps(targets);
  // Scheme and host stay readable, while the whole path is replaced by the mask.
  EXPECT_TRUE(targets[0]["url"].text().ends_with("/****"));
  EXPECT_EQ(shown["status"]["targets"],
            json_loads_value(R"([{"name": "Chat", "format": "discord", "enabled": true},
                                 {"name": "127.0.0.1", "format": "json", "enabled": true}])"));
  EXPECT_EQ(shown["status"]["queue"], 0);

  // The masked addresses posted back keep the stored ones.
  targets_set({targets[0], targets[1]});
  const std::string stored = stored_settings_text();
  EXPECT_THAT(stored, Not(HasSubstr("/outside/")));
  EXPECT_THAT(stored, HasSubstr("dpapi:"));
  EXPECT_EQ(velmor.get("/api/settings/discord").json["url"], targets[0]["url"]);

  const DynValue tested = velmor.post("/api/webhook/test").json;
  EXPECT_EQ(tested["success"], true) << json_dumps(tested);
  EXPECT_EQ(tested["detail"],
            "Test sent to 2 endpoints - Chat (Discord): sent; 127.0.0.1 (JSON): sent.");
  const DynArray chat_seen = ledger_of("/outside/chat/main");
  ASSERT_EQ(chat_seen.size(), 1u) << json_dumps(game.control("webhook_ledger"));
  EXPECT_EQ(chat_seen[0]["user_agent"], "Velmor/1.0");
  EXPECT_EQ(chat_seen[0]["payload"]["embeds"][0]["title"], "✅ Velmor webhook test");
  EXPECT_EQ(chat_seen[0]["files"][0]["filename"], "webhook-logo.png");
  EXPECT_EQ(ledger_of("/outside/json/main")[0]["payload"]["event"], "test");
  // Two test messages have gone out by now, and the count of deliveries must not include them.
  EXPECT_EQ(velmor.get("/api/settings/webhooks").json["status"]["delivered"], 0);

  // An address given in the request is tried on its own, without being saved. Success of the route
  // is not the point here: the receiver's 404 must come through, with the hint that the address is
  // not stored.
  const DynValue typed = velmor.post("/api/webhook/test", {{"url", json_hook("nobody")}}).json;
  EXPECT_EQ(typed["results"][0]["detail"], "HTTP 404");
  EXPECT_THAT(typed["detail"].text(), HasSubstr("This URL is not saved yet"));

  // Neither a reply, an export nor the diagnostics file shows an address.
  EXPECT_THAT(velmor.get("/api/settings/webhooks").body, Not(HasSubstr("/outside/")));
  EXPECT_THAT(velmor.get("/api/logs/export").body, Not(HasSubstr("/outside/chat/main")));
  const auto bundle = zip_read(velmor.post("/api/diagnostics/bundle").body);
  ASSERT_TRUE(bundle.has_value());
  for (const auto& [name, content] : *bundle) {
    EXPECT_THAT(content, Not(HasSubstr("/outside/chat/main"))) << name;
  }
  // Stopping first lets the last lines reach the logs, so the search below covers the exit as
  // well.
  ASSERT_TRUE(velmor.stop().has_value());
  EXPECT_THAT(everything_logged(), Not(HasSubstr("/outside/chat/main")));
}

TEST_F(Webhooks, TheBotStoppedReportIsRetriedAndAPermanentRefusalIsNot) {
  // The two faults are used up in order: attempts one and two get 503, and the third gets 204. The
  // chat hook thus sees three attempts, while "gone" is not in this plan and must see just one.
  hooks({DynObject{{"name", "main"},
                   {"kind", "chat"},
                   {"faults", DynArray{DynObject{{"status", 503}}, DynObject{{"status", 503}}}}}});
  ASSERT_TRUE(start_signed_in());
  targets_set({DynObject{{"url", chat_hook("main")}}, DynObject{{"url", json_hook("gone")}}});
  run_to_turn(2);
  velmor.post("/api/career/runner/stop");

  ASSERT_TRUE(eventually([&] { return ledger_of("/outside/chat/main").size() == 3; }));
  const DynArray chat = ledger_of("/outside/chat/main");
  EXPECT_EQ(chat[0]["status"], 503);
  EXPECT_EQ(chat[2]["status"], 204);
  // A retry sends the same payload and files again, so nothing in the report, such as a time, may
  // change between attempts.
  EXPECT_EQ(chat[0]["payload"], chat[2]["payload"]);
  EXPECT_EQ(chat[1]["files"], chat[2]["files"]);
  EXPECT_EQ(chat[2]["payload"]["embeds"][0]["title"], "🛑 Bot Stopped");
  EXPECT_EQ(chat[2]["files"][0]["filename"], "webhook-logo.png");
  // The practice clock shows the back-off of 2 and then 8 seconds.
  EXPECT_GE(py_float(chat[1]["at"]) - py_float(chat[0]["at"]), 2.0);
  EXPECT_GE(py_float(chat[2]["at"]) - py_float(chat[1]["at"]), 8.0);
  // The two targets finish independently, so the chat retries say nothing about this one. Once the
  // failure is counted as permanent the program has given up on it, and the ledger's single
  // attempt is final.
  ASSERT_TRUE(eventually([&] {
    return velmor.get("/api/settings/webhooks").json["status"]["permanent_failures"] == 1;
  }));
  EXPECT_EQ(ledger_of("/outside/json/gone").size(), 1u);
}

TEST_F(Webhooks, ARateLimitedHookIsTriedAgainNoSoonerThanItAsks) {
  // One message is let through, and the window is so long that its place is not freed during the
  // test. The test message takes it, so each attempt to send the stop report is refused.
  hooks({DynObject{
      {"name", "busy"},
      {"kind", "chat"},
      {"rate_limit",
       DynObject{{"limit", 1}, {"window", 1e6}, {"retry_after", 5}, {"form", "json"}}}}});
  ASSERT_TRUE(start_signed_in());
  targets_set({DynObject{{"url", chat_hook("busy")}}});
  EXPECT_EQ(velmor.post("/api/webhook/test").json["success"], true);  // fills the hook's minute
  run_to_turn(2);
  velmor.post("/api/career/runner/stop");

  // Four entries are the test message at index 0 and three attempts at the report at 1 to 3.
  ASSERT_TRUE(eventually([&] { return ledger_of("/outside/chat/busy").size() == 4; }));
  const DynArray seen = ledger_of("/outside/chat/busy");
  // Each retry waits the hook's five seconds, where the back-off would have waited two at first.
  for (size_t attempt = 2; attempt < 4; ++attempt) {
    EXPECT_EQ(seen[attempt]["status"], 429);
    EXPECT_GE(py_float(seen[attempt]["at"]) - py_float(seen[attempt - 1]["at"]), 5.0);
  }
}

TEST_F(Webhooks, AReportQueuedJustBeforeTheExitStillArrives) {
  ASSERT_TRUE(start_signed_in());
  targets_set({DynObject{{"url", json_hook("main")}}});
  run_to_turn(2);
  // The exit stops the loop, whose report is the last thing queued before the flush.
  ASSERT_EQ(velmor.stop(), 0);
  // Read once, without polling: the program has exited, so a report that is not here now will
  // never come.
  const DynArray seen = ledger_of("/outside/json/main");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["payload"]["event"], "bot_stopped");
  EXPECT_EQ(seen[0]["status"], 200);
}

}  // namespace
}  // namespace velmor::e2e
