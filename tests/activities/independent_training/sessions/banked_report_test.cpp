/*
 * Feeds it_banked_report a career object and a session status and checks the report built from
 * them. Trainee figures and the deck come from the career, session figures from the status, and
 * purchase figures from the facts themselves. Missing values turn into null, zero or a default,
 * while values of the wrong kind can make the whole report fail.
 */
#include "activities/independent_training/sessions/banked_report.h"

#include "support/support.h"

namespace velmor::activities {
namespace {

// The status defaults to an empty object, so a test that passes only a career gets a report
// without session times. Viewer 42 is the one that shows up in run ids.
ItBankedFacts facts_with(DynValue chara, DynValue status = DynObject{}) {
  ItBankedFacts facts;
  facts.chara = std::move(chara);
  facts.status = std::move(status);
  facts.viewer_id = 42;
  facts.skills_bought = 3;
  facts.report_skill_points = 250;
  return facts;
}

TEST(ItBankedReport, DeckIsInPositionOrderWithTheBorrowedCardApart) {
  const auto report = it_banked_report(facts_with(R"({"card_id": 100101, "scenario_id": 4,
      "fans": 5000, "rank_score": 12000, "speed": 900, "support_card_array": [
        {"position": 3, "support_card_id": 30003}, {"position": 1, "support_card_id": 30001},
        {"position": 2, "support_card_id": 30002}, {"position": 6, "support_card_id": 30006},
        {"position": 4, "support_card_id": 30004}, {"position": 5, "support_card_id": 30005},
        {"position": 6, "support_card_id": 30007}, {"position": 2}]})"_json));
  ASSERT_TRUE(report);
  // Positions 1 to 5 make the deck, sorted, and position 6 is the borrowed card. Of the two
  // entries at position 6 the first one, 30006, wins. The last entry repeats position 2 without a
  // card id and does not displace 30002.
  EXPECT_EQ((*report)["deck_meta"],
            R"({"card_id": 100101, "deck": [30001, 30002, 30003, 30004, 30005],
      "friend_card_id": 30006, "scenario_id": 4})"_json);
  EXPECT_EQ((*report)["fans"], DynValue(5000));
  EXPECT_EQ((*report)["rank_score"], DynValue(12000));
  EXPECT_NE((*report)["grade"], DynValue("?"));
  EXPECT_EQ((*report)["speed"], DynValue(900));
  EXPECT_EQ((*report)["stamina"], DynValue());
  EXPECT_EQ((*report)["skills_bought"], DynValue(3));
  EXPECT_EQ((*report)["skill_points"], DynValue(250));
}

TEST(ItBankedReport, SessionFiguresComeFromTheStatus) {
  const auto report = it_banked_report(
      facts_with(DynObject{}, R"({"session_ends_at": 1000.5, "sessions_completed": 4,
          "agenda": {"races_accepted": 9, "races_requested": 12, "race_source": "velmor",
                     "tp": "lots"}})"_json));
  ASSERT_TRUE(report);
  // The run id joins viewer 42 and the end time cut to whole seconds, 1000.5 to 1000. The count
  // goes from 4 to 5, so the banked session is included. The status names no session length, which
  // gives 3000, and the unreadable tp "lots" gives 0.
  EXPECT_EQ((*report)["run_id"], DynValue("idle-42-1000"));
  EXPECT_EQ((*report)["sessions_completed"], DynValue(5));
  EXPECT_EQ((*report)["session_seconds"], DynValue(3000));
  EXPECT_EQ((*report)["session_ends_at"], DynValue(1000));
  EXPECT_EQ((*report)["races_accepted"], DynValue(9));
  EXPECT_EQ((*report)["race_source"], DynValue("velmor"));
  EXPECT_EQ((*report)["focus"], DynValue(""));
  EXPECT_EQ((*report)["tp"], DynValue(0));

  // Without an end time there is nothing to build a run id from, so it is null.
  EXPECT_EQ((*it_banked_report(facts_with(DynObject{})))["run_id"], DynValue());
}

TEST(ItBankedReport, GradeFallsBackToTheSummaryOnlyForAScoreAboveZero) {
  EXPECT_EQ(grade_label_of(0), "?");
  EXPECT_EQ(grade_label_of(-5), "?");
  EXPECT_EQ(grade_label_of(DynValue()), "?");
  EXPECT_NE(grade_label_of(8000), "?");
  const auto zero = it_banked_report(facts_with(R"({"rank_score": 0})"_json));
  EXPECT_EQ((*zero)["rank_score"], DynValue(0));
  EXPECT_EQ((*zero)["grade"], DynValue("?"));
}

// Each career here has one value that does not convert: a number in place of a list, a word in
// place of a number, or a card id beyond the 64-bit range. One such value costs the whole report.
TEST(ItBankedReport, UnreadableCareerOrStatusGivesNoReport) {
  for (const char* chara :
       {R"({"support_card_array": 5})", R"({"fans": "many"})",
        R"({"support_card_array": [{"position": "x", "support_card_id": 1}]})",
        R"({"support_card_array": [{"position": 1, "support_card_id": 99999999999999999999}]})"}) {
    // The literal operator is called by name because the text comes from a loop variable, which a
    // literal suffix cannot follow.
    EXPECT_FALSE(it_banked_report(facts_with(velmor::operator""_json(chara, strlen(chara)))))
        << chara;
  }
  EXPECT_FALSE(it_banked_report(facts_with(DynObject{}, R"({"session_seconds": "abc"})"_json)));
}

// A career of 7 has no members, so it reads like an empty one, unlike a career object with a bad
// member, which gives no report.
TEST(ItBankedReport, ACareerThatIsNoObjectStillReports) {
  const auto report = it_banked_report(facts_with(7));
  ASSERT_TRUE(report);
  EXPECT_EQ((*report)["turn"], DynValue());
  EXPECT_EQ((*report)["fans"], DynValue(0));
  EXPECT_EQ((*report)["deck_meta"]["deck"], DynValue(DynArray{}));
  EXPECT_EQ((*report)["career_summary"], DynValue());
}

TEST(ItMemberOrEmpty, CopiesOnlyTruthyMembers) {
  EXPECT_EQ(member_or_empty(R"({"a": "x"})"_json, "a"), DynValue("x"));
  // A stored 0 is falsy and becomes an empty string, the same answer as for a value that is no
  // object.
  EXPECT_EQ(member_or_empty(R"({"a": 0})"_json, "a"), DynValue(""));
  EXPECT_EQ(member_or_empty(5, "a"), DynValue(""));
}

}  // namespace
}  // namespace velmor::activities
