// What a run of Independent Training leaves behind, through the real programs: each banked
// session filed under its account in the run history, and its career report at the webhook.
#include <filesystem>
#include <functional>

#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

// The helpers read three separate witnesses: Velmor's status route, the files in its folder, and
// the practice game's own ledger. A test can so hold what Velmor says against what the game
// recorded.
class ItBanking : public PracticeTest {
 protected:
  // The Training tab's selection, made of what the dashboard shows.
  DynObject selection() const {
    // The flat run request is regrouped into the nested shape that the selection route takes, so
    // the ids stay those of the signed-in account. A test must therefore sign in before it calls
    // this.
    const DynObject request = run_request();
    DynArray cards;
    for (const DynValue& id : request["support_card_ids"].items())
      cards.push_back(DynObject{{"id", id}});
    return {{"trainee", DynObject{{"id", request["card_id"]}}},
            {"deck", DynObject{{"id", request["deck_id"]}, {"cards", std::move(cards)}}},
            {"veterans", DynArray{DynObject{{"instance_id", request["parent_id_1"]}},
                                  DynObject{{"instance_id", request["parent_id_2"]}}}},
            {"friend", DynObject{{"viewer_id", request["friend_viewer_id"]},
                                 {"support_card_id", request["friend_card_id"]}}}};
  }
  // Each call asks the program afresh, which lets the polling lambdas see progress; it needs
  // Velmor to be running.
  DynValue it_status() const {
    return velmor.get("/api/independent-training/status").json["status"];
  }
  bool session_record_kept() const {
    // The whole tree is searched by file name, so the check does not depend on which subfolder
    // holds the record. It reads the disk directly and so also works while Velmor is down.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
      if (entry.path().filename() == "it_session.json") return true;
    }
    return false;
  }
  void killed_then_relaunched(const std::function<bool()>& kill_when);
  // The messages the webhook target took, in order.
  std::vector<DynValue> chat_messages() const {
    std::vector<DynValue> taken;
    const DynValue ledger = game.control("webhook_ledger");
    for (const DynValue& entry : ledger.items()) {
      // Integer division keeps the 2xx answers only: 204 / 100 is 2 and counts, while 302 gives 3
      // and 500 gives 5.
      if (entry["kind"] == DynValue("chat") && py_int_or_zero(entry["status"]) / 100 == 2) {
        taken.push_back(entry);
      }
    }
    return taken;
  }
};

TEST_F(ItBanking, EachBankedSessionIsFiledUnderItsAccountAndReportedToTheWebhook) {
  ASSERT_TRUE(start_signed_in());
  // The hook points back at the practice game, whose webhook ledger is what chat_messages() reads.
  const std::string chat_hook = game.says("address") + "/outside/chat/main";
  ASSERT_EQ(
      velmor
          .post(
              "/api/settings/webhooks",
              {{"enabled", true},
               {"targets",
                DynArray{DynObject{
                    {"name", "chat"}, {"url", chat_hook}, {"format", "auto"}, {"enabled", true}}}}})
          .json["success"],
      true);
  ASSERT_EQ(velmor.post("/api/selection", {{"selection", selection()}}).json["success"], true);
  const DynValue started = velmor.post("/api/independent-training/run", {{"max_sessions", 3}}).json;
  ASSERT_EQ(started["success"], true) << json_dumps(started);

  // The result is kept and asserted only after the log is gathered, so a run that times out fails
  // with its log beside it.
  const bool ended = eventually([&] { return !it_status()["running"].truthy(); }, 120);
  const DynValue status = it_status();
  std::string log;
  for (const DynValue& line : status["log"].items()) log += line["detail"].text() + "\n";
  ASSERT_TRUE(ended) << log;
  EXPECT_EQ(status["message"], "Finished — session limit reached.") << log;
  const DynArray history = velmor.get("/api/run-history").json["runs"].items();
  const auto independent = std::ranges::count_if(
      history, [](const DynValue& run) { return run["mode"] == "independent"; });
  EXPECT_EQ(independent, 3) << json_dumps(velmor.get("/api/run-history").json);
  // This goes over the whole history, not just the independent runs counted above, so an entry of
  // another mode with a wrong label fails too.
  for (const DynValue& run : history) {
    EXPECT_EQ(run["account_label"], "Trainer practice") << "the account's own label";
  }

  // Each banked session's career report reached the target.
  const auto banked_reports = [this] {
    // Both conditions are needed: another event sent to the same target, or a career report
    // without a card, must not make up the number.
    return std::ranges::count_if(chat_messages(), [](const DynValue& message) {
      const DynValue& payload = message["payload"];
      return payload["event"] == DynValue("career_complete") &&
             payload["career"]["card_id"].truthy();
    });
  };
  // A report may arrive after the run has ended, hence the wait. It stops at three or more, so
  // that a surplus report ends the wait at once and fails the exact count below.
  EXPECT_TRUE(eventually([&] { return banked_reports() >= 3; }, 30))
      << json_dumps(game.control("webhook_ledger"));
  EXPECT_EQ(banked_reports(), 3);
}

// Killed once the run's start has reached the game; the next launch finds the session, banks it
// once and starts no second one.
void ItBanking::killed_then_relaunched(const std::function<bool()>& kill_when) {
  // A failed ASSERT leaves only this helper, not the test that called it. The callers do nothing
  // afterwards, and any step added there would still run after a failure here.
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.post("/api/selection", {{"selection", selection()}}).json["success"], true);
  // A session long enough that the kill lands while it runs.
  game.control("idle", DynObject{{"session_seconds", 60000}});
  ASSERT_EQ(velmor.post("/api/independent-training/run", {{"max_sessions", 1}}).json["success"],
            true);
  ASSERT_TRUE(eventually(kill_when, 60));
  // The kill comes before stop(), so the program has no orderly shutdown in which to write or tidy
  // its session record.
  velmor.process().kill();
  velmor.stop(20);
  // This is the baseline for the checks after the relaunch: the game keeps running throughout, so
  // its ledger counts the starts of both launches together.
  ASSERT_EQ(game.deeds("idle_started").size(), 1u);
  EXPECT_TRUE(session_record_kept()) << "the next launch resumes from the session record";
  // The delay that one of the callers plans must not hold up the relaunched program as well.
  game.plan_faults(DynArray{});

  ASSERT_TRUE(velmor.start());
  const bool banked = eventually([&] { return game.deeds("idle_banked").size() == 1; }, 120);
  EXPECT_TRUE(banked) << velmor.output();
  EXPECT_EQ(game.deeds("idle_started").size(), 1u) << "the resume starts no second session";
  EXPECT_TRUE(eventually([&] { return !session_record_kept(); }, 30)) << "the bank forgets it";
  // Counted again once the record is gone, because the wait above ended at the first bank and a
  // second one could have followed it.
  EXPECT_EQ(game.deeds("idle_banked").size(), 1u);
}

TEST_F(ItBanking, KilledWhileASessionRunsTheNextLaunchBanksItOnce) {
  // Both signs are required, so the kill lands after Velmor has saved the record and knows that
  // the session runs.
  killed_then_relaunched(
      [&] { return session_record_kept() && it_status()["state"] == "running"; });
}

TEST_F(ItBanking, KilledTheMomentTheGameTookTheStartTheNextLaunchBanksItOnce) {
  // The ledger is the trigger here, not Velmor's status, so the kill may come before Velmor has
  // dealt with the reply.
  killed_then_relaunched([&] { return !game.deeds("idle_started").empty(); });
}

TEST_F(ItBanking, KilledWhileTheStartsReplyIsOnItsWayTheNextLaunchBanksItOnce) {
  // The game applies the start and holds its reply for 20 s of real time.
  game.plan_faults(DynArray{DynObject{
      {"kind", "delay"}, {"endpoint", "it_start"}, {"seconds", 20 * kClockRate}, {"times", -1}}});
  // The condition is the same as in the test before, but the held reply leaves ample time for the
  // kill to land while Velmor has no answer yet.
  killed_then_relaunched([&] { return !game.deeds("idle_started").empty(); });
}

// The shared helper does not fit here, since it requires exactly one start in the game's ledger
// and this case must have none.
TEST_F(ItBanking, AStartTheGameNeverTookLeavesARecordThatTheNextLaunchDrops) {
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.post("/api/selection", {{"selection", selection()}}).json["success"], true);
  // The start's connection closes before the game reads it: no answer, and no session.
  game.plan_faults(
      DynArray{DynObject{{"kind", "drop_request"}, {"endpoint", "it_start"}, {"times", -1}}});
  ASSERT_EQ(velmor.post("/api/independent-training/run", {{"max_sessions", 1}}).json["success"],
            true);
  // The retrying phase shows that an attempt has already failed, and the record on disk shows that
  // it is kept even though no session exists.
  ASSERT_TRUE(
      eventually([&] { return session_record_kept() && it_status()["phase"] == "retrying"; }, 60))
      << json_dumps(it_status());
  // Velmor must be dead before the fault is lifted; otherwise its next retry could reach the game
  // and start a real session.
  velmor.process().kill();
  velmor.stop(20);
  game.plan_faults(DynArray{});

  ASSERT_TRUE(velmor.start());
  EXPECT_TRUE(eventually([&] { return !session_record_kept(); }, 60)) << velmor.output();
  // A vanished record alone does not tell why it went, so the output must also give the reason.
  EXPECT_TRUE(eventually(
      [&] {
        return velmor.output().find(
                   "Not resuming Independent Training: the account reports no "
                   "session") != std::string::npos;
      },
      30))
      << velmor.output();
  // With the fault lifted, a start sent by the new launch would have reached the game, so an empty
  // ledger means that none was sent.
  EXPECT_TRUE(game.deeds("idle_started").empty()) << "nothing is started in its place";
  EXPECT_FALSE(it_status()["running"].truthy());
}

}  // namespace
}  // namespace velmor::e2e
