// A career played against the practice game, reported to a chat webhook and a JSON one.
#include "core/text/numbers.h"
#include "core/text/text.h"
#include "e2e/support/practice_setup.h"

namespace velmor::e2e {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

// The members of a career's run record, in their order.
const std::vector<std::string> kRunRecordMembers{"trainee",       "card_id",
                                                 "scenario",      "preset",
                                                 "grade",         "rank_score",
                                                 "run_id",        "finished_at",
                                                 "stats",         "fans",
                                                 "sparks",        "spark_ids",
                                                 "skills",        "skill_points_left",
                                                 "skills_bought", "skills_refused",
                                                 "races",         "wins",
                                                 "g1_wins",       "race_results",
                                                 "deck",          "support_cards",
                                                 "training",      "run_time",
                                                 "career_seconds"};

// The sections that may follow the summary and session fields, in their order.
const std::vector<std::string> kSectionOrder{"🏆 Current Session Ranking",
                                             "📅 Daily Fans (resets at the daily game reset)",
                                             "🏇 Racing",
                                             "🛒 Skills",
                                             "📘 Skills learned",
                                             "🃏 Deck",
                                             "✨ Sparks (inheritance factors)"};

// Signs in before the test body runs, so a test can save its targets and start a career at once. A
// failed sign-in is fatal in SetUp, and the body is then skipped.
class CareerReports : public PracticeTest {
 protected:
  void SetUp() override { ASSERT_TRUE(start_signed_in()); }

  std::string hook(std::string_view host, std::string_view kind) const {
    std::string origin = game.says("address");
    if (host != "127.0.0.1") origin = replace_all(origin, "127.0.0.1", host);
    return fmt::format("{}/outside/{}/main", origin, kind);
  }

  // The attempts that a hook took, in order.
  std::vector<DynValue> accepted(std::string_view kind) const {
    std::vector<DynValue> taken;
    const DynValue ledger = game.control("webhook_ledger");
    for (const DynValue& entry : ledger.items()) {
      // Integer division keeps the whole 2xx range: 204 / 100 is 2 and counts, while 429 / 100 is
      // 4 and 503 / 100 is 5, so refused attempts are left out.
      if (entry["kind"] == DynValue(kind) && py_int_or_zero(entry["status"]) / 100 == 2) {
        taken.push_back(entry);
      }
    }
    return taken;
  }
};

// Keeps the order of the embed, since the callers compare positions as well as names.
std::vector<std::string> field_names(const DynValue& embed) {
  std::vector<std::string> names;
  for (const DynValue& field : embed["fields"].items()) names.push_back(field["name"].text());
  return names;
}

// Every "attachment://" address of the message, which the receiver checked against its parts.
void collect_attachments(const DynValue& value, std::vector<std::string>& names) {
  if (value.is_string() && value.text().starts_with("attachment://")) {
    names.push_back(value.text().substr(13));
  }
  // Both loops run for every value, strings and numbers included, so the walk depends on items()
  // and members() yielding nothing for a value of another kind. Addresses are found at any depth
  // this way.
  for (const DynValue& item : value.items()) collect_attachments(item, names);
  for (const auto& [key, member] : value.members()) collect_attachments(member, names);
}

// Follows one career from the saved targets to the last message. Each target has to accept three
// messages in a fixed order, and the checks below read them by position: the digest, the report of
// the career, then the stop.
TEST_F(CareerReports, ACareerBringsTheDigestItsReportAndTheStopToBothTargets) {
  const DynValue settings =
      velmor
          .post("/api/settings/webhooks",
                {{"enabled", true},
                 {"targets", DynArray{DynObject{{"name", "chat"},
                                                {"url", hook("localhost", "chat")},
                                                {"format", "auto"},
                                                {"enabled", true}},
                                      DynObject{{"name", "tools"},
                                                {"url", hook("127.0.0.1", "json")},
                                                {"format", "auto"},
                                                {"enabled", true}}}}})
          .json;
  ASSERT_EQ(settings["success"], true) << py_repr(settings);

  // The pictures of the trainee and the deck, fetched from the image site as the dashboard would.
  const DynObject request = run_request();
  // Gathers the trainee, the borrowed friend card and the user's own support cards. They are
  // fetched before the career starts because its report is later expected to carry trainee.png and
  // deck.png.
  std::vector<DynValue> cards{request["card_id"], request["friend_card_id"]};
  for (const DynValue& card : request["support_card_ids"].items()) cards.push_back(card);
  for (const DynValue& card : cards) {
    EXPECT_EQ(velmor.get(fmt::format("/api/images/{}.png", py_str(card))).status, 200)
        << py_repr(card);
  }

  ASSERT_EQ(velmor.post("/api/career/run", request).json["success"], true);
  ASSERT_TRUE(run_ends());
  // Deliveries may still be under way when the run has ended, so both ledgers are polled. Waiting
  // for at least three lets a surplus message end the wait, and the exact size checks below then
  // fail on it at once instead of after a timeout.
  ASSERT_TRUE(eventually([&] {
    return accepted("chat").size() >= 3 && accepted("json").size() >= 3;
  })) << py_repr(game.control("webhook_ledger"));

  const std::vector<DynValue> chat = accepted("chat");
  ASSERT_THAT(chat, SizeIs(3));
  const DynValue& digest = chat[0]["payload"]["embeds"][0];
  EXPECT_EQ(digest["title"], "Velmor — Weekly Digest");
  EXPECT_THAT(field_names(digest),
              ElementsAre("Runs completed", "Best grade", "Fans gained", "All-time leaderboard"));
  // Index 3 is "All-time leaderboard" by the order checked just above, so the mark is looked for
  // in that field alone.
  EXPECT_TRUE(contains(digest["fields"][3]["value"].text(), " • NEW")) << py_repr(digest);
  EXPECT_THAT(chat[0]["files"].items(), SizeIs(0));

  const DynValue& report = chat[1]["payload"]["embeds"][0];
  EXPECT_TRUE(chat[1]["content_type"].text().starts_with("multipart/form-data"));
  std::vector<std::string> files;
  for (const DynValue& file : chat[1]["files"].items()) {
    files.push_back(file["filename"].text());
    EXPECT_EQ(file["png"], true) << py_repr(file);
  }
  EXPECT_THAT(files, ElementsAre("webhook-logo.png", "trainee.png", "deck.png"));
  std::vector<std::string> pointed;
  collect_attachments(chat[1]["payload"], pointed);
  // Checks one direction only: an address without a file would show a broken picture and fails,
  // while a file that nothing points to passes here.
  for (const std::string& name : pointed) {
    EXPECT_NE(std::ranges::find(files, name), files.end()) << name;
  }
  EXPECT_EQ(report["image"]["url"], "attachment://deck.png");
  EXPECT_EQ(report["thumbnail"]["url"], "attachment://trainee.png");

  const std::vector<std::string> names = field_names(report);
  // Has to be fatal, because begin() + 13 below would run past the end of a shorter list. The 13
  // are the summary and session fields that every report opens with; what follows them is
  // optional.
  ASSERT_GE(names.size(), 13u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 13),
            (std::vector<std::string>{"Status", "Turn", "Duration", "Grade", "Career Fans",
                                      "Skill Point", "Skills bought", "Races", "Session Σ Fans",
                                      "Stat", "Session Start", "Session Runtime", "Session End"}));
  // Index in kSectionOrder of the last section matched. Each search starts at it and not after it,
  // so a section may be left out or may span several fields, but none may come back later. "🏇
  // Racing" gives 2 and "🃏 Deck" then gives 5; a "🛒 Skills" after that sits at 3, is not found and
  // fails.
  size_t next = 0;
  for (size_t i = 13; i < names.size(); ++i) {
    const auto at = std::ranges::find_if(
        kSectionOrder.begin() + static_cast<long>(next), kSectionOrder.end(),
        [&](const std::string& section) { return names[i].starts_with(section); });
    // Stops the test before the end iterator is turned into an index.
    ASSERT_NE(at, kSectionOrder.end()) << names[i] << " stands out of order";
    next = static_cast<size_t>(at - kSectionOrder.begin());
  }

  const DynValue& stopped = chat[2]["payload"]["embeds"][0];
  EXPECT_EQ(stopped["title"], "🛑 Bot Stopped");
  // Stays false when the field is missing, so absence fails just as a wrong count does. The value
  // is compared as text.
  bool counted = false;
  for (const DynValue& field : stopped["fields"].items()) {
    if (field["name"] == "Careers This Session") counted = field["value"] == "1";
  }
  EXPECT_TRUE(counted) << py_repr(stopped);

  const std::vector<DynValue> json = accepted("json");
  ASSERT_THAT(json, SizeIs(3));
  for (const DynValue& entry : json) EXPECT_EQ(entry["payload"]["schema"], "velmor.career");
  EXPECT_EQ(json[0]["payload"]["event"], "career_complete");
  EXPECT_EQ(json[2]["payload"]["event"], "bot_stopped");
  // The second message holds the run record; its schema is checked above, but its event name is
  // not.
  const DynValue& career = json[1]["payload"]["career"];
  std::vector<std::string> members;
  for (const auto& [key, value] : career.members()) members.push_back(key);
  // Compares two ordered lists, so a member that is added, dropped or moved fails, not only one
  // that is renamed.
  EXPECT_EQ(members, kRunRecordMembers);

  // What they show is what the history and the game hold.
  const DynValue run = velmor.get("/api/run-history").json["runs"][0];
  EXPECT_EQ(career["run_id"], velmor.get("/api/career/runner").json["runner"]["run_id"]);
  EXPECT_EQ(career["rank_score"], run["rank_score"]);
  EXPECT_EQ(career["trainee"], run["trainee"]);
  EXPECT_EQ(career["card_id"], run["card_id"]);
  // Both sides go through py_int, so the record and the request may hold the id in different
  // forms.
  EXPECT_EQ(py_int(career["card_id"]), py_int(request["card_id"]));
  // The game keeps its own account of what was done in it, which ties the reported score to a
  // source outside the program. Exactly one finished career makes finished[0] the right one.
  const DynArray finished = game.deeds("career_finished");
  ASSERT_THAT(finished, SizeIs(1));
  EXPECT_EQ(career["rank_score"], finished[0]["amount"]);
  // Index 3 is "Grade" in the order checked earlier. The score is searched for in its grouped form
  // within the field, so other text may stand around it.
  EXPECT_TRUE(
      contains(py_str(report["fields"][3]["value"]), with_thousands(py_int(career["rank_score"]))))
      << py_repr(report["fields"][3]);
}

}  // namespace
}  // namespace velmor::e2e
